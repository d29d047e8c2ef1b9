// Importing label sheet templates from the command line into the user's own
// sheet list, and that list offered beside the installed one.

#include "ProcessRun.h"
#include "TestSupport.h"
#include "label/SheetCatalogue.h"

#include <QtTest>

using namespace tavrin;

namespace {

// There are three templates. The first is rectangular and uses an installed product's name with
// six rows. The second is a new rectangular sheet. The third is round. Importing them should give
// 2 imported and 1 skipped as not rectangular.
const QByteArray kTemplates =
    "<?xml version=\"1.0\"?><Glabels-templates>"
    "<Template brand=\"Avery\" part=\"L7160\" size=\"A4\" _description=\"Mine now\">"
    "<Label-rectangle id=\"0\" width=\"63.5mm\" height=\"38.1mm\">"
    "<Layout nx=\"3\" ny=\"6\" x0=\"7.21mm\" y0=\"15.15mm\" dx=\"66.04mm\" dy=\"38.1mm\"/></Label-rectangle></Template>"
    "<Template brand=\"Shop\" part=\"S1\" size=\"A4\">"
    "<Label-rectangle id=\"0\" width=\"100mm\" height=\"50mm\">"
    "<Layout nx=\"2\" ny=\"5\" x0=\"5mm\" y0=\"10mm\" dx=\"100mm\" dy=\"55mm\"/></Label-rectangle></Template>"
    "<Template brand=\"Shop\" part=\"Round\" size=\"A4\"><Label-round id=\"0\" radius=\"10mm\">"
    "<Layout nx=\"2\" ny=\"2\" x0=\"5mm\" y0=\"5mm\" dx=\"30mm\" dy=\"30mm\"/></Label-round></Template>"
    "</Glabels-templates>";

// TAVRIN_HOME points the program at the fixture's folder, so the user's own sheet list is written
// there and not in the real one.
QProcessEnvironment environmentFor(const test::ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    return env;
}

} // namespace

class SheetImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program is run with --import-sheets and the template file; its report of what was
    // imported and skipped goes to standard error.
    void importFromTheCommandLine()
    {
        test::ProgramFolderFixture folder;
        folder.write(QStringLiteral("in/shop-templates.xml"), kTemplates);
        const test::ProcessRun run = test::runProcess(test::programPath(false),
                                                      {QStringLiteral("--import-sheets"), folder.file(QStringLiteral("in/shop-templates.xml"))},
                                                      environmentFor(folder));
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QLatin1String("imported 2 sheets")) && run.err.contains(QLatin1String("skipped 1 template: 1 not rectangular")),
                 qPrintable(run.err));

        // The own list is offered after the installed one, and its sheet of
        // an installed product's name takes that one's place.
        const QString installedList = QStringLiteral(TAVRIN_SOURCE_DIR "/data/sheets.json");
        // Two sheets were imported, but the one named after Avery L7160 replaces the installed
        // entry. So the combined list has exactly one extra sheet, Shop S1, at its end.
        const SheetCatalogue::Available available = SheetCatalogue::available(installedList);
        QVERIFY2(available.problems.isEmpty(), qPrintable(available.problems.join(QLatin1Char('\n'))));
        const Result<SheetCatalogue> installed = SheetCatalogue::load(installedList);
        QVERIFY(installed);
        QCOMPARE(available.sheets.size(), installed->sheets().size() + 1);
        QCOMPARE(available.sheets.last().product, QStringLiteral("Shop S1"));
        const auto l7160 = std::find_if(available.sheets.cbegin(), available.sheets.cend(),
                                        [](const SheetLayout &s) { return s.product == QLatin1String("Avery L7160"); });
        QVERIFY(l7160 != available.sheets.cend());
        // The replaced entry carries the imported values: six rows from ny and the template's own
        // description.
        QCOMPARE(l7160->rows, 6);
        QCOMPARE(l7160->description, QStringLiteral("Mine now"));
    }

    // A missing file argument ends with status 2, and a file that cannot be read ends with status
    // 1, naming the file.
    void failuresEndWithTheirStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList{"--import-sheets"} << 2 << "needs the template files";
        QTest::newRow("missing file") << QStringList{"--import-sheets", "/nonexistent/t.xml"} << 1 << "/nonexistent/t.xml";
    }
    void failuresEndWithTheirStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        test::ProgramFolderFixture folder;
        const test::ProcessRun run = test::runProcess(test::programPath(false), arguments, environmentFor(folder));
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Neither failure leaves a user sheet list in the program folder.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("sheets.json"))));
    }
};

QTEST_MAIN(SheetImportTest)
#include "tst_sheetimport.moc"
