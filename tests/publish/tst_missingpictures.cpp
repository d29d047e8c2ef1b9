/*
 * Checks that taking over a published set whose label names a picture absent from the set still
 * succeeds, once by merging and once by replacing, chosen by the data row. The station's published
 * logo.png is deleted and an extra picture added before the call, and standard error is captured
 * around it. The test then checks the status, one log line naming logo.png, the resulting label
 * names, the taken-over label's object rows, which pictures reach Labels/Pictures, and that the
 * stored runtime settings equal those of the "New" set.
 */
#include "PublishFixtures.h"
#include "StderrCapture.h"
#include "publish/PublishedSetCommands.h"

#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

// A published set that lacks a picture its label names is taken over
// without it, by merging and by replacing alike: the label, the other
// pictures and the runtime settings arrive, and one log line names the
// missing picture.
class MissingPicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takenOverWithoutIt_data()
    {
        // Each row runs the same body; the bool picks mergePublishedSetAndSettings when true and
        // replaceWithPublishedSet when false.
        QTest::addColumn<bool>("merge");
        QTest::newRow("merge") << true;
        QTest::newRow("replace") << false;
    }
    void takenOverWithoutIt()
    {
        QFETCH(bool, merge);
        TakeOverStation s;
        // Deleting logo.png from the set is what makes the picture missing; QVERIFY also fails the
        // test early if the fixture did not provide that file.
        QVERIFY(QFile::remove(s.file(QStringLiteral("Publish/Pictures/logo.png"))));
        // A picture that is present must still be copied over, so its arrival shows that the
        // missing one did not stop the copy.
        writePicture(s.file(QStringLiteral("Publish/Pictures/extra.png")), Qt::yellow);
        LabelDatabase local(s.database());
        const SettingsStore store;
        StderrCapture log;
        const Status done = merge ? mergePublishedSetAndSettings(s.file(QStringLiteral("Publish")), s.file(QStringLiteral("Labels")), local, store)
                                  : replaceWithPublishedSet(s.file(QStringLiteral("Publish")), s.file(QStringLiteral("Labels")), local, store);
        // The local handle is closed before the station's database is opened again below through
        // s.labelNames() and a new LabelDatabase.
        local.close();
        // Only lines that mention logo.png are kept, so other output on standard error does not
        // change the count of one.
        const QStringList lines = log.finish().split(QLatin1Char('\n')).filter(QStringLiteral("logo.png"));
        QVERIFY2(done.ok(), qPrintable(done.errorMessage()));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral("The picture \"logo.png\" of the published label \"New\" is missing from the set; "
                                                  "the label is taken over without it.")),
                 qPrintable(lines[0]));
        // Merging keeps the existing "Old" label next to "New"; replacing leaves "New" alone.
        QCOMPARE(s.labelNames(), merge ? (QStringList{"Old", "New"}) : QStringList{"New"});
        LabelDatabase db(s.database());
        const Result<std::optional<LabelRecord>> label = db.findLabel(QStringLiteral("New"));
        QVERIFY(label.ok() && label->has_value());
        QCOMPARE(db.objects((*label)->LID)->size(), 2);
        db.close();
        const QStringList pictures = QDir(s.file(QStringLiteral("Labels/Pictures"))).entryList(QDir::Files);
        QVERIFY2(pictures.contains(QStringLiteral("extra.png")) && !pictures.contains(QStringLiteral("logo.png")), qPrintable(pictures.join(',')));
        // The settings read back from the store must equal the runtime settings built for "New",
        // so they are taken over even though a picture was missing.
        QCOMPARE(settingValues(RuntimeSettings::load(store)), settingValues(runtimeSettings(QStringLiteral("New"))));
    }
};

// QTEST_GUILESS_MAIN runs the test with a QCoreApplication, so no GUI is created.
QTEST_GUILESS_MAIN(MissingPicturesTest)
#include "tst_missingpictures.moc"
