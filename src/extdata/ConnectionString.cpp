/*
 * Parses, builds, quotes and masks connection strings of the form Key=value;Key=value. parse keeps
 * the raw text and, for each pair, where its value lies in that text; maskedText uses those spans
 * to replace passwords in place. build quotes every value through quoteValue, so its output
 * re-parses. Static helpers give each Provider its display name, Qt SQL driver and package, and
 * ConnectionFields::toText assembles the pairs the dialog collects.
 */
#include "extdata/ConnectionString.h"

#include <QRegularExpression>
#include <algorithm>

namespace tavrin {

namespace {

const QString kMask = QStringLiteral("***");
// caption splits on this marker case-sensitively and takes the text after it as the source's name.
const QString kDataSourceMarker = QStringLiteral("Data Source=");

// Only spaces and tabs count as blanks around a quoted value; unquoted values are trimmed more
// widely by QString::trimmed.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Reads a value enclosed in the quote at text[i]; i ends after the closing quote.
std::optional<QString> readQuoted(const QString &text, qsizetype &i)
{
    // The caller guarantees that text[i] is a quote. A doubled quote stands for one, so "a""b"
    // reads as a"b.
    const QChar quote = text[i++];
    QString value;
    while (i < text.size()) {
        if (text[i] != quote) {
            value += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            i += 2;
        } else {
            ++i;
            return value;
        }
    }
    // The text ended before a closing quote.
    return std::nullopt;
}

} // namespace

Result<ConnectionString> ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    cs.m_text = text;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each pass takes one piece up to the next ';', or a quoted value that may itself hold ';'.
    // After the last pair, i may reach n + 1, which also ends the loop.
    while (i < n) {
        const qsizetype pairStart = i;
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        // A piece with no '=' before its ';' must be blank. So ;; and a trailing ';' pass, but
        // abc; is refused.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            const qsizetype end = semicolon < 0 ? n : semicolon;
            if (!text.mid(pairStart, end - pairStart).trimmed().isEmpty())
                // The text itself is not shown: it may be part of a password.
                return makeError(QStringLiteral("The connection string holds text that is not a Key=value pair."));
            i = end + 1;
            continue;
        }
        Pair pair;
        pair.key = text.mid(pairStart, equals - pairStart).trimmed();
        if (pair.key.isEmpty())
            return makeError(QStringLiteral("The connection string has a value without a key."));
        i = equals + 1;
        while (i < n && isBlank(text[i]))
            ++i;
        // spanStart is where the value begins in m_text, after the blanks that follow '='.
        // maskedText relies on it.
        pair.spanStart = i;
        // Either quote character opens a quoted value, which may then hold ';' and '='.
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const std::optional<QString> value = readQuoted(text, i);
            if (!value)
                return makeError(QStringLiteral("The value of \"%1\" in the connection string lacks its closing quote.")
                                     .arg(pair.key));
            pair.value = *value;
            // The span includes both quotes, so masking replaces the whole quoted value.
            pair.spanLength = i - pair.spanStart;
            while (i < n && isBlank(text[i]))
                ++i;
            // Only blanks may follow the closing quote. For example, Pwd='a'b; is refused.
            if (i < n && text[i] != QLatin1Char(';'))
                return makeError(QStringLiteral("The quoted value of \"%1\" in the connection string is followed by "
                                                "other text before the next ';'.")
                                     .arg(pair.key));
        } else {
            const qsizetype end = semicolon < 0 ? n : semicolon;
            const QString raw = text.mid(i, end - i);
            pair.value = raw.trimmed();
            // Moves the span past whatever trim removed. For Key= x ; the raw text is "x ", the
            // value is x, and the span covers one character.
            pair.spanStart += std::max<qsizetype>(0, raw.indexOf(pair.value));
            pair.spanLength = pair.value.size();
            // i stops on the ';', or at n, and the shared ++i below skips past it.
            i = end;
        }
        cs.m_pairs.append(pair);
        ++i; // the ';'
    }
    return cs;
}

ConnectionString ConnectionString::build(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs) {
        // Empty values are dropped, so an unset field leaves no key at all.
        if (!value.isEmpty())
            parts << key + QLatin1Char('=') + quoteValue(value);
    }
    // Every value is quoted as needed, so the result always parses.
    return parse(parts.join(QLatin1Char(';'))).value();
}

