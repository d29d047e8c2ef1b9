#include "extdata/CodeLoadingGuard.h"

#include "extdata/OdbcRegistry.h"

namespace tavrin {

namespace {

// Options that make a driver, the driver manager or a client library load
// or read a file named in the connection.
const QStringList &fileOptions()
{
    static const QStringList names{
        // unixODBC: a file data source names its own driver library.
        QStringLiteral("FILEDSN"), QStringLiteral("SAVEFILE"),
        // The SQLite ODBC driver loads SQLite extensions.
        QStringLiteral("LoadExt"),
        // The PostgreSQL ODBC driver passes any libpq option on.
        QStringLiteral("pqopt"),
        // libpq: keys, certificates, password and service files.
        QStringLiteral("sslkey"), QStringLiteral("sslcert"), QStringLiteral("sslrootcert"), QStringLiteral("sslcrl"),
        QStringLiteral("sslcrldir"), QStringLiteral("passfile"), QStringLiteral("service")};
    return names;
}

Status refuseFileOption(const QString &key)
{
    for (const QString &name : fileOptions()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return makeError(QStringLiteral("The option \"%1\" of the connection string makes the database driver load "
                                            "or read a file; it is refused.")
                                 .arg(key));
    }
    return {};
}

bool listed(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The value of an ODBC attribute without the braces that may enclose it.
QString unbraced(QString value)
{
    if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')) && value.size() >= 2)
        return value.mid(1, value.size() - 2);
    if (value.startsWith(QLatin1Char('{')))
        return value.mid(1);
    return value;
}

} // namespace

Status CodeLoadingGuard::checkOptions(const ConnectionString &connection)
{
    for (const ConnectionString::Pair &pair : connection.pairs()) {
        if (Status s = refuseFileOption(pair.key); !s)
            return s;
    }
    return {};
}

QString CodeLoadingGuard::odbcConnectText(const QString &dataSource, const QString &userId, const QString &password)
{
    QString text;
    if (dataSource.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        text = QStringLiteral("FILEDSN=") + dataSource;
    else if (dataSource.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
             || dataSource.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        text = dataSource;
    else
        text = QStringLiteral("DSN=") + dataSource;
    if (!userId.isEmpty())
        text += QStringLiteral(";UID=") + userId;
    if (!password.isEmpty())
        text += QStringLiteral(";PWD=") + password;
    return text;
}

Status CodeLoadingGuard::checkOdbc(const QString &dataSource, const QString &userId, const QString &password)
{
    // The credentials are appended to the ODBC text unquoted: a ';' in them
    // would start options of its own.
    for (const auto &[key, value] : {std::pair{ConnectionKey::UserId, userId}, std::pair{ConnectionKey::Password, password}}) {
        if (value.contains(QLatin1Char(';')))
            return makeError(QStringLiteral("The %1 of an ODBC connection cannot hold \";\"; write it into the quoted "
                                            "ODBC connection string instead (UID={...} or PWD={...}).")
                                 .arg(key));
    }
    return checkOdbcAttributes(odbcConnectText(dataSource, userId, QString()));
}

Status CodeLoadingGuard::checkOdbcAttributes(const QString &text)
{
    // Drivers parse the text themselves, some without regard to braces:
    // every piece between two ';' that looks like an option counts, also
    // one inside the braces of another option's value.
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString key = piece.left(equals).trimmed();
        while (key.startsWith(QLatin1Char('{')))
            key = key.mid(1).trimmed();
        if (Status s = refuseFileOption(key); !s)
            return s;
        const QString value = unbraced(piece.mid(equals + 1));
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 && !listed(OdbcRegistry::drivers(), value))
            return makeError(QStringLiteral("The ODBC driver \"%1\" is not registered with unixODBC: the option \"%2\" "
                                            "takes the name of a driver of odbcinst.ini (odbcinst -q -d lists them), "
                                            "never a file.")
                                 .arg(value, key));
        if (key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0 && !listed(OdbcRegistry::dataSources(), value))
            return makeError(QStringLiteral("The ODBC data source \"%1\" is not registered with unixODBC: the option \"%2\" "
                                            "takes the name of a data source of odbc.ini (odbcinst -q -s lists them).")
                                 .arg(value, key));
    }
    return {};
}

} // namespace tavrin
