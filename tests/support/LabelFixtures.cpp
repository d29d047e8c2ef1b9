/*
 * Builds label rows for tests and stores them through LabelDatabase, or writes a label database
 * file in an older table layout directly through Qt's SQLite driver. labelRecord() and objectRow()
 * only fill records in memory. storeLabel() saves them to the label database of whatever program
 * folder ProgramFolder names at the time of the call, so that folder must be set up first.
 * createOlderLabelDatabase() needs no program folder and works on any file path.
 */
#include "LabelFixtures.h"

#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace tavrin::test {

LabelRecord labelRecord(const QString &name, ScaleMode unit, double width, double height)
{
    LabelRecord r;
    r.lName = name;
    // The unit is stored as its code from scaleModeCode(), so width and height are read in that
    // unit.
    r.frmScaleMode = scaleModeCode(unit);
    r.lWidth = width;
    r.lHeight = height;
    r.lPrinter = kBuiltinPdfPrinter;
    r.printerCopies = 1;
    return r;
}

LabelObjectRecord objectRow(const QString &kind, int index, double zOrder, const QString &value, double left, double top,
                            double width, double height)
{
    LabelObjectRecord o;
    o.oName = kind;
    o.oIndex = index;
    o.zOrder = zOrder;
    o.oValue = value;
    o.oLeft = left;
    o.oTop = top;
    o.oWidth = width;
    o.oHeight = height;
    o.oTextFont = QStringLiteral("DejaVu Sans");
    o.oTextSize = 10;
    // Foreground 0 on the white background constant gives dark text on a white ground.
    o.oBackC = kColourWhite;
    o.oForeC = 0;
    return o;
}

int storeLabel(const LabelRecord &label, const QList<LabelObjectRecord> &objects)
{
    // Opens whichever database ProgramFolder::labelDatabase() names now, so the result depends on
    // the program folder in effect, such as the one TAVRIN_HOME points at.
    LabelDatabase db(ProgramFolder::labelDatabase());
    const Result<int> lid = db.saveLabel(label, objects);
    // A failed save becomes -1, and the Result's error is dropped.
    return lid.ok() ? *lid : -1;
}

bool createOlderLabelDatabase(const QString &file, const QString &name, const QString &text)
{
    const QStringList statements{
        QStringLiteral("CREATE TABLE \"Labels\" (\"RowKey\" INTEGER PRIMARY KEY AUTOINCREMENT, \"LID\" INTEGER NOT NULL, "
                       "\"lName\" TEXT COLLATE NOCASE, \"lWidth\" REAL, \"lHeight\" REAL, \"frmScaleMode\" INTEGER, "
                       "\"lPrinter\" TEXT, \"printerOrientation\" TEXT, \"printerCopies\" INTEGER, \"Database\" TEXT, "
                       "\"Table\" TEXT, \"prnFlag\" TEXT, \"prnExecute\" TEXT, \"prnCompleted\" TEXT, "
                       "\"prnLabelName\" TEXT, \"prnAsIs\" INTEGER)"),
        QStringLiteral("CREATE TABLE \"LabelDetails\" (\"RowKey\" INTEGER PRIMARY KEY AUTOINCREMENT, \"LID\" INTEGER NOT NULL, "
                       "\"zOrder\" REAL NOT NULL DEFAULT 0, \"oName\" TEXT, \"oIndex\" INTEGER NOT NULL DEFAULT 0, "
                       "\"oTop\" REAL, \"oLeft\" REAL, \"oValue\" TEXT, \"oBackC\" INTEGER, \"oForeC\" INTEGER, "
                       "\"oBorder\" INTEGER, \"oTextFont\" TEXT, \"oTextBold\" INTEGER, \"oTextItalic\" INTEGER, "
                       "\"oTextSize\" REAL, \"oTextAlign\" INTEGER, \"oStretch\" INTEGER, \"oAutoSize\" INTEGER, "
                       "\"oWidth\" REAL, \"oHeight\" REAL, \"oHumanRead\" INTEGER, \"oRotation\" INTEGER, "
                       "\"oDataField\" TEXT, \"oReserved\" TEXT)"),
        QStringLiteral("INSERT INTO \"Labels\" (\"LID\", \"lName\", \"lWidth\", \"lHeight\", \"frmScaleMode\", \"lPrinter\", "
                       "\"printerOrientation\", \"printerCopies\", \"prnAsIs\") VALUES (1, ?, 50, 30, 6, ?, 'Portrait', 1, 0)"),
        QStringLiteral("INSERT INTO \"LabelDetails\" (\"LID\", \"zOrder\", \"oName\", \"oIndex\", \"oTop\", \"oLeft\", \"oValue\", "
                       "\"oBackC\", \"oWidth\", \"oHeight\") VALUES (1, 0, 'Picture1', 0, 5, 5, 'Nothing', 0, 10, 5)"),
        QStringLiteral("INSERT INTO \"LabelDetails\" (\"LID\", \"zOrder\", \"oName\", \"oIndex\", \"oTop\", \"oLeft\", \"oValue\", "
                       "\"oBackC\", \"oForeC\", \"oTextFont\", \"oTextSize\", \"oWidth\", \"oHeight\") "
                       "VALUES (1, 1, 'Text1', 100, 15, 5, ?, 16777215, 0, 'DejaVu Sans', 10, 40, 12)"),
    };
    // This list runs parallel to statements: values[i] is bound in order to the ? marks of
    // statements[i]. Index 2 puts name and the built-in PDF printer into the Labels insert, and
    // index 4 puts text into the Text1 row. The empty lists belong to statements without
    // placeholders.
    const QList<QVariantList> values{{}, {}, {name, kBuiltinPdfPrinter}, {}, {text}};
    // SQLite creates the file on open but not its folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A fresh connection name per call keeps repeated calls from reusing or replacing an existing
    // connection.
    const QString connection = QStringLiteral("older-") + QUuid::createUuid().toString();
    bool ok = true;
    {
        // The handle lives in this inner block so it is gone before removeDatabase(), which
        // expects no QSqlDatabase for the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        ok = db.open();
        // The loop stops at the first statement that fails to prepare or run. No transaction wraps
        // the statements, so earlier ones stay in the file.
        for (qsizetype i = 0; ok && i < statements.size(); ++i) {
            QSqlQuery q(db);
            ok = q.prepare(statements[i]);
            for (const QVariant &v : values[i])
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace tavrin::test
