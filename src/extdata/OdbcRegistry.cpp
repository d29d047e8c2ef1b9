/*
 * Lists what the ODBC driver manager has registered. Both lists use the same loop over a
 * short-lived environment handle: SQLDrivers or SQLDataSources is called with SQL_FETCH_FIRST and
 * then SQL_FETCH_NEXT until a call no longer succeeds, and the first column of each entry is kept.
 */
#include "extdata/OdbcRegistry.h"

#include <sql.h>
#include <sqlext.h>

namespace tavrin {

namespace {

// One environment handle of the driver manager, freed on every path.
class OdbcEnvironment {
public:
    OdbcEnvironment()
    {
        // On failure the handle is reset to null, so the destructor frees nothing and listNames
        // returns an empty list.
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_handle) != SQL_SUCCESS) {
            m_handle = SQL_NULL_HANDLE;
            return;
        }
        // Declares ODBC 3 behaviour for this environment.
        SQLSetEnvAttr(m_handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~OdbcEnvironment()
    {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
    }
    OdbcEnvironment(const OdbcEnvironment &) = delete;
    OdbcEnvironment &operator=(const OdbcEnvironment &) = delete;

    SQLHENV handle() const { return m_handle; }

private:
    SQLHENV m_handle = SQL_NULL_HANDLE;
};

// The first column of a SQLDrivers or SQLDataSources listing.
template <typename ListFunction>
QStringList listNames(ListFunction list)
{
    const OdbcEnvironment environment;
    QStringList names;
    if (environment.handle() == SQL_NULL_HANDLE)
        return names;
    // Fixed buffers: a longer name comes back truncated with SQL_SUCCESS_WITH_INFO, which
    // SQL_SUCCEEDED still accepts.
    SQLCHAR name[512];
    SQLCHAR description[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(list(environment.handle(), direction, name, SQLSMALLINT(sizeof name), &nameLength, description,
                              SQLSMALLINT(sizeof description), &descriptionLength))) {
        // The name is decoded as a NUL-terminated string in the local 8-bit encoding; the
        // description is read but dropped.
        names << QString::fromLocal8Bit(reinterpret_cast<const char *>(name));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

} // namespace

QStringList OdbcRegistry::drivers() { return listNames(SQLDrivers); }

QStringList OdbcRegistry::dataSources() { return listNames(SQLDataSources); }

} // namespace tavrin