QString ConnectionString::quoteValue(const QString &value)
{
    // Quotes a value holding ';', starting with a quote, or with blanks at either end, since parse
    // would otherwise split, misread or trim it. A '=' needs no quotes, because parse splits at
    // the first '='.
    const bool needsQuotes = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"'))
        || value.startsWith(QLatin1Char('\'')) || (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())));
    if (!needsQuotes)
        return value;
    QString inner = value;
    // Only double quotes are doubled, because the value is wrapped in double quotes.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool ConnectionString::contains(const QString &key) const
{
    return std::any_of(m_pairs.cbegin(), m_pairs.cend(),
                       [&](const Pair &p) { return p.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::value(const QString &key) const
{
    // Searches from the back, so the last of several equal keys wins, compared without regard to
    // case.
    for (auto it = m_pairs.crbegin(); it != m_pairs.crend(); ++it) {
        if (it->key.compare(key, Qt::CaseInsensitive) == 0)
            return it->value;
    }
    return {};
}

Result<ConnectionString::Provider> ConnectionString::provider() const
{
    const QString name = value(ConnectionKey::Provider);
    if (name.isEmpty())
        return makeError(QStringLiteral("The connection string names no Provider."));
    for (Provider p : providers()) {
        // Provider names match without regard to case, so Provider=sqlite is accepted.
        if (name.compare(providerName(p), Qt::CaseInsensitive) == 0)
            return p;
    }
    return makeError(QStringLiteral("The provider \"%1\" is not supported; use SQLite, PostgreSQL, ODBC or CSV.").arg(name));
}

QString ConnectionString::libraryList() const
{
    for (const Pair &p : m_pairs) {
        // Unlike value(), this compares keys with regard to case and returns the first match.
        if (p.key == ConnectionKey::LibraryList)
            return p.value;
    }
    return {};
}

bool ConnectionString::isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
}

QString ConnectionString::maskedText() const
{
    QString out = m_text;
    // Replace from the back so that earlier spans keep their positions.
    for (auto it = m_pairs.crbegin(); it != m_pairs.crend(); ++it) {
        QString replacement;
        // Password or Pwd values become ***. An empty unquoted password has a zero-length span and
        // is left as it is.
        if (isPasswordKey(it->key)) {
            if (it->spanLength == 0)
                continue;
            replacement = kMask;
        } else if (it->value.contains(QLatin1Char('='))) {
            const QString inner = masked(it->value);
            if (inner == it->value)
                continue;
            replacement = quoteValue(inner);
        } else {
            continue;
        }
        // Pairs are visited from the back, so replacing a span of a different length never shifts
        // the spans still to come.
        out.replace(it->spanStart, it->spanLength, replacement);
    }
    return out;
}

QString ConnectionString::masked(const QString &text)
{
    // Text that does not parse is masked coarsely instead: everything after the first Password= or
    // Pwd= is cut and replaced by ***. For example, Pwd='abc becomes Pwd=***.
    const Result<ConnectionString> parsed = parse(text);
    if (parsed)
        return parsed->maskedText();
    static const QRegularExpression passwordKey(QStringLiteral("(?:^|;)\\s*(?:password|pwd)\\s*="),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = passwordKey.match(text);
    return m.hasMatch() ? text.left(m.capturedEnd()) + kMask : text;
}

std::optional<QString> ConnectionString::caption(const QString &connection, const QString &table)
{
    if (connection.isEmpty())
        return QString();
    // Splitting the masked text keeps a password that follows the marker out of the caption. For
    // example, Provider=CSV;Data Source=a.csv with table t gives a.csv[t].
    const QStringList pieces = masked(connection).split(kDataSourceMarker, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (pieces.size() >= 2)
        return pieces[1] + QLatin1Char('[') + table + QLatin1Char(']');
    // A connection that relies on defaults (a local PostgreSQL server, a DSN
    // named otherwise) still needs a caption, or none of its fields can be
    // bound: name it by what it does say.
    const Result<ConnectionString> parsed = parse(connection);
    if (!parsed)
        return std::nullopt;
    QString source;
    // The first non-empty value among these keys, tried in this order, names the source.
    for (const char *key : {"Data Source", "Initial Catalog", "DSN", "Driver"}) {
        source = parsed->value(QLatin1String(key));
        if (!source.isEmpty())
            break;
    }
    if (source.isEmpty()) {
        const Result<Provider> provider = parsed->provider();
        if (!provider)
            return std::nullopt;
        // Falls back to the provider's name, so a connection that names only its provider and
        // credentials reads, for example, PostgreSQL[t].
        source = providerName(*provider);
    }
    return source + QLatin1Char('[') + table + QLatin1Char(']');
}

QString ConnectionString::providerName(Provider provider)
{
    switch (provider) {
    case Provider::SQLite: return QStringLiteral("SQLite");
    case Provider::PostgreSQL: return QStringLiteral("PostgreSQL");
    case Provider::ODBC: return QStringLiteral("ODBC");
    case Provider::CSV: return QStringLiteral("CSV");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString ConnectionString::driverName(Provider provider)
{
    switch (provider) {
    // These are the driver names that Qt's SQL module registers for its plugins.
    case Provider::SQLite: return QStringLiteral("QSQLITE");
    case Provider::PostgreSQL: return QStringLiteral("QPSQL");
    case Provider::ODBC: return QStringLiteral("QODBC");
    // A CSV file is read into an SQLite database in memory.
    case Provider::CSV: return QStringLiteral("QSQLITE");
    }
    return {};
}

QString ConnectionString::driverPackage(Provider provider)
{
    switch (provider) {
    case Provider::SQLite: return QStringLiteral("libqt6sql6-sqlite");
    case Provider::PostgreSQL: return QStringLiteral("libqt6sql6-psql");
    case Provider::ODBC: return QStringLiteral("libqt6sql6-odbc");
    case Provider::CSV: return QStringLiteral("libqt6sql6-sqlite");
    }
    return {};
}

QString ConnectionFields::toText() const
{
    using P = ConnectionString::Provider;
    // Provider always comes first. build drops any later pair whose value is empty.
    QList<std::pair<QString, QString>> pairs{{ConnectionKey::Provider, ConnectionString::providerName(provider)}};
    // The delimiter before the file, so that the caption (the text after
    // "Data Source=") is the file's name alone.
    if (provider == P::CSV)
        pairs << std::pair{ConnectionKey::Delimiter, delimiter};
    pairs << std::pair{ConnectionKey::DataSource, dataSource};
    // Port and database are written only for PostgreSQL, and credentials only for PostgreSQL and
    // ODBC, matching the rows the dialog shows.
    if (provider == P::PostgreSQL)
        pairs << std::pair{ConnectionKey::Port, port} << std::pair{ConnectionKey::InitialCatalog, catalog};
    if (provider == P::PostgreSQL || provider == P::ODBC)
        pairs << std::pair{ConnectionKey::UserId, userId} << std::pair{ConnectionKey::Password, password};
    // Going through build quotes every value the way parse needs.
    return ConnectionString::build(pairs).text();
}

} // namespace tavrin
