/*
 * Defines the column lists of the two label tables and builds SQL from them. labelColumns and
 * objectColumns are function-local statics built on their first call and shared afterwards.
 * createTable puts the RowKey autoincrement key before each list, createStatements joins both
 * CREATE TABLEs and three indexes with ";\n", and addMissingColumns compares a table's present
 * column names with its list to bring an older database up to date. Every identifier goes through
 * quoted.
 */
#include "label/LabelSchema.h"

#include <QStringList>

namespace tavrin::LabelSchema {

const QList<ColumnDef> &labelColumns()
{
    // Order is the stored column order, positions 1 to 16; new columns go only at the end, since
    // older databases stop at kFirstLabelColumns and merging copies by position. The NOCASE
    // collation makes comparisons on lName ignore letter case.
    static const QList<ColumnDef> columns = {
        {QStringLiteral("LID"), QStringLiteral("INTEGER NOT NULL")},
        {QStringLiteral("lName"), QStringLiteral("TEXT COLLATE NOCASE")},
        {QStringLiteral("lWidth"), QStringLiteral("REAL")},
        {QStringLiteral("lHeight"), QStringLiteral("REAL")},
        {QStringLiteral("frmScaleMode"), QStringLiteral("INTEGER")},
        {QStringLiteral("lPrinter"), QStringLiteral("TEXT")},
        {QStringLiteral("printerOrientation"), QStringLiteral("TEXT")},
        {QStringLiteral("printerCopies"), QStringLiteral("INTEGER")},
        {QStringLiteral("Database"), QStringLiteral("TEXT")},
        {QStringLiteral("Table"), QStringLiteral("TEXT")},
        {QStringLiteral("prnFlag"), QStringLiteral("TEXT")},
        {QStringLiteral("prnExecute"), QStringLiteral("TEXT")},
        {QStringLiteral("prnCompleted"), QStringLiteral("TEXT")},
        {QStringLiteral("prnLabelName"), QStringLiteral("TEXT")},
        {QStringLiteral("prnAsIs"), QStringLiteral("INTEGER")},
        {QStringLiteral("lSheet"), QStringLiteral("TEXT")},
    };
    return columns;
}

const QList<ColumnDef> &objectColumns()
{
    // Positions run 1 to 25: oReserved sits at 23 under the DetailsSpareColumn name, and
    // oDropEmptyLines and oShape after kFirstObjectColumns are the ones older databases get added.
    static const QList<ColumnDef> columns = {
        {QStringLiteral("LID"), QStringLiteral("INTEGER NOT NULL")},
        {QStringLiteral("zOrder"), QStringLiteral("REAL NOT NULL DEFAULT 0")},
        {QStringLiteral("oName"), QStringLiteral("TEXT")},
        {QStringLiteral("oIndex"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
        {QStringLiteral("oTop"), QStringLiteral("REAL")},
        {QStringLiteral("oLeft"), QStringLiteral("REAL")},
        {QStringLiteral("oValue"), QStringLiteral("TEXT")},
        {QStringLiteral("oBackC"), QStringLiteral("INTEGER")},
        {QStringLiteral("oForeC"), QStringLiteral("INTEGER")},
        {QStringLiteral("oBorder"), QStringLiteral("INTEGER")},
        {QStringLiteral("oTextFont"), QStringLiteral("TEXT")},
        {QStringLiteral("oTextBold"), QStringLiteral("INTEGER")},
        {QStringLiteral("oTextItalic"), QStringLiteral("INTEGER")},
        {QStringLiteral("oTextSize"), QStringLiteral("REAL")},
        {QStringLiteral("oTextAlign"), QStringLiteral("INTEGER")},
        {QStringLiteral("oStretch"), QStringLiteral("INTEGER")},
        {QStringLiteral("oAutoSize"), QStringLiteral("INTEGER")},
        {QStringLiteral("oWidth"), QStringLiteral("REAL")},
        {QStringLiteral("oHeight"), QStringLiteral("REAL")},
        {QStringLiteral("oHumanRead"), QStringLiteral("INTEGER")},
        {QStringLiteral("oRotation"), QStringLiteral("INTEGER")},
        {QStringLiteral("oDataField"), QStringLiteral("TEXT")},
        {DetailsSpareColumn, QStringLiteral("TEXT")},
        {QStringLiteral("oDropEmptyLines"), QStringLiteral("INTEGER")},
        {QStringLiteral("oShape"), QStringLiteral("TEXT")},
    };
    return columns;
}

QString quoted(const QString &identifier)
{
    // Embedded double quotes are doubled and the whole wrapped in double quotes, the SQL
    // identifier form; for example ab"c becomes "ab""c".
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {
QString createTable(const QString &table, const QList<ColumnDef> &columns)
{
    QStringList defs;
    // RowKey is not in the column lists, so their entries take positions from 1.
    defs << quoted(KeyColumn) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const ColumnDef &c : columns)
        defs << quoted(c.name) + QLatin1Char(' ') + c.type;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), defs.join(QStringLiteral(", ")));
}
} // namespace

QStringList addMissingColumns(const QString &table, const QStringList &present)
{
    // Any table name other than LabelsTable is treated as LabelDetails.
    const QList<ColumnDef> &columns = table == LabelsTable ? labelColumns() : objectColumns();
    QStringList statements;
    for (const ColumnDef &c : columns) {
        // The match ignores case, as SQLite column names do; an empty present list yields one
        // statement per column, each with its declared type, in list order.
        if (!present.contains(c.name, Qt::CaseInsensitive))
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(table), quoted(c.name), c.type);
    }
    return statements;
}

QString createStatements()
{
    // The LabelDetails index covers LID then zOrder, which suits fetching one label's rows in
    // stacking order.
    return QStringList{
        createTable(LabelsTable, labelColumns()),
        createTable(DetailsTable, objectColumns()),
        QStringLiteral("CREATE INDEX \"LabelsByName\" ON \"Labels\" (\"lName\")"),
        QStringLiteral("CREATE INDEX \"LabelsByLID\" ON \"Labels\" (\"LID\")"),
        QStringLiteral("CREATE INDEX \"DetailsByLID\" ON \"LabelDetails\" (\"LID\", \"zOrder\")"),
    }.join(QStringLiteral(";\n"));
}

} // namespace tavrin::LabelSchema
