/*
 * Turns a CSV connection string into a file path and a delimiter, then loads that file into a
 * single SQLite table. fromConnection checks that the path names an existing regular file, then
 * uses the Delimiter key or guesses one from the file's first line. loadInto reads the file with
 * CsvReader, checks the header names, creates one TEXT column per name and inserts each record
 * through a prepared statement inside one transaction. delimiterName and delimiterFrom translate
 * between delimiters and the words used for them.
 */
#include "extdata/CsvSource.h"

#include "extdata/CsvReader.h"
#include "extdata/ExternalConnection.h"
#include "extdata/TableCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace tavrin {

namespace {

// Enough of a file to hold its header line.
constexpr qint64 kHeaderBytes = 64 * 1024;

// Shared by delimiterName and delimiterFrom, so a name written by one is read back by the other.
const QList<std::pair<QString, char>> kDelimiterNames{
    {QStringLiteral("comma"), ','}, {QStringLiteral("semicolon"), ';'}, {QStringLiteral("tab"), '\t'}};

QString sqlError(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Every header name can be a column of its own: not empty, plain, and not
// the same as another without regard to case (as SQL compares them).
Status checkHeader(const CsvReader &reader)
{
    const QStringList &header = reader.header();
    QHash<QString, int> columnOf;
    for (int i = 0; i < header.size(); ++i) {
        const QString where = reader.headerPosition() + QStringLiteral(", column %1").arg(i + 1);
        // A name made only of blanks is refused, just like an empty one.
        if (header[i].trimmed().isEmpty())
            return makeError(where + QStringLiteral(": the header names no column here; every column needs a name."));
        if (Status s = checkPlainName(header[i], NameKind::Column); !s)
            return makeError(where + QStringLiteral(": ") + s.errorMessage());
        const QString key = header[i].toCaseFolded();
        // Keys are case-folded, so "Name" in column 1 and "NAME" in column 3 fail at column 3,
        // naming column 1 (stored 0-based, printed +1).
        if (columnOf.contains(key))
            return makeError(where + QStringLiteral(": the header names \"%1\" again (column %2); names that differ "
                                                    "only by case are the same column.")
                                         .arg(header[i])
                                         .arg(columnOf.value(key) + 1));
        columnOf.insert(key, i);
    }
    return {};
}

} // namespace

bool CsvSource::isCsv(const QString &connection)
{
    const Result<ConnectionString> parsed = ConnectionString::parse(connection);
    // A string that does not parse, or names no known provider, counts as not CSV rather than as
    // an error.
    if (!parsed)
        return false;
    const Result<ConnectionString::Provider> provider = parsed->provider();
    return provider && *provider == ConnectionString::Provider::CSV;
}

Result<CsvSource> CsvSource::fromConnection(const QString &connection)
{
    const Result<ConnectionString> parsed = ConnectionString::parse(connection);
    if (!parsed)
        return parsed.error();
    return fromConnection(*parsed);
}

Result<CsvSource> CsvSource::fromConnection(const ConnectionString &connection)
{
    const QString path = connection.value(ConnectionKey::DataSource);
    // value() gives "" for a missing key, so a missing Data Source and an empty one get the same
    // message.
    if (path.isEmpty())
        return makeError(QStringLiteral("The connection string names no CSV file (Data Source)."));
    const QFileInfo file(path);
    if (!file.exists())
        return makeError(QStringLiteral("The CSV file \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
    // A device or a pipe would never end, or block the window.
    if (!file.isFile())
        return makeError(QStringLiteral("\"%1\" is not a regular file, so it cannot be read as a CSV file.")
                             .arg(QDir::toNativeSeparators(path)));
    // contains() separates an absent key, which means guessing, from "Delimiter=" with no value,
    // which delimiterFrom refuses.
    if (!connection.contains(ConnectionKey::Delimiter))
        return CsvSource(path, guessDelimiterOf(path));
    const Result<char> delimiter = delimiterFrom(connection.value(ConnectionKey::Delimiter));
    if (!delimiter)
        return delimiter.error();
    return CsvSource(path, *delimiter);
}

QString CsvSource::tableName() const
{
    // Only the last extension is dropped: "boxes.csv" gives "boxes".
    QString name = QFileInfo(m_path).completeBaseName();
    for (QChar &c : name) {
        if (!isPlainNameCharacter(c))
            c = QLatin1Char('_');
    }
    // A name that is empty, or blank after the replacements, becomes "data".
    return name.trimmed().isEmpty() ? QStringLiteral("data") : name;
}

Status CsvSource::loadInto(const QSqlDatabase &db) const
{
    Result<std::unique_ptr<CsvReader>> opened = CsvReader::open(m_path, m_delimiter);
    if (!opened)
        return opened.error();
    CsvReader &reader = **opened;
    // The header is checked before anything is written to the database.
    if (Status s = checkHeader(reader); !s)
        return s;
    const Result<QString> table = ExternalConnection::quoteIdentifier(db, tableName(), true);
    if (!table)
        return table.error();
    QStringList columns;
    for (const QString &name : reader.header()) {
        const Result<QString> column = ExternalConnection::quoteIdentifier(db, name, false);
        if (!column)
            return makeError(reader.headerPosition() + QStringLiteral(": ") + column.errorMessage());
        columns << *column + QStringLiteral(" TEXT");
    }
    const auto failed = [this](const QString &reason) {
        return makeError(QStringLiteral("%1 cannot be read as a table: %2").arg(QDir::toNativeSeparators(m_path), reason));
    };
    // transaction() and commit() are not const, so they are called through a copy of the handle,
    // which uses the same connection.
    QSqlDatabase database = db;
    if (!database.transaction())
        return failed(sqlError(database.lastError()));
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(*table, columns.join(QStringLiteral(", ")))))
        return failed(sqlError(create.lastError()));
    // One placeholder per header column, "?,?,?" for three; CsvReader guarantees each record has
    // exactly that many fields, so every placeholder gets bound.
    QStringList marks(reader.header().size(), QStringLiteral("?"));
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(*table, marks.join(QLatin1Char(',')))))
        return failed(sqlError(insert.lastError()));
    for (;;) {
        const Result<bool> more = reader.next();
        // A reader error already names the file, row and column, so it is returned unchanged.
        if (!more)
            return more.error();
        if (!*more)
            break;
        for (int i = 0; i < reader.fields().size(); ++i)
            insert.bindValue(i, reader.fields().at(i));
        // The same prepared statement is reused; each row's bindings replace the previous row's.
        if (!insert.exec())
            return failed(reader.position() + QStringLiteral(": ") + sqlError(insert.lastError()));
    }
    if (!database.commit())
        return failed(sqlError(database.lastError()));
    return {};
}

