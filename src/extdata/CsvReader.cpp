/*
 * Reads a CSV file through libcsv by feeding it one line at a time from 64 KiB chunks, so that
 * every record and error knows its line. libcsv calls fieldRead and recordEnded, which decode each
 * field into m_building and move each complete record into m_ready; the first record becomes the
 * header instead. open() builds the reader and start() opens the file, skips a byte-order mark and
 * reads the header, which leaves the first data record queued. next() takes the oldest queued
 * record. An error raised inside a callback is stored in m_error and returned only after the
 * records queued before it.
 */
#include "extdata/CsvReader.h"

#include <QDir>

#include <csv.h>

namespace tavrin {

namespace {

constexpr qsizetype kChunkSize = 64 * 1024;

// Blanks around a field are part of it (RFC 4180); libcsv would trim them.
int noBlanks(unsigned char) { return 0; }

int lineFeeds(const char *bytes, qsizetype length) { return int(std::count(bytes, bytes + length, '\n')); }

} // namespace

bool CsvReader::isValidDelimiter(QChar delimiter)
{
    const char16_t c = delimiter.unicode();
    // Rejects NUL, non-ASCII characters, the quote and both line-break characters: '|' passes, 'é'
    // does not.
    return c > 0 && c < 128 && c != u'"' && c != u'\r' && c != u'\n';
}

CsvReader::CsvReader(const QString &path, char delimiter)
    : m_file(path), m_delimiter(delimiter), m_parser(std::make_unique<csv_parser>())
{
    // CSV_STRICT makes a stray quote a parse error, and CSV_STRICT_FINI makes csv_fini fail on a
    // quoted field left open.
    csv_init(m_parser.get(), CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(m_parser.get(), static_cast<unsigned char>(m_delimiter));
    csv_set_space_func(m_parser.get(), noBlanks);
}

// Frees the buffers libcsv allocated; the parser struct itself is released by its unique_ptr.
CsvReader::~CsvReader() { csv_free(m_parser.get()); }

Result<std::unique_ptr<CsvReader>> CsvReader::open(const QString &path, char delimiter)
{
    if (!isValidDelimiter(QLatin1Char(delimiter)))
        return makeError(QStringLiteral("The delimiter must be one ASCII character other than a quote or a line break."));
    std::unique_ptr<CsvReader> reader(new CsvReader(path, delimiter));
    // A reader is returned only once its header has been read, so an unreadable, empty or
    // malformed start of the file fails open() itself.
    if (Status s = reader->start(); !s)
        return s.error();
    return reader;
}

Status CsvReader::start()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    if (m_file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF"))
        m_file.skip(3);
    const Result<bool> found = readRecord();
    if (!found)
        return found.error();
    // No record at all reached endRecord, as in an empty file or one holding only blank lines.
    if (m_rows == 0)
        return makeError(QStringLiteral("%1 is empty: it has no header row.").arg(QDir::toNativeSeparators(m_file.fileName())));
    return {};
}

Result<bool> CsvReader::next()
{
    const Result<bool> found = readRecord();
    if (!found)
        return found;
    // On false or an error, m_current keeps the previous record.
    if (*found)
        m_current = m_ready.takeFirst();
    return found;
}

Result<bool> CsvReader::readRecord()
{
    while (m_ready.isEmpty() && !m_error && !m_atEnd) {
        if (m_chunkPosition >= m_chunk.size()) {
            m_chunk = m_file.read(kChunkSize);
            m_chunkPosition = 0;
            if (m_file.error() != QFileDevice::NoError)
                return makeError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
            // An empty read is the end of the file; finishFile flushes a last record that has no
            // line break, and the loop then stops on m_atEnd or m_error.
            if (m_chunk.isEmpty()) {
                m_atEnd = true;
                if (Status s = finishFile(); !s)
                    m_error = s.error();
                continue;
            }
        }
        // One line at a time, so that every record and error knows its line.
        const qsizetype lineFeed = m_chunk.indexOf('\n', m_chunkPosition);
        // Without a line feed the rest of the chunk is fed and m_line stays put, because the line
        // continues in the next chunk.
        const qsizetype end = lineFeed < 0 ? m_chunk.size() : lineFeed + 1;
        m_rowBytes += end - m_chunkPosition;
        if (Status s = feed(m_chunk.constData() + m_chunkPosition, end - m_chunkPosition); !s)
            m_error = s.error();
        else if (Status limits = checkLimits(); !limits)
            m_error = limits.error();
        m_chunkPosition = end;
        if (lineFeed >= 0)
            ++m_line;
    }
    // Records read before an error are handed out first.
    if (!m_ready.isEmpty())
        return true;
    // m_error is never cleared, so every later call returns the same error.
    if (m_error)
        return *m_error;
    return false;
}

Status CsvReader::feed(const char *bytes, qsizetype length)
{
    const size_t parsed = csv_parse(m_parser.get(), bytes, size_t(length), fieldRead, recordEnded, this);
    // When a callback has already stored an error, it is reported from m_error rather than here.
    if (parsed == size_t(length) || m_error)
        return {};
    if (csv_error(m_parser.get()) != CSV_EPARSE)
        return makeError(QString::fromLocal8Bit(csv_strerror(csv_error(m_parser.get()))));
    // The column is the field being parsed, the one after those already complete.
    return errorAt(m_rows + 1, m_line, int(m_building.fields.size()) + 1,
                   QStringLiteral("a quote inside a field that is not enclosed in quotes, or text after a closing quote"));
}

Error CsvReader::valueTooLong() const
{
    return errorAt(m_rows + 1, m_line, int(m_building.fields.size()) + 1,
                   QStringLiteral("the value is longer than %1 MiB").arg(kMaxValueBytes >> 20));
}

Status CsvReader::checkLimits() const
{
    // entry_pos is the size of the value libcsv is still collecting; it is checked after each fed
    // piece, so a value with no delimiter stops once it passes the limit.
    if (m_parser->entry_pos > size_t(kMaxValueBytes))
        return valueTooLong();
    if (m_rowBytes > kMaxRowBytes)
        return errorAt(m_rows + 1, m_line, int(m_building.fields.size()) + 1, QStringLiteral("the row is longer than %1 MiB").arg(kMaxRowBytes >> 20));
    return {};
}

Status CsvReader::finishFile()
{
    // The field still open at the end of the file began this many lines back.
    const int opened = m_line - lineFeeds(reinterpret_cast<const char *>(m_parser->entry_buf), qsizetype(m_parser->entry_pos));
    if (csv_fini(m_parser.get(), fieldRead, recordEnded, this) == 0 || m_error)
        return {};
    return errorAt(m_rows + 1, opened, int(m_building.fields.size()) + 1,
                   QStringLiteral("a quoted field is not closed before the end of the file"));
}

QString CsvReader::position(int row, int line) const
{
    QString where = QStringLiteral("%1, row %2").arg(QDir::toNativeSeparators(m_file.fileName())).arg(row);
    if (line != row)
        where += QStringLiteral(" (line %1)").arg(line);
    return where;
}

Error CsvReader::errorAt(int row, int line, int column, const QString &what) const
{
    QString where = position(row, line) + QStringLiteral(", column %1").arg(column);
    // Only data rows name the header column, and only when the column exists; the extra column of
    // a row that is too long stays unnamed.
    if (row > 1 && column <= m_header.size())
        where += QStringLiteral(" \"%1\"").arg(m_header[column - 1]);
    return Error{where + QStringLiteral(": ") + what};
}

void CsvReader::fieldRead(void *bytes, size_t length, void *reader)
{
    static_cast<CsvReader *>(reader)->addField(static_cast<const char *>(bytes), qsizetype(length));
}

void CsvReader::recordEnded(int, void *reader) { static_cast<CsvReader *>(reader)->endRecord(); }

void CsvReader::addField(const char *bytes, qsizetype length)
{
    if (m_error)
        return;
    // A null pointer is taken as an empty field.
    if (!bytes)
        length = 0;
    // The 4096th field is accepted; the 4097th is reported as column 4097.
    if (m_building.fields.size() >= kMaxColumns) {
        m_error = errorAt(m_rows + 1, m_line, kMaxColumns + 1, QStringLiteral("more than %1 columns").arg(kMaxColumns));
        return;
    }
    if (length > kMaxValueBytes) {
        m_error = valueTooLong();
        return;
    }
    // The first field fixes the line the record begins on, counted back over its own line feeds.
    if (m_building.fields.isEmpty())
        m_building.line = m_line - lineFeeds(bytes, length);
    QString text = m_decoder.decode(QByteArrayView(bytes, length));
    if (m_decoder.hasError()) {
        // The decoder is stateless, so each field is decoded on its own; resetting clears its
        // error flag.
        m_decoder.resetState();
        m_error = errorAt(m_rows + 1, m_line, int(m_building.fields.size()) + 1, QStringLiteral("the text is not UTF-8"));
        return;
    }
    m_building.fields.append(std::move(text));
}

void CsvReader::endRecord()
{
    if (m_error)
        return;
    m_rowBytes = 0;
    // The exchange leaves m_building empty for the next record.
    Record record = std::exchange(m_building, Record{});
    record.row = ++m_rows;
    if (record.row == 1) {
        m_header = record.fields;
        m_headerLine = record.line;
        return;
    }
    const int count = int(record.fields.size());
    const int expected = int(m_header.size());
    // The column named is the first missing or the first extra one: a row with 2 fields under a
    // 3-column header points at column 3.
    if (count < expected)
        m_error = errorAt(record.row, record.line, count + 1,
                          QStringLiteral("missing: the row has %1 fields, the header %2").arg(count).arg(expected));
    else if (count > expected)
        m_error = errorAt(record.row, record.line, expected + 1,
                          QStringLiteral("more fields than columns: the row has %1 fields, the header %2").arg(count).arg(expected));
    else
        m_ready.append(std::move(record));
}

double CsvReader::progress() const
{
    const qint64 size = m_file.size();
    if (size <= 0)
        return 1.0;
    // Bytes read from the file but not yet parsed do not count: with size 1000, position 1000 and
    // 400 bytes left in the chunk, the result is 0.6.
    const qint64 read = m_file.pos() - (m_chunk.size() - m_chunkPosition);
    return std::clamp(double(read) / double(size), 0.0, 1.0);
}

} // namespace tavrin
