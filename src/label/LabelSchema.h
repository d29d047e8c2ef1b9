#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

// The label database schema. Column order matters: merging copies columns by
// position, so these lists are the single source for creating tables and for
// naming columns in statements.
struct ColumnDef {
    QString name;
    QString type; // SQLite declaration
};

namespace LabelSchema {
inline const QString LabelsTable = QStringLiteral("Labels");
inline const QString DetailsTable = QStringLiteral("LabelDetails");

// Position 0 of both tables: a key the program never uses by name.
inline const QString KeyColumn = QStringLiteral("RowKey");
// The last column of LabelDetails, carried along by merging and otherwise unused.
inline const QString DetailsSpareColumn = QStringLiteral("oReserved");

const QList<ColumnDef> &labelColumns();   // positions 1..16
const QList<ColumnDef> &objectColumns();  // positions 1..25

// Label databases written before the sheet, empty-line and shape settings
// end at these positions; the later columns are added to them when opened.
constexpr int kFirstLabelColumns = 15;
constexpr int kFirstObjectColumns = 23;

// ALTER TABLE statements adding the columns that a table with these column
// names (positions 1 and up) lacks; empty when it has them all.
QStringList addMissingColumns(const QString &table, const QStringList &present);

QString createStatements(); // CREATE TABLE/INDEX for an empty label database
QString quoted(const QString &identifier);
} // namespace LabelSchema

} // namespace tavrin