char CsvSource::guessDelimiter(QByteArrayView headerLine)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : headerLine) {
        // A doubled quote toggles twice and leaves the state unchanged.
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    // Ties go to the comma: "a;b;c,d" has 2 semicolons and 1 comma, giving ';', while "a\tb;c"
    // gives a tab, since a tab only has to match the semicolons.
    if (tabs > commas && tabs >= semicolons)
        return '\t';
    if (semicolons > commas)
        return ';';
    return ',';
}

char CsvSource::guessDelimiterOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ',';
    // Reads at most 64 KiB, so a longer header line is judged by its start.
    return guessDelimiter(file.read(kHeaderBytes));
}

QString CsvSource::delimiterName(char delimiter)
{
    for (const auto &[name, c] : kDelimiterNames) {
        if (c == delimiter)
            return name;
    }
    // Any other delimiter, such as '|', comes out as the character itself, and delimiterFrom
    // accepts it back.
    return QString(QLatin1Char(delimiter));
}

Result<char> CsvSource::delimiterFrom(const QString &name)
{
    for (const auto &[known, c] : kDelimiterNames) {
        // The words match regardless of case, so "TAB" is a tab.
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return c;
    }
    // The two characters backslash and t, as they might be typed.
    if (name == QLatin1String("\\t"))
        return '\t';
    if (name.size() == 1 && CsvReader::isValidDelimiter(name.front()))
        return char(name.front().unicode());
    return makeError(QStringLiteral("The delimiter \"%1\" is not one ASCII character other than a quote or a line break "
                                    "(or comma, semicolon, tab).")
                         .arg(name));
}

} // namespace tavrin
