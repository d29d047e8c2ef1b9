#pragma once

#include "core/Result.h"
#include "extdata/ConnectionString.h"

#include <QString>

namespace tavrin {

// Connection strings travel with labels, settings and published label sets
// from one machine to another, so nothing in them may make a database
// driver load or read a file of the writer's choosing: that would run the
// writer's code here. Refused, with a message that names the option:
// - options of drivers and client libraries that load or read files
//   (file data sources, SQLite extensions, PostgreSQL client keys,
//   certificates, password and service files), in any provider;
// - an ODBC driver or data source that is not registered with unixODBC
//   (odbcinst.ini, odbc.ini): unixODBC loads a DRIVER it does not know as a
//   library file.
class CodeLoadingGuard {
public:
    // The keys of our own connection string.
    static Status checkOptions(const ConnectionString &connection);
    // An ODBC connection as it reaches the driver manager: its data source
    // (a DSN, or a whole ODBC connection string) and the credentials.
    static Status checkOdbc(const QString &dataSource, const QString &userId, const QString &password);

    // The text Qt's ODBC driver hands to SQLDriverConnect for these fields:
    // a name holding ".dsn" becomes a file DSN, one holding "DRIVER=" or
    // "SERVER=" is taken as it is, any other is a DSN; the credentials are
    // appended as they are.
    static QString odbcConnectText(const QString &dataSource, const QString &userId, const QString &password);

private:
    static Status checkOdbcAttributes(const QString &text);
};

} // namespace tavrin
