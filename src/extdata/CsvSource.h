#pragma once

#include "core/Result.h"
#include "extdata/ConnectionString.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

namespace tavrin {

// A CSV or TSV file as a label's data source, named by a connection string
// such as "Provider=CSV;Delimiter=tab;Data Source=/srv/boxes.tsv". The file
// is read by CsvReader, as an export reads it (RFC 4180, UTF-8, a header row
// naming the columns); without a Delimiter key its header row chooses one.
//
// Opened as a connection, the file becomes one table of an SQLite database
// held in memory: named after the file, a TEXT column for each header name,
// the rows in the file's order. So the table and field browsers, the binding
// and the preview read it as they read any table, and nothing is written
// anywhere. The header's names must be plain, non-empty and different
// (without regard to case), as columns of a table are.
class CsvSource {
public:
    // Whether a connection string names a CSV file (Provider=CSV).
    static bool isCsv(const QString &connection);
    // The file and delimiter a CSV connection string names. The file must be
    // a regular file; without a Delimiter its header line is read for one.
    static Result<CsvSource> fromConnection(const ConnectionString &connection);
    static Result<CsvSource> fromConnection(const QString &connection);

    const QString &path() const { return m_path; }
    char delimiter() const { return m_delimiter; }
    // The table the file is read as: its name without the last extension,
    // each character a table name may not hold made '_' ("data" when
    // nothing is left).
    QString tableName() const;

    // Creates the table in an open, empty SQLite database and fills it with
    // every row of the file, in one transaction. A row CsvReader refuses, or
    // a header name that cannot be a column, is an error naming the file and
    // the row (and the line, where they differ).
    Status loadInto(const QSqlDatabase &db) const;

    // The delimiter a header line suggests: whichever of tab, semicolon and
    // comma it holds most often outside quotes; a comma when it holds none
    // (or as many commas as any other).
    static char guessDelimiter(QByteArrayView headerLine);
    // The delimiter of a file's first line; a comma when it cannot be read.
    static char guessDelimiterOf(const QString &path);
    // "comma", "semicolon", "tab", or the character itself.
    static QString delimiterName(char delimiter);
    // The delimiter of such a name (or of "\t"); one ASCII character other
    // than a quote or a line break is taken as it is.
    static Result<char> delimiterFrom(const QString &name);

private:
    CsvSource(QString path, char delimiter) : m_path(std::move(path)), m_delimiter(delimiter) {}

    QString m_path;
    char m_delimiter;
};

} // namespace tavrin
