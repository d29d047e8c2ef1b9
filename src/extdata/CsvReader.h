#pragma once

#include "core/Result.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <memory>

struct csv_parser;

namespace tavrin {

// Reads a CSV file (RFC 4180) one record at a time, through libcsv in its
// strict mode. The first record is the header and names the columns; every
// later record must have as many fields. A field may be enclosed in double
// quotes, a quote inside written twice, and then hold the delimiter, quotes
// and line breaks; a quote anywhere else is an error. Blanks belong to the
// field. The file is UTF-8, with or without a byte-order mark; lines end in
// LF or CR LF; blank lines are skipped. Only the record being read is held
// in memory, whatever the size of the file, and a record is bounded: a
// value longer than kMaxValueBytes, a row longer than kMaxRowBytes or more
// than kMaxColumns fields end the reading with an error (a file without
// line breaks, such as /dev/zero, ends after one value's worth).
class CsvReader {
public:
    static constexpr qsizetype kMaxValueBytes = 1024 * 1024;
    static constexpr qsizetype kMaxRowBytes = 16 * 1024 * 1024;
    static constexpr int kMaxColumns = 4096;

    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Opens the file and reads its header. The delimiter is one ASCII
    // character other than a quote or a line break.
    static Result<std::unique_ptr<CsvReader>> open(const QString &path, char delimiter = ',');
    static bool isValidDelimiter(QChar delimiter);

    const QStringList &header() const { return m_header; }

    // Moves to the next data record; false at the end of the file. A
    // malformed record (a field count other than the header's, quoting that
    // does not follow the rules, bytes that are not UTF-8) is an error that
    // names its row, its line and its column.
    Result<bool> next();
    const QStringList &fields() const { return m_current.fields; }
    // Rows are counted from the header, which is row 1.
    int row() const { return m_current.row; }
    // The line of the file the record begins on.
    int line() const { return m_current.line; }
    // The current record for messages: "FILE, row R" (and "(line L)" when
    // the record does not begin on line R).
    QString position() const { return position(m_current.row, m_current.line); }
    // The header for messages: "FILE, row 1".
    QString headerPosition() const { return position(1, m_headerLine); }

    // The share of the file read so far, 0 to 1.
    double progress() const;

private:
    struct Record {
        QStringList fields;
        int row = 0;
        int line = 0;
    };

    CsvReader(const QString &path, char delimiter);
    Status start();
    // Parses the file until a complete record is waiting; false at its end.
    Result<bool> readRecord();
    Status feed(const char *bytes, qsizetype length);
    // An error when the row or its open value has grown past its limit.
    Status checkLimits() const;
    // The error of a value longer than kMaxValueBytes in the next column.
    Error valueTooLong() const;
    Status finishFile();
    QString position(int row, int line) const;
    Error errorAt(int row, int line, int column, const QString &what) const;

    static void fieldRead(void *bytes, size_t length, void *reader);
    static void recordEnded(int terminator, void *reader);
    void addField(const char *bytes, qsizetype length);
    void endRecord();

    QFile m_file;
    char m_delimiter;
    std::unique_ptr<csv_parser> m_parser;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QByteArray m_chunk;
    qsizetype m_chunkPosition = 0;
    bool m_atEnd = false;

    int m_line = 1;         // the line being parsed
    int m_rows = 0;         // complete records so far, the header included
    qsizetype m_rowBytes = 0; // bytes of the record being parsed
    Record m_building;      // the record being parsed
    QList<Record> m_ready;  // complete records not yet handed out
    std::optional<Error> m_error;

    QStringList m_header;
    int m_headerLine = 1;
    Record m_current;
};

} // namespace tavrin
