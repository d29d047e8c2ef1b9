/*
 * Tests of merging a published set from a program folder's Publish folder into its Labels folder.
 * Each test builds a Station, then writes local labels through LabelDatabase or with raw SQL
 * through execOn. It writes a published set with publishSet, sometimes damages that set, calls
 * merge, and reads the result back with LabelDatabase, valueOf or dumpDatabase. A refused merge is
 * checked by comparing folderState before and after, so any file written under Labels fails the
 * test. The cases cover which column values are copied, how LIDs are chosen, older and newer table
 * layouts, and failures that must leave the local database unchanged.
 */
#include "LabelFixtures.h"
#include "PublishFixtures.h"
#include "label/ElementPools.h"
#include "publish/LabelMerge.h"
#include "publish/PublishedSet.h"
#include "publish/PublishedSetCommands.h"

#include <QSqlError>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs SQL on a database file (setting up states the program cannot make).
void execOn(const QString &file, const QStringList &statements)
{
    // A unique connection name per call, with the handle scoped to the block, lets removeDatabase
    // drop the connection cleanly.
    const QString name = QStringLiteral("raw-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A failed check returns from execOn only. The test continues, and its later checks then
        // fail.
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns the first column of the first row. An unopenable file, a failed query and an empty
// result all give an invalid QVariant, which callers read as null.
QVariant valueOf(const QString &file, const QString &sql)
{
    QVariant out;
    const QString name = QStringLiteral("raw-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                out = q.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QString publishedDb(const Station &s) { return s.file(QStringLiteral("Publish/PublishData.mdb")); }

Status merge(const Station &s)
{
    LabelDatabase local(s.database());
    // Merges the station's Publish folder into its Labels folder, using a local database opened
    // for this call only.
    return mergePublishedSet(s.file(QStringLiteral("Publish")), s.file(QStringLiteral("Labels")), local);
}

// The merge fails with an error that mentions `message`, and nothing under
// Labels has changed.
void expectRefusedMerge(const Station &s, const QString &message)
{
    // The snapshot is taken before the merge so that any file written under Labels shows up as a
    // difference.
    const QMap<QString, QByteArray> before = folderState(s.file(QStringLiteral("Labels")));
    const Status merged = merge(s);
    QVERIFY(!merged.ok());
    QVERIFY2(merged.errorMessage().contains(message), qPrintable(merged.errorMessage()));
    // Comparing the whole folder also catches pictures or a publish.ini copied before the error.
    QCOMPARE(folderState(s.file(QStringLiteral("Labels"))), before);
}

// Local labels named and numbered as given, each with `objects` text rows.
void storeLabels(const Station &s, const QList<std::pair<QString, int>> &labels, int objects = 1)
{
    for (const auto &[name, lid] : labels) {
        QStringList statements{
            QStringLiteral("INSERT INTO Labels (LID, lName, lWidth) VALUES (%1, '%2', 50)").arg(lid).arg(name)};
        for (int i = 0; i < objects; ++i)
            statements << QStringLiteral("INSERT INTO LabelDetails (LID, zOrder, oName, oIndex, oValue) VALUES (%1, %2, 'Text1', %2, 'local %3')")
                              .arg(lid)
                              .arg(i)
                              .arg(name);
        execOn(s.database(), statements);
    }
}

// What makes the published database unusable, applied to a valid one.
enum class Damage { Truncated, NotSqlite, Empty, NoDetailsTable, OtherColumns, NoLabel };

} // namespace

class MergeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The empty-value rules of the object rows, column by column.
    void emptyValueRules_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("published"); // an SQL literal
        QTest::addColumn<QVariant>("merged");   // null QVariant: NULL (the default)
        // The expected values set these rules: zOrder and oIndex store 0 for empty text or 0.
        // oTop, oValue, oBackC and oTextBold treat 0 or empty as no value and stay NULL. Any other
        // value is copied.
        QTest::newRow("zOrder 0 written as 0") << "zOrder" << "0" << QVariant(0);
        QTest::newRow("zOrder empty text written as 0") << "zOrder" << "''" << QVariant(0);
        QTest::newRow("zOrder -2 copied") << "zOrder" << "-2" << QVariant(-2);
        QTest::newRow("oIndex empty text written as 0") << "oIndex" << "''" << QVariant(0);
        QTest::newRow("oIndex 0 written as 0") << "oIndex" << "0" << QVariant(0);
        QTest::newRow("oIndex 105 copied") << "oIndex" << "105" << QVariant(105);
        QTest::newRow("oTop 0 keeps the default") << "oTop" << "0" << QVariant();
        QTest::newRow("oTop 0.0 keeps the default") << "oTop" << "0.0" << QVariant();
        QTest::newRow("null oTop stays null") << "oTop" << "NULL" << QVariant();
        QTest::newRow("oTop 7.5 copied") << "oTop" << "7.5" << QVariant(7.5);
        QTest::newRow("empty oValue keeps the default") << "oValue" << "''" << QVariant();
        QTest::newRow("oValue '0' is a text, copied") << "oValue" << "'0'" << QVariant(QStringLiteral("0"));
        QTest::newRow("black oBackC (0) keeps the default") << "oBackC" << "0" << QVariant();
        QTest::newRow("oForeC copied") << "oForeC" << "255" << QVariant(255);
        QTest::newRow("false oTextBold keeps the default") << "oTextBold" << "0" << QVariant();
        QTest::newRow("true oTextBold copied") << "oTextBold" << "1" << QVariant(1);
        QTest::newRow("null oDataField stays null") << "oDataField" << "NULL" << QVariant();
        QTest::newRow("the unnamed last column is copied") << "oReserved" << "'kept'" << QVariant(QStringLiteral("kept"));
    }
    void emptyValueRules()
    {
        QFETCH(QString, column);
        QFETCH(QString, published);
        QFETCH(QVariant, merged);
        Station s;
        // The set has no objects, so the only published detail row is the one inserted below.
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")), {}, runtimeSettings(QStringLiteral("Box"))).ok());
        // Starts from a base row and lets the tested column replace its entry. QMap sorts the
        // keys, so column oTop with 7.5 gives the columns LID, oIndex, oName, oTop, zOrder, with
        // the values in the same order.
        QMap<QString, QString> row{{QStringLiteral("LID"), QStringLiteral("1")}, {QStringLiteral("oName"), QStringLiteral("'Text1'")},
                                   {QStringLiteral("zOrder"), QStringLiteral("3")}, {QStringLiteral("oIndex"), QStringLiteral("4")}};
        row.insert(column, published);
        // The join puts each column name in double quotes, and keys and values stay paired because
        // both come from the same map.
        execOn(publishedDb(s), {QStringLiteral("INSERT INTO LabelDetails (\"%1\") VALUES (%2)")
                                    .arg(row.keys().join(QStringLiteral("\", \"")), row.values().join(QStringLiteral(", ")))});
        const Status merged_ = merge(s);
        QVERIFY2(merged_.ok(), qPrintable(merged_.errorMessage()));
        const QVariant stored = valueOf(s.database(), QStringLiteral("SELECT \"%1\" FROM LabelDetails").arg(column));
        // An invalid expectation means the column must be NULL. Otherwise both sides are compared
        // as text, so an integer 0 matches the expected "0".
        if (!merged.isValid()) {
            QVERIFY2(stored.isNull(), qPrintable(stored.toString()));
        } else {
            QVERIFY(!stored.isNull());
            QCOMPARE(stored.toString(), merged.toString());
        }
    }

    // Positions 2 to 16 of the label row are copied as they are, empty ones included.
    void labelColumnsCopiedAsTheyAre()
    {
        Station s;
        storeLabels(s, {{QStringLiteral("Box"), 4}});
        // Non-empty local values in prnFlag, lPrinter and prnAsIs must be replaced by the
        // published row, even where the published values are empty.
        execOn(s.database(), {QStringLiteral("UPDATE Labels SET prnFlag = 'old', lPrinter = 'Old Printer', prnAsIs = 1")});
        LabelRecord published = labelNamed(QStringLiteral("Box"));
        published.hasFlagFields = false; // flag columns stored without a value
        published.lPrinter.clear();
        published.printerOrientation = QStringLiteral("Landscape");
        QVERIFY(publishSet(s.folder.path(), published, {}, runtimeSettings(QStringLiteral("Box"))).ok());
        QVERIFY(merge(s).ok());
        const QStringList rows = dumpDatabase(s.database());
        QCOMPARE(rows.size(), 1);
        // section(…, 1) drops the table prefix and the first column. The rest starts with the kept
        // LID 4. The <null> entries show that the old local values were overwritten.
        QCOMPARE(rows[0].section(QLatin1Char('|'), 1),
                 QStringLiteral("4|Box|60|40|6|<null>|Landscape|2|Provider=SQLite;Data Source=/srv/jobs.db|jobs|<null>|<null>|<null>|<null>|0|<null>"));
    }

    // A label laid out on a sheet, with a text that drops its empty lines,
    // keeps both through a merge: into a current label database, and into
    // one written before these settings existed, which gains their columns.
    // A published file from before them merges as one label per page.
    void sheetAndEmptyLinesTravel_data()
    {
        QTest::addColumn<bool>("olderLocal");
        QTest::addColumn<bool>("olderPublished");
        QTest::newRow("current files") << false << false;
        QTest::newRow("older local database") << true << false;
        QTest::newRow("older published database") << false << true;
    }
    void sheetAndEmptyLinesTravel()
    {
        QFETCH(bool, olderLocal);
        QFETCH(bool, olderPublished);
        Station s;
        if (olderLocal) {
            QVERIFY(QFile::remove(s.database()));
            // This swaps the current local database for one in the older layout, already holding
            // the label Box.
            QVERIFY(createOlderLabelDatabase(s.database(), QStringLiteral("Box"), QStringLiteral("old")));
        } else {
            storeLabels(s, {{QStringLiteral("Box"), 4}});
        }
        LabelRecord published = labelNamed(QStringLiteral("Box"));
        // The sheet is stored as text and compared as one whole string.
        const QString sheet = QStringLiteral(R"({"columns":3,"label":[60,40],"margins":[5,5],"page":[210,297],"pitch":[66,41],"rows":7,"product":"P"})");
        published.lSheet = sheet;
        LabelObjectRecord text = objectRow(QStringLiteral("Text1"), 100, 0, QStringLiteral("${a}\n${b}"));
        text.oDropEmptyLines = true;
        QVERIFY(publishSet(s.folder.path(), published, {text}, runtimeSettings(QStringLiteral("Box"))).ok());
        if (olderPublished) {
            QVERIFY(QFile::remove(publishedDb(s)));
            QVERIFY(createOlderLabelDatabase(publishedDb(s), QStringLiteral("Box"), QStringLiteral("${a}")));
            // The merge must succeed even though the published file is read-only.
            QFile::setPermissions(publishedDb(s), QFile::ReadOwner); // an old set, left as it came
        }
        const Status merged = merge(s);
        QVERIFY2(merged.ok(), qPrintable(merged.errorMessage()));
        LabelDatabase local(s.database());
        const LabelRecord label = **local.findLabel(QStringLiteral("Box"));
        // A published file in the older layout carries no sheet and no drop-empty-lines setting,
        // so both come back empty or false.
        QCOMPARE(label.lSheet, olderPublished ? QString() : sheet);
        const QList<LabelObjectRecord> objects = *local.objects(label.LID);
        QVERIFY(!objects.isEmpty());
        QCOMPARE(objects.last().oDropEmptyLines, !olderPublished);
    }

    // A label with a box, an ellipse, a line and a turned text keeps them
    // through a merge, into a current label database and into one written
    // before shapes existed, which gains the shape column.
    void shapesTravel_data()
    {
        QTest::addColumn<bool>("olderLocal");
        QTest::newRow("current local database") << false;
        QTest::newRow("older local database") << true;
    }
    void shapesTravel()
    {
        QFETCH(bool, olderLocal);
        Station s;
        if (olderLocal) {
            QVERIFY(QFile::remove(s.database()));
            QVERIFY(createOlderLabelDatabase(s.database(), QStringLiteral("Shapes"), QStringLiteral("old")));
        }
        QList<LabelObjectRecord> objects;
        const QStringList shapes{QStringLiteral(R"({"fill":true,"line":0.3,"shape":"box"})"),
                                 QStringLiteral(R"({"fill":false,"line":1.5,"shape":"ellipse"})"),
                                 QStringLiteral(R"({"direction":"diagonal-up","line":0.5,"shape":"line"})")};
        for (int i = 0; i < shapes.size(); ++i) {
            // Shape i gets z-order i and its own position, size and colours, so rows that came
            // back mixed up would show in the comparison.
            LabelObjectRecord shape = objectRow(Pools::ShapeName, i, i, QString());
            shape.oShape = shapes[i];
            shape.oLeft = 5 + i;
            shape.oWidth = 20 + i;
            shape.oHeight = 10 + i;
            shape.oForeC = 0x00102030u + quint32(i);
            shape.oBackC = 0x00C0C0C0u + quint32(i);
            objects << shape;
        }
        LabelObjectRecord turned = objectRow(Pools::TextName, 100, 3, QStringLiteral("turned"));
        turned.oRotation = 3;
        objects << turned;
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Shapes")), objects, runtimeSettings(QStringLiteral("Shapes"))).ok());

        const Status merged = merge(s);
        QVERIFY2(merged.ok(), qPrintable(merged.errorMessage()));
        LabelDatabase local(s.database());
        const LabelRecord label = **local.findLabel(QStringLiteral("Shapes"));
        const QList<LabelObjectRecord> back = *local.objects(label.LID);
        QCOMPARE(back.size(), objects.size());
        // Rows are compared by position, which assumes they come back in the same z-order they
        // were published in (0 to 3).
        for (qsizetype i = 0; i < back.size(); ++i) {
            QCOMPARE(back[i].oName, objects[i].oName);
            QCOMPARE(back[i].oShape, objects[i].oShape);
            QCOMPARE(back[i].oLeft, objects[i].oLeft);
            QCOMPARE(back[i].oWidth, objects[i].oWidth);
            QCOMPARE(back[i].oHeight, objects[i].oHeight);
            QCOMPARE(back[i].oForeC, objects[i].oForeC);
            QCOMPARE(back[i].oBackC, objects[i].oBackC);
            QCOMPARE(back[i].oRotation, objects[i].oRotation);
        }
    }

    // A set published by a newer version, whose tables have columns beyond
    // ours, merges: the columns we know are copied, the others stay behind.
    void newerPublishedColumnsStayBehind()
    {
        Station s;
        LabelObjectRecord text = objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("from a newer version"));
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Newer")), {text}, runtimeSettings(QStringLiteral("Newer"))).ok());
        // Adds columns unknown locally to both published tables and fills one of them. The merge
        // must still succeed.
        execOn(publishedDb(s), {QStringLiteral("ALTER TABLE Labels ADD COLUMN lFuture TEXT"),
                                QStringLiteral("ALTER TABLE LabelDetails ADD COLUMN oFuture TEXT"),
                                QStringLiteral("UPDATE LabelDetails SET oFuture = 'later'")});
        const Status merged = merge(s);
        QVERIFY2(merged.ok(), qPrintable(merged.errorMessage()));
        LabelDatabase local(s.database());
        const LabelRecord label = **local.findLabel(QStringLiteral("Newer"));
        QCOMPARE(local.objects(label.LID)->value(0).oValue, QStringLiteral("from a newer version"));
    }

    void lidRules_data()
    {
        QTest::addColumn<QStringList>("localNames");
        QTest::addColumn<QList<int>>("localLids");
        QTest::addColumn<QString>("publishedName");
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("labelCount");
        QTest::newRow("existing name keeps its LID") << QStringList{"A", "Box"} << QList<int>{3, 7} << "Box" << 7 << 2;
        QTest::newRow("names compare without case") << QStringList{"A", "Box"} << QList<int>{3, 7} << "BOX" << 7 << 2;
        // The local LIDs 7 and 3 are given out of order, so the new number must come from the
        // highest LID, not the last one.
        QTest::newRow("new label: highest LID 7 gives 8") << QStringList{"A", "B"} << QList<int>{7, 3} << "Box" << 8 << 3;
        QTest::newRow("empty database gives 1") << QStringList{} << QList<int>{} << "Box" << 1 << 1;
        QTest::newRow("name with a quote") << QStringList{"O'Brien"} << QList<int>{2} << "O'Brien" << 2 << 1;
    }
    void lidRules()
    {
        QFETCH(QStringList, localNames);
        QFETCH(QList<int>, localLids);
        QFETCH(QString, publishedName);
        QFETCH(int, lid);
        QFETCH(int, labelCount);
        Station s;
        for (int i = 0; i < localNames.size(); ++i) {
            LabelDatabase db(s.database());
            // Each local label and its single object row are inserted with an explicit LID in one
            // transaction. The first failing Status is returned.
            QVERIFY(db.inTransaction([&] {
                LabelRecord r = labelNamed(localNames[i]);
                r.LID = localLids[i];
                if (Status st = db.insertLabelRow(r); !st.ok())
                    return st;
                LabelObjectRecord o = objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("old of ") + localNames[i]);
                o.LID = localLids[i];
                return db.insertObjectRow(o);
            }).ok());
        }
        // The z-orders are 0, 1 and -1. The checks below expect the -1 row first and the z-order 1
        // row last.
        const QList<LabelObjectRecord> objects{objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("first")),
                                               objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("A/B.C")),
                                               objectRow(QStringLiteral("Text1"), 101, -1, QStringLiteral("multi"))};
        QVERIFY(publishSet(s.folder.path(), labelNamed(publishedName), objects, runtimeSettings(publishedName)).ok());
        const Status merged = merge(s);
        QVERIFY2(merged.ok(), qPrintable(merged.errorMessage()));

        LabelDatabase db(s.database());
        const Result<QList<LabelRecord>> labels = db.labels();
        QVERIFY(labels.ok());
        QCOMPARE(labels->size(), labelCount);
        const Result<std::optional<LabelRecord>> found = db.findLabel(publishedName);
        QVERIFY(found.ok() && found->has_value());
        QCOMPARE((*found)->LID, lid);
        // "BOX" replaces the stored "Box" although the LID is kept.
        QCOMPARE((*found)->lName, publishedName); // stored as published
        const Result<QList<LabelObjectRecord>> rows = db.objects(lid);
        QVERIFY(rows.ok());
        // Three rows means the old local object was removed, not kept beside the new ones.
        QCOMPARE(rows->size(), 3); // the old object row is gone
        QCOMPARE(rows->at(0).oValue, QStringLiteral("multi"));
        QCOMPARE(rows->at(0).oIndex, 101);
        QCOMPARE(rows->at(2).oValue, QStringLiteral("A/B.C"));
        // Other labels keep their objects.
        for (int i = 0; i < localNames.size(); ++i) {
            if (localLids[i] == lid)
                continue;
            const Result<QList<LabelObjectRecord>> others = db.objects(localLids[i]);
            QCOMPARE(others->size(), 1);
            QCOMPARE(others->at(0).oValue, QStringLiteral("old of ") + localNames[i]);
        }
    }

    void publishedLabelWithoutObjectsLeavesNone()
    {
        Station s;
        storeLabels(s, {{QStringLiteral("Box"), 2}}, 3);
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")), {}, runtimeSettings(QStringLiteral("Box"))).ok());
        QVERIFY(merge(s).ok());
        LabelDatabase db(s.database());
        // Three local objects and none published leave zero object rows under LID 2.
        QCOMPARE(db.objects(2)->size(), 0);
    }

    // Pictures of the same name are overwritten; other local pictures stay;
    // publish.ini goes to Labels, private.
    void picturesAndIniCopied()
    {
        Station s;
        writePicture(s.file(QStringLiteral("Labels/Pictures/logo.png")), Qt::red);
        writePicture(s.file(QStringLiteral("Labels/Pictures/other.png")), Qt::green);
        writePicture(s.file(QStringLiteral("Publish/Pictures/logo.png")), Qt::blue);
        writePicture(s.file(QStringLiteral("Publish/Pictures/extra.png")), Qt::yellow);
        // The blue bytes are captured before publishSet empties Publish/Pictures, so they can be
        // written back afterwards.
        const QByteArray blue = readFile(s.file(QStringLiteral("Publish/Pictures/logo.png")));
        // publishSet empties Publish/Pictures: put the pictures back after it.
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")),
                           {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("logo.png"))},
                           runtimeSettings(QStringLiteral("Box"))).ok());
        QVERIFY(writeFile(s.file(QStringLiteral("Publish/Pictures/logo.png")), blue));
        writePicture(s.file(QStringLiteral("Publish/Pictures/extra.png")), Qt::yellow);
        QVERIFY(merge(s).ok());
        QCOMPARE(readFile(s.file(QStringLiteral("Labels/Pictures/logo.png"))), blue);
        QVERIFY(QFileInfo::exists(s.file(QStringLiteral("Labels/Pictures/other.png"))));
        QVERIFY(QFileInfo::exists(s.file(QStringLiteral("Labels/Pictures/extra.png"))));
        QCOMPARE(readFile(s.file(QStringLiteral("Labels/publish.ini"))), readFile(s.file(QStringLiteral("Publish/publish.ini"))));
        // Masking with 0x0777 keeps the user, group and other bits. The file must be readable and
        // writable by its user only.
        QCOMPARE(QFile::permissions(s.file(QStringLiteral("Labels/publish.ini"))) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }

    // A failure in the middle of the database part: nothing of the merge remains.
    void failureInTheMiddleLeavesTheOldDatabase()
    {
        Station s;
        // Two local labels, A (LID 1) and Box (LID 5), with three objects each. A must come
        // through untouched.
        storeLabels(s, {{QStringLiteral("A"), 1}, {QStringLiteral("Box"), 5}}, 3);
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")),
                           {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("new text")),
                            objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("123"))},
                           runtimeSettings(QStringLiteral("Box"))).ok());
        // The disk "fills up" at the second object row, after the label row was
        // updated, the old objects deleted and the first new one written.
        execOn(s.database(), {QStringLiteral("CREATE TRIGGER full AFTER INSERT ON LabelDetails WHEN NEW.oName = 'BarCode' "
                                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")});
        const QStringList before = dumpDatabase(s.database());
        const Status merged = merge(s);
        QVERIFY(!merged.ok());
        QVERIFY2(merged.errorMessage().contains(QStringLiteral("database or disk is full")), qPrintable(merged.errorMessage()));
        // Equal dumps show that the label row update and the deletions were undone along with the
        // failed insert.
        QCOMPARE(dumpDatabase(s.database()), before);
    }

    // Bad input: an unusable published database changes nothing local.
    void damagedPublishedDatabase_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated") << int(Damage::Truncated) << "PublishData.mdb";
        QTest::newRow("not SQLite") << int(Damage::NotSqlite) << "PublishData.mdb";
        QTest::newRow("empty file") << int(Damage::Empty) << "PublishData.mdb";
        QTest::newRow("no LabelDetails table") << int(Damage::NoDetailsTable) << "has no table LabelDetails";
        QTest::newRow("other columns") << int(Damage::OtherColumns) << "the columns of table Labels are not the expected ones";
        QTest::newRow("no label") << int(Damage::NoLabel) << "holds no label";
    }
    void damagedPublishedDatabase()
    {
        QFETCH(int, damage);
        QFETCH(QString, message);
        Station s;
        storeLabels(s, {{QStringLiteral("Box"), 5}}, 2);
        writePicture(s.file(QStringLiteral("Labels/Pictures/logo.png")), Qt::red);
        QList<LabelObjectRecord> objects;
        for (int i = 0; i < 400; ++i) // a file of many pages, so that cutting it loses data
            objects << objectRow(QStringLiteral("Text1"), i % 100, i, QString(200, QLatin1Char('x')));
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")), objects, runtimeSettings(QStringLiteral("Box"))).ok());
        const QString file = publishedDb(s);
        switch (Damage(damage)) {
        case Damage::Truncated: {
            const QByteArray bytes = readFile(file);
            // This confirms the file really is larger than 64 KiB before it is cut.
            QVERIFY(bytes.size() > 65536);
            QVERIFY(writeFile(file, bytes.left(bytes.size() / 2)));
            break;
        }
        // Writes 9,000 bytes (18 bytes repeated 500 times) that are not an SQLite database.
        case Damage::NotSqlite: QVERIFY(writeFile(file, QByteArray("Standard Jet DB\0\0\0", 18).repeated(500))); break;
        case Damage::Empty: QVERIFY(writeFile(file, QByteArray())); break;
        case Damage::NoDetailsTable: execOn(file, {QStringLiteral("DROP TABLE LabelDetails")}); break;
        case Damage::OtherColumns:
            // Renaming a single column of Labels is enough for the column check to refuse the
            // file.
            execOn(file, {QStringLiteral("ALTER TABLE Labels RENAME COLUMN lWidth TO width")});
            break;
        // Both tables remain, but Labels holds no row.
        case Damage::NoLabel: execOn(file, {QStringLiteral("DELETE FROM Labels")}); break;
        }
        expectRefusedMerge(s, message);
    }

    // Bad input: picture names that would leave the pictures folder, a
    // missing Pictures folder, a broken publish.ini.
    void unsoundSetChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("message");
        // Picture names containing .., a slash or a backslash must be refused before any file is
        // copied.
        QTest::newRow("picture name with ..") << "Image1" << "../../System/settings.ini" << "" << "not a plain file name";
        QTest::newRow("picture name with a folder") << "Picture1" << "sub/logo.png" << "" << "not a plain file name";
        QTest::newRow("picture name with a backslash") << "Image1" << "..\\evil.png" << "" << "not a plain file name";
        QTest::newRow("Pictures folder missing") << "Text1" << "text" << "no pictures folder" << "Path not found";
        QTest::newRow("publish.ini of seven lines") << "Text1" << "text" << "seven lines" << "has 7 lines";
        QTest::newRow("publish.ini of binary garbage") << "Text1" << "text" << "garbage" << "publish.ini";
        QTest::newRow("publish.ini with a 1 MB line") << "Text1" << "text" << "long line" << "is longer than";
        QTest::newRow("publish.ini missing") << "Text1" << "text" << "no ini" << "Could not find file";
    }
    void unsoundSetChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, breakage);
        QFETCH(QString, message);
        Station s;
        storeLabels(s, {{QStringLiteral("Box"), 5}}, 2);
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")), {objectRow(kind, 0, 0, value)},
                           runtimeSettings(QStringLiteral("Box"))).ok());
        // fine.png is written after publishSet, so Pictures holds a copyable file. A refused set
        // must not copy even that file.
        writePicture(s.file(QStringLiteral("Publish/Pictures/fine.png")), Qt::blue);
        const QString ini = s.file(QStringLiteral("Publish/publish.ini"));
        if (breakage == QLatin1String("no pictures folder"))
            QVERIFY(QDir(s.file(QStringLiteral("Publish/Pictures"))).removeRecursively());
        else if (breakage == QLatin1String("seven lines"))
            QVERIFY(writeFile(ini, readFile(ini).left(readFile(ini).lastIndexOf("RunTime LabelName:"))));
        else if (breakage == QLatin1String("garbage"))
            QVERIFY(writeFile(ini, QByteArray(2048, '\x07')));
        else if (breakage == QLatin1String("long line"))
            QVERIFY(writeFile(ini, "RunTime connection:-:" + QByteArray(1 << 20, 'x') + "\r\n" + readFile(ini)));
        else if (breakage == QLatin1String("no ini"))
            QVERIFY(QFile::remove(ini));
        expectRefusedMerge(s, message);
    }

    // A file that cannot be copied stops the command before the database.
    void failedPictureCopyStopsBeforeTheDatabase()
    {
        Station s;
        storeLabels(s, {{QStringLiteral("Box"), 5}}, 2);
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("Box")), {}, runtimeSettings(QStringLiteral("Box"))).ok());
        // QFile::link makes a link in Publish/Pictures that points to a missing file, so copying
        // it fails.
        QVERIFY(QFile::link(s.file(QStringLiteral("nowhere/missing.png")), s.file(QStringLiteral("Publish/Pictures/broken.png"))));
        const QStringList before = dumpDatabase(s.database());
        const Status merged = merge(s);
        QVERIFY(!merged.ok());
        QVERIFY2(merged.errorMessage().contains(QStringLiteral("broken.png")), qPrintable(merged.errorMessage()));
        QCOMPARE(dumpDatabase(s.database()), before);
        // publish.ini is not copied either, so a failed picture copy stops the merge before the
        // ini file and the database are touched.
        QVERIFY(!QFileInfo::exists(s.file(QStringLiteral("Labels/publish.ini"))));
    }
};

QTEST_GUILESS_MAIN(MergeTest)
#include "tst_merge.moc"
