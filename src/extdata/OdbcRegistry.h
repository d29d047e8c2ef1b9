#pragma once

#include <QStringList>

namespace tavrin {

// What the administrator registered with unixODBC: the drivers of
// odbcinst.ini and the data sources of odbc.ini (the system's and the
// user's, $ODBCINI included), as the driver manager itself lists them.
class OdbcRegistry {
public:
    static QStringList drivers();
    static QStringList dataSources();
};

} // namespace tavrin
