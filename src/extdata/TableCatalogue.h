#pragma once

#include "core/Result.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

namespace tavrin {

// What the database's own catalogue says about one table.
struct TableDescription {
    QSqlRecord columns;     // every column with its value type, in table order
    QStringList primaryKey; // the primary key's columns in key order; empty when none
};

// Reads a table's columns and primary key without ever putting the table's
// name into SQL text. Qt's drivers build their catalogue statements by pasting
// the name in (QSqlDatabase::record() and primaryIndex()), so a table named
// "x'; DROP TABLE y; --" would run that statement. Here PostgreSQL and SQLite
// are asked through statements with the names bound as parameters. ODBC
// offers no such statement: its catalogue calls are made only for names that
// passed checkPlainName, which is the caller's duty for every provider.
class TableCatalogue {
public:
    // `schema` is the schema or library part ("" for none), `table` the bare
    // table name as the database spells it, `sqlName` the quoted (and
    // qualified) name the ODBC driver is given.
    static Result<TableDescription> describe(const QSqlDatabase &db, const QString &schema, const QString &table,
                                             const QString &sqlName);
};

// What a name from settings, a label or a published file names.
enum class NameKind { Table, Column };

// Refuses a name that is not plain: every name that settings or published
// files bring must be one or more letters, digits, blanks and the signs
// _ $ # -; a table may carry one schema or library before it, separated by a
// dot. Such names can never close a quoted string or identifier, whatever a
// driver does with them.
Status checkPlainName(const QString &name, NameKind kind);
// Whether a plain name may hold this character.
bool isPlainNameCharacter(QChar c);

} // namespace tavrin
