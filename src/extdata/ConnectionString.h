#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavrin {

// A connection string of the form "Key=value;Key=value". Keys are looked up
// without regard to case; a value may be enclosed in double or single quotes
// (the quote doubled inside), which lets it hold ';' and outer blanks.
// Unquoted values and keys are trimmed. A key given twice: the last one wins.
//
// Keys understood: Provider (SQLite, PostgreSQL, ODBC, CSV), Data Source,
// Port, Initial Catalog, User ID, Password, Connect Timeout, Library List,
// Delimiter (of a CSV file).
class ConnectionString {
public:
    enum class Provider { SQLite, PostgreSQL, ODBC, CSV };

    struct Pair {
        QString key;
        QString value;
        qsizetype spanStart = 0; // the value as written (quotes included) in text()
        qsizetype spanLength = 0;
    };

    ConnectionString() = default;

    // Parses a connection string; "" gives an empty one.
    static Result<ConnectionString> parse(const QString &text);
    // Builds a connection string from pairs in this order, leaving out empty values.
    static ConnectionString build(const QList<std::pair<QString, QString>> &pairs);

    const QString &text() const { return m_text; }
    const QList<Pair> &pairs() const { return m_pairs; }
    bool isEmpty() const { return m_pairs.isEmpty(); }

    bool contains(const QString &key) const;
    // The value of a key (case-insensitive), "" when missing.
    QString value(const QString &key) const;

    Result<Provider> provider() const;
    // The library that qualifies the table: the value of the first "Library
    // List" key (the key's case as written), trimmed; "" when none.
    QString libraryList() const;

    // The text with every password shown as *** (also inside a quoted ODBC
    // string). This is the only form that captions, tool tips, messages and
    // logs may show.
    QString maskedText() const;
    // maskedText() of any text; a text that does not parse is cut after its
    // first password key, so nothing after it can leak.
    static QString masked(const QString &text);

    // The caption of the connection: the masked text after the first
    // "Data Source=" (up to a further one or the end), then "[table]".
    // Without that exact marker: the value of Data Source (any case),
    // Initial Catalog, DSN or Driver, else the provider's name, then
    // "[table]". "" for an empty connection string; nothing when the text
    // names no source and no known provider (the caption then stays as it was).
    static std::optional<QString> caption(const QString &connection, const QString &table);

    static QString providerName(Provider provider);
    static QString driverName(Provider provider);
    // The Debian package that installs the provider's Qt driver.
    static QString driverPackage(Provider provider);
    static QList<Provider> providers() { return {Provider::SQLite, Provider::PostgreSQL, Provider::ODBC, Provider::CSV}; }

    // A value written so that parse() gives it back unchanged.
    static QString quoteValue(const QString &value);

private:
    static bool isPasswordKey(const QString &key);

    QString m_text;
    QList<Pair> m_pairs;
};

namespace ConnectionKey {
inline const QString Provider = QStringLiteral("Provider");
inline const QString DataSource = QStringLiteral("Data Source");
inline const QString Port = QStringLiteral("Port");
inline const QString InitialCatalog = QStringLiteral("Initial Catalog");
inline const QString UserId = QStringLiteral("User ID");
inline const QString Password = QStringLiteral("Password");
inline const QString ConnectTimeout = QStringLiteral("Connect Timeout");
inline const QString LibraryList = QStringLiteral("Library List");
inline const QString Delimiter = QStringLiteral("Delimiter");
} // namespace ConnectionKey

// What the connection dialog collects for one provider.
struct ConnectionFields {
    ConnectionString::Provider provider = ConnectionString::Provider::SQLite;
    QString dataSource;
    QString port;
    QString catalog;
    QString userId;
    QString password;
    QString delimiter; // of a CSV file: "comma", "semicolon", "tab"; "" for the one its header suggests

    // The connection string of these fields; fields the provider does not use
    // and empty fields are left out.
    QString toText() const;
};

} // namespace tavrin
