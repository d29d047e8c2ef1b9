/*
 * Checks the label database layer: the template and data files that ensureFiles and createFile
 * make, their column order and file permissions, how labels and their objects are saved, found,
 * replaced and deleted by name, how stored values read back, and the in-memory element pools that
 * hand out free indexes and stacking keys. Each database test builds a fresh folder with
 * test::ProgramFolderFixture, creates the files, then opens a LabelDatabase on the data file. Its
 * calls return Result values that are checked with ok() or dereferenced directly. columnsOf and
 * digest look at the files from outside LabelDatabase, so their checks do not depend on its own
 * reading code.
 */
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "label/LabelSaving.h"
#include "label/LabelSchema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <sys/stat.h>

using namespace tavrin;

namespace {

QStringList columnsOf(const QString &file, const QString &table)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            while (q.next())
                names << q.value(1).toString();
        }
        db.close();
    }
    // Removing the named "inspect" connection lets each later call add it again under the same
    // name.
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return names;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened. The tests compare
// it before and after an operation to prove the bytes did not change.
QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A minimal label: only the name and a 100 by 50 size are set, and every other field keeps its
// default.
LabelRecord label(const QString &name)
{
    LabelRecord r;
    r.lName = name;
    r.lWidth = 100;
    r.lHeight = 50;
    return r;
}

// kind goes into oName, index into oIndex and z into the stacking key zOrder. Tests reuse "Text1"
// as the kind and vary the value so that objects can be told apart.
LabelObjectRecord object(const QString &kind, int index, double z, const QString &value = {})
{
    LabelObjectRecord o;
    o.oName = kind;
    o.oIndex = index;
    o.zOrder = z;
    o.oValue = value;
    return o;
}

} // namespace

class LabelDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaColumnOrder()
    {
        test::ProgramFolderFixture folder;
        const QString tmpl = folder.file(QStringLiteral("System/template.tdb"));
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::ensureFiles(tmpl, data).ok());
        const QStringList labels = {"LID", "lName", "lWidth", "lHeight", "frmScaleMode", "lPrinter",
                                    "printerOrientation", "printerCopies", "Database", "Table", "prnFlag",
                                    "prnExecute", "prnCompleted", "prnLabelName", "prnAsIs", "lSheet"};
        const QStringList details = {"LID", "zOrder", "oName", "oIndex", "oTop", "oLeft", "oValue", "oBackC",
                                     "oForeC", "oBorder", "oTextFont", "oTextBold", "oTextItalic", "oTextSize",
                                     "oTextAlign", "oStretch", "oAutoSize", "oWidth", "oHeight", "oHumanRead",
                                     "oRotation", "oDataField"};
        // Both files must share the same layout, because a new data file is made from the
        // template.
        for (const QString &file : {tmpl, data}) {
            const QStringList l = columnsOf(file, QStringLiteral("Labels"));
            // The first column of Labels is counted but its name is not compared.
            QCOMPARE(l.size(), 17);
            QCOMPARE(l.mid(1), labels);
            const QStringList d = columnsOf(file, QStringLiteral("LabelDetails"));
            // In LabelDetails, columns 0 and 23 are counted but not named. Columns 1 to 22 and the
            // two last ones are compared by name.
            QCOMPARE(d.size(), 26);
            QCOMPARE(d.mid(1, 22), details);
            QCOMPARE(d.mid(24), (QStringList{QStringLiteral("oDropEmptyLines"), QStringLiteral("oShape")}));
        }
    }

    // The label databases hold connection strings with passwords.
    void newFilesAreOwnerOnlyExistingKeepTheirMode()
    {
        const mode_t previous = ::umask(022); // a usual umask, which alone would let others read
        test::ProgramFolderFixture folder;
        const QString tmpl = folder.file(QStringLiteral("System/template.tdb"));
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        // Masking with 0x0777 keeps the User, Group and Other bits of QFile::Permissions and drops
        // the Owner bits. This lets the result be compared with values built from ReadUser and
        // WriteUser.
        const auto mode = [](const QString &file) { return QFile::permissions(file) & 0x0777; };
        const QFile::Permissions ownerOnly = QFile::ReadUser | QFile::WriteUser;
        QVERIFY(LabelDatabase::ensureFiles(tmpl, data).ok());
        QCOMPARE(mode(tmpl), ownerOnly);
        QCOMPARE(mode(data), ownerOnly);
        {
            LabelDatabase db(data);
            // Saving happens in its own scope, so the database is closed before the mode is
            // checked again; writing a label must not widen the file's permissions.
            QVERIFY(db.saveLabel(label(QStringLiteral("x")), {object(QStringLiteral("Text1"), 0, 0)}).ok());
        }
        QCOMPARE(mode(data), ownerOnly);

        // Files that exist keep whatever mode their owner gave them; a new
        // database copied from a readable template is still owner-only.
        const QFile::Permissions readable = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(tmpl, readable));
        QVERIFY(QFile::remove(data));
        QVERIFY(LabelDatabase::ensureFiles(tmpl, data).ok());
        QCOMPARE(mode(tmpl), readable);
        QCOMPARE(mode(data), ownerOnly);
        // Once the owner has widened the data file, a later ensureFiles leaves that wider mode in
        // place.
        QVERIFY(QFile::setPermissions(data, readable));
        QVERIFY(LabelDatabase::ensureFiles(tmpl, data).ok());
        QCOMPARE(mode(data), readable);
        ::umask(previous);
    }

    void existingFilesAreNeverReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("this is a text file, not a label database\n");
        // The rows cover a zero-byte file, plain text and a short prefix; none of them is a usable
        // database.
        QTest::newRow("truncated sqlite header") << QByteArray("SQLite format 3\0\x10\0", 18);
    }
    void existingFilesAreNeverReplaced()
    {
        QFETCH(QByteArray, content);
        test::ProgramFolderFixture folder;
        folder.write(QStringLiteral("Labels/data.mdb"), content);
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        const QByteArray before = digest(data);
        // ensureFiles reports success for a data file that already exists, whatever it holds, and
        // the digest shows it did not touch the file.
        QVERIFY(LabelDatabase::ensureFiles(folder.file(QStringLiteral("System/template.tdb")), data).ok());
        QCOMPARE(digest(data), before);

        LabelDatabase db(data);
        const auto found = db.findLabel(QStringLiteral("x"));
        // Reading the unusable file must fail with a message, and saving into it must fail as
        // well. Neither may change the file, as the final digest checks.
        QVERIFY(!found.ok());
        QVERIFY(!found.errorMessage().isEmpty());
        QVERIFY(!db.saveLabel(label(QStringLiteral("x")), {}).ok());
        QCOMPARE(digest(data), before);
    }

    void missingDatabaseIsReportedNotCreated()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        LabelDatabase db(data);
        // The data file was never created here. Listing labels fails with a message naming the
        // file, and the file must still be absent afterwards.
        const auto all = db.labels();
        QVERIFY(!all.ok());
        QVERIFY(all.errorMessage().contains(QStringLiteral("data.mdb")));
        QVERIFY(!QFile::exists(data));
    }

    void newLidRule()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        // newLid is one more than the highest stored LID, or 1 when the table is empty. Saving
        // returns the LID that the label received.
        QCOMPARE(*db.newLid(), 1);
        QCOMPARE(*db.saveLabel(label(QStringLiteral("A")), {}), 1);
        QCOMPARE(*db.saveLabel(label(QStringLiteral("B")), {}), 2);
        // Replacing a label gives it a new, highest LID; the old one is not reused.
        QCOMPARE(*db.saveLabel(label(QStringLiteral("A")), {}), 3);
        QCOMPARE(*db.newLid(), 4);
        QVERIFY(db.deleteLabel(QStringLiteral("A")).ok());
        // Deleting "A", which held LID 3, leaves B at 2 as the highest, so the next LID is 3
        // again.
        QCOMPARE(*db.newLid(), 3);
    }

    void namesWithQuotesTouchOnlyTheirOwnLabel_data()
    {
        QTest::addColumn<QString>("name");
        // Each name holds quote, semicolon or comment characters. The test checks that saving,
        // finding and deleting under that name change only that label.
        QTest::newRow("single quote") << "O'Brien's box";
        QTest::newRow("sql injection") << "x' OR '1'='1";
        QTest::newRow("double quote") << "6\" tag";
        QTest::newRow("semicolon drop") << "a'; DROP TABLE Labels; --";
    }
    void namesWithQuotesTouchOnlyTheirOwnLabel()
    {
        QFETCH(QString, name);
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        // A second label "x" is saved first so that a delete spilling over to other rows would
        // show up in the checks below.
        QVERIFY(db.saveLabel(label(QStringLiteral("x")), {object("Text1", 0, 0, "other")}).ok());
        QVERIFY(db.saveLabel(label(name), {object("Text1", 0, 0, "mine")}).ok());

        auto found = db.findLabel(name);
        QVERIFY(found.ok());
        QVERIFY(found->has_value());
        QCOMPARE((*found)->lName, name);
        // The object list of the found label must be its own ("mine"), not the other label's.
        QCOMPARE(db.objects((*found)->LID)->first().oValue, QStringLiteral("mine"));

        QVERIFY(db.deleteLabel(name).ok());
        QVERIFY(!db.findLabel(name)->has_value());
        auto other = db.findLabel(QStringLiteral("x"));
        QVERIFY(other->has_value());
        // After the delete, "x" still has its one object and is the only label left.
        QCOMPARE(db.objects((*other)->LID)->size(), 1);
        QCOMPARE(db.labels()->size(), 1);
    }

    void namesCompareWithoutCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii") << "Box10" << "BOX10" << true;
        // The expected results follow Unicode case folding: capital and small accented letters,
        // Cyrillic and Greek must match, while a letter with and without an accent must stay
        // different.
        QTest::newRow("accented capital") << "Étiquette" << "étiquette" << true;
        QTest::newRow("cyrillic") << "Ярлык" << "ЯРЛЫК" << true;
        QTest::newRow("greek") << "Ετικέτα" << "ετικέτα" << true;
        QTest::newRow("accent is not case") << "Ecole" << "École" << false;
        QTest::newRow("different name") << "Box10" << "Box1" << false;
    }
    // Saving, finding and deleting treat names that differ only in case as one
    // label, with the case folding of every script, not ASCII alone.
    void namesCompareWithoutCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        QVERIFY(db.saveLabel(label(stored), {object("Text1", 0, 0, "first")}).ok());
        QCOMPARE(db.findLabel(asked)->has_value(), same);

        // Saving under the asked spelling either replaces the stored label (one label, objects
        // "second") or adds a new one (two labels, stored keeps "first").
        QVERIFY(db.saveLabel(label(asked), {object("Text1", 0, 0, "second")}).ok());
        QCOMPARE(db.labels()->size(), same ? 1 : 2);
        const auto found = db.findLabel(stored);
        QCOMPARE(db.objects((*found)->LID)->first().oValue, same ? QStringLiteral("second") : QStringLiteral("first"));

        QVERIFY(db.deleteLabel(asked).ok());
        // Deleting by the asked spelling removes the stored label only when the two names count as
        // the same.
        QCOMPARE(db.findLabel(stored)->has_value(), !same);
    }

    void objectsLostBySaving_data()
    {
        // storedObjects gives how many objects the stored label "Box" has, or -1 for no stored
        // label at all. lost is the count objectsLostBySaving must report for saving savedObjects
        // under "BOX".
        QTest::addColumn<int>("storedObjects"); // -1: no label of the name
        QTest::addColumn<int>("savedObjects");
        QTest::addColumn<int>("lost");
        // With two objects stored and none in the new save, both would be lost. Saving one object
        // over two counts as none lost.
        QTest::newRow("empty over two objects") << 2 << 0 << 2;
        QTest::newRow("one over two objects") << 2 << 1 << 0;
        QTest::newRow("empty over empty") << 0 << 0 << 0;
        QTest::newRow("empty as a new label") << -1 << 0 << 0;
    }
    // An empty label replacing a stored one loses all of its objects; any
    // other save loses none (it is what the user laid out).
    void objectsLostBySaving()
    {
        QFETCH(int, storedObjects);
        QFETCH(int, savedObjects);
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        // Builds count objects with distinct indexes, stacking keys and values t0, t1, and so on.
        const auto objects = [](int count) {
            QList<LabelObjectRecord> rows;
            for (int i = 0; i < count; ++i)
                rows << object("Text1", i, i, QStringLiteral("t%1").arg(i));
            return rows;
        };
        if (storedObjects >= 0)
            QVERIFY(db.saveLabel(label(QStringLiteral("Box")), objects(storedObjects)).ok());
        // Names compare as the database compares them.
        const Result<int> lost = tavrin::objectsLostBySaving(db, QStringLiteral("BOX"), objects(savedObjects));
        QVERIFY(lost.ok());
        QTEST(*lost, "lost");
    }

    void roundTripAllFields()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        LabelRecord r = label(QStringLiteral("All"));
        // Every field below is set to a value other than its default, so a column that was not
        // written or not read back would show up as a mismatch.
        r.frmScaleMode = 5;
        r.lPrinter = QStringLiteral("Zebra");
        r.printerOrientation = QStringLiteral("Landscape");
        r.printerCopies = 3;
        r.Database = QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db");
        r.Table = QStringLiteral("Jobs");
        r.hasFlagFields = true;
        r.prnFlag = QStringLiteral("Status");
        r.prnExecute = QStringLiteral("P");
        r.prnCompleted = QStringLiteral("D");
        r.prnLabelName = QStringLiteral("LabelName");
        r.prnAsIs = true;
        r.lSheet = QStringLiteral(R"({"columns":3,"label":[63.5,38.1],"margins":[7.21,15.15],"page":[210,297],"pitch":[66.04,38.1],"rows":7})");
        LabelObjectRecord o = object(QStringLiteral("BarCode"), 3, 7, QStringLiteral("ABC-123"));
        o.oTop = 12.5;
        o.oLeft = 3.25;
        // kColourWindowBackground is stored in oBackC like any other colour, and it must survive
        // the round trip unchanged.
        o.oBackC = kColourWindowBackground;
        o.oForeC = 0x00112233;
        o.oBorder = 1;
        o.oTextFont = QStringLiteral("DejaVu Sans");
        o.oTextBold = true;
        o.oTextItalic = true;
        o.oTextSize = 14.5;
        o.oWidth = 40;
        o.oHeight = 10;
        o.oHumanRead = 1;
        o.oRotation = 3;
        o.oDataField = QStringLiteral("Code");
        o.oReserved = QStringLiteral("qr;ec=H;x=0.5");
        o.oDropEmptyLines = true;
        o.oShape = QStringLiteral(R"({"fill":true,"line":0.25,"shape":"ellipse"})");
        // The label is saved with the single object o. The LID returned here is used below to
        // fetch that object back.
        const int lid = *db.saveLabel(r, {o});

        const LabelRecord back = **db.findLabel(QStringLiteral("All"));
        QCOMPARE(back.LID, lid);
        QCOMPARE(back.frmScaleMode, short(5));
        QCOMPARE(back.lPrinter, r.lPrinter);
        QCOMPARE(back.printerOrientation, r.printerOrientation);
        QCOMPARE(back.printerCopies, 3);
        QCOMPARE(back.Database, r.Database);
        QCOMPARE(back.Table, r.Table);
        QVERIFY(back.hasFlagFields);
        QCOMPARE(back.prnLabelName, r.prnLabelName);
        QVERIFY(back.prnAsIs);
        QCOMPARE(back.lSheet, r.lSheet);
        // An empty nullFields means no column of the label was read back as NULL.
        QVERIFY(back.nullFields.isEmpty());

        const LabelObjectRecord ob = db.objects(lid)->first();
        QCOMPARE(ob.oBackC, kColourWindowBackground);
        QCOMPARE(ob.oForeC, quint32(0x00112233));
        QCOMPARE(ob.oTop, 12.5);
        QCOMPARE(ob.oLeft, 3.25);
        QCOMPARE(ob.oTextSize, 14.5);
        QVERIFY(ob.oTextBold && ob.oTextItalic);
        QCOMPARE(ob.oRotation, 3);
        QCOMPARE(ob.oHumanRead, 1);
        QCOMPARE(ob.oDataField, QStringLiteral("Code"));
        QCOMPARE(ob.oReserved, QStringLiteral("qr;ec=H;x=0.5"));
        QVERIFY(ob.oDropEmptyLines);
        QCOMPARE(ob.oShape, o.oShape);
    }

    // A label database written before sheets and empty-line settings: it
    // gains the columns when opened, its labels read as one label per page
    // keeping every line; a read-only one still opens and reads.
    void olderFileGainsTheNewColumns_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable") << false;
        QTest::newRow("read-only") << true;
    }
    void olderFileGainsTheNewColumns()
    {
        QFETCH(bool, readOnly);
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(test::createOlderLabelDatabase(data, QStringLiteral("Box"), QStringLiteral("Lot ${lot}")));
        // ReadOwner alone removes write access, so LabelDatabase cannot add the new columns to
        // this file.
        if (readOnly)
            QVERIFY(QFile::setPermissions(data, QFile::ReadOwner));
        // Some users, such as root, may write a read-only file anyway. The read-only case would
        // then not be tested, so it is skipped.
        if (readOnly && QFileInfo(data).isWritable())
            QSKIP("running as a user who may write a read-only file");
        {
            LabelDatabase db(data);
            // The label and its objects come from the older file made by
            // test::createOlderLabelDatabase. lSheet and oShape read back empty, and
            // oDropEmptyLines reads back false.
            const std::optional<LabelRecord> label = *db.findLabel(QStringLiteral("Box"));
            QVERIFY(label.has_value());
            QCOMPARE(label->lWidth, 50.0);
            QVERIFY(label->lSheet.isEmpty());
            const QList<LabelObjectRecord> objects = *db.objects(label->LID);
            QCOMPARE(objects.size(), 2);
            QCOMPARE(objects[1].oValue, QStringLiteral("Lot ${lot}"));
            QVERIFY(!objects[1].oDropEmptyLines);
            QVERIFY(objects[1].oShape.isEmpty());
        }
        // The scope above closed the database first. The writable file has gained the new columns,
        // growing from 16 to 17 and from 24 to 26, while the read-only file keeps its old count.
        QCOMPARE(columnsOf(data, QStringLiteral("Labels")).size(), readOnly ? 16 : 17);
        QCOMPARE(columnsOf(data, QStringLiteral("LabelDetails")).size(), readOnly ? 24 : 26);
        if (!readOnly) {
            LabelDatabase db(data);
            // A label saved after the upgrade is stored next to the old one.
            QVERIFY(db.saveLabel(label(QStringLiteral("Second")), {}).ok());
            QCOMPARE(db.labels()->size(), 2);
        }
    }

    // An object without a barcode type leaves the spare column NULL, as every
    // row written before barcode types existed has it.
    void objectWithoutBarcodeTypeLeavesTheSpareColumnNull()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        const int lid = *db.saveLabel(label(QStringLiteral("Old")), {object("BarCode", 0, 0, "ABC")});
        // Raw SQL on the same connection checks the stored column itself, not what objects() makes
        // of it.
        QSqlQuery q(db.connection());
        QVERIFY(q.exec(QStringLiteral("SELECT \"oReserved\" FROM \"LabelDetails\"")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        const LabelObjectRecord back = db.objects(lid)->first();
        QVERIFY(back.oReserved.isEmpty());
        // NULL reads back as an empty string, and nullFields tells it apart from a stored empty
        // string.
        QVERIFY(back.nullFields.contains(QStringLiteral("oReserved")));
    }

    void flagFieldsStayNullWithoutAFlagField()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        // label() leaves hasFlagFields false, so the flag columns must be written as NULL even
        // though prnExecute has a value.
        LabelRecord r = label(QStringLiteral("NoFlag"));
        r.prnExecute = QStringLiteral("P"); // shown in the panel but no flag field chosen
        QVERIFY(db.saveLabel(r, {}).ok());
        const LabelRecord back = **db.findLabel(QStringLiteral("NoFlag"));
        QVERIFY(!back.hasFlagFields);
        for (const char *f : {"prnFlag", "prnExecute", "prnCompleted", "prnLabelName"})
            QVERIFY2(back.nullFields.contains(QLatin1String(f)), f);
    }

    void objectsComeInStackingOrder()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        // The keys 5, -1, 2 and 10 go to a, b, c and d, so sorting by number gives b, c, a, d.
        // Sorted as text, "10" would come before "2" and "5".
        const int lid = *db.saveLabel(label(QStringLiteral("Z")), {object("Text1", 0, 5, "a"), object("Text1", 1, -1, "b"),
                                                                  object("Text1", 2, 2, "c"), object("Text1", 3, 10, "d")});
        QStringList order;
        for (const LabelObjectRecord &o : *db.objects(lid))
            order << o.oValue;
        // zOrder sorts numerically (10 after 5, -1 first).
        QCOMPARE(order, (QStringList{"b", "c", "a", "d"}));
    }

    void nonsenseValuesAreReadAsMissing()
    {
        test::ProgramFolderFixture folder;
        const QString data = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(LabelDatabase::createFile(data).ok());
        LabelDatabase db(data);
        const int lid = *db.saveLabel(label(QStringLiteral("Bad")), {object("Text1", 0, 0)});
        QSqlQuery q(db.connection());
        // Each column is broken in its own way: text in a numeric column, an index too large for
        // an int, and a NULL.
        QVERIFY(q.exec(QStringLiteral("UPDATE LabelDetails SET oTextSize='huge', oIndex=1e12, oRotation=NULL")));
        const LabelObjectRecord o = db.objects(lid)->first();
        QVERIFY(o.nullFields.contains(QStringLiteral("oTextSize")));
        QVERIFY(o.nullFields.contains(QStringLiteral("oIndex")));
        QVERIFY(o.nullFields.contains(QStringLiteral("oRotation")));
        // An index read as missing falls back to 0.
        QCOMPARE(o.oIndex, 0);
    }

    void findFreeIndex_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // used lists the indexes marked visible, which counts as taken. expected is the lowest
        // free index within first..last, or -1 when there is none.
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("empty single-line") << int(PoolKind::Text) << 0 << 99 << QList<int>{} << 0;
        QTest::newRow("gap") << int(PoolKind::Text) << 0 << 99 << QList<int>{0, 1, 3} << 2;
        // Index 0 is taken but lies below the range, so only index 100 blocks. The first free
        // index is therefore 101.
        QTest::newRow("multi-line range") << int(PoolKind::Text) << 100 << 199 << QList<int>{0, 100} << 101;
        QTest::newRow("barcode template not handed out") << int(PoolKind::BarCode) << 0 << 29 << QList<int>{} << 0;
        QTest::newRow("image") << int(PoolKind::Image) << 0 << 49 << QList<int>{0} << 1;
        QTest::newRow("range clamped to pool") << int(PoolKind::Picture) << 0 << 500 << QList<int>{} << 0;
    }
    void findFreeIndex()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, used);
        QFETCH(int, expected);
        ElementPools pools;
        ElementPool &pool = pools.pool(PoolKind(kind));
        // Marking an element visible is what makes its index count as taken.
        for (int i : used)
            pool.at(i).visible = true;
        const std::optional<int> free = pool.findFreeIndex(first, last);
        QCOMPARE(free.value_or(-1), expected);
    }

    void fullPoolsReportNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("single-line") << int(PoolKind::Text) << 0 << 99;
        QTest::newRow("multi-line") << int(PoolKind::Text) << 100 << 199;
        QTest::newRow("image") << int(PoolKind::Image) << 0 << 49;
        QTest::newRow("picture") << int(PoolKind::Picture) << 0 << 49;
        QTest::newRow("barcode") << int(PoolKind::BarCode) << 0 << 29;
    }
    void fullPoolsReportNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, last);
        ElementPools pools;
        ElementPool &pool = pools.pool(PoolKind(kind));
        // Every index in the range is marked taken, so the search has nothing to return.
        for (int i = first; i <= last; ++i)
            pool.at(i).visible = true;
        QVERIFY(!pool.findFreeIndex(first, last).has_value());
        // Freeing one element makes exactly that one available again.
        pool.at(last).visible = false;
        QCOMPARE(pool.findFreeIndex(first, last).value_or(-1), last);
    }

    void stackingCounters()
    {
        ElementPools pools;
        const ElementRef a{PoolKind::Text, 0}, b{PoolKind::Image, 0}, c{PoolKind::BarCode, 0};
        for (ElementRef r : {a, b, c}) {
            pools.element(r).visible = true;
            // Each bringToFront gives the element the next key in front, so after three calls the
            // front counter is 3.0.
            pools.bringToFront(r);
        }
        QCOMPARE(pools.frontOrder(), 3.0);
        // Each sendToBack goes one below the back counter: c gets -1 and then a gets -2.
        pools.sendToBack(c);
        pools.sendToBack(a);
        QCOMPARE(pools.element(c).record.zOrder, -1.0);
        QCOMPARE(pools.element(a).record.zOrder, -2.0);
        // The image lies under the other kinds whatever its key.
        QCOMPARE(pools.paintingOrder(), (QList<ElementRef>{b, a, c}));
        // reset puts both counters back to 0 and leaves no element to paint.
        pools.reset();
        QCOMPARE(pools.frontOrder(), 0.0);
        QCOMPARE(pools.backOrder(), 0.0);
        QVERIFY(pools.paintingOrder().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(LabelDatabaseTest)
#include "tst_labeldatabase.moc"
