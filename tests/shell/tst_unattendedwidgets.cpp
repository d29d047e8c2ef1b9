// Unattended work as processes: a command-line print and the runtime
// edition make no main window, no panel and no design surface. The
// programs list every widget they made as they end (TAVRIN_WIDGET_CENSUS);
// the only one allowed is the station's tray menu.

#include "LabelFixtures.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "shell/Application.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>

using namespace tavrin;

namespace {

// The widgets a program reported it made, in the order made.
QStringList widgetsMade(const QString &err)
{
    // MultilineOption lets ^ and $ match at each line of the standard error. Group 1 is the
    // widget's description, and the order in which lines appear is kept.
    static const QRegularExpression line(QStringLiteral("^widget made: (.*)$"), QRegularExpression::MultilineOption);
    QStringList names;
    for (QRegularExpressionMatchIterator it = line.globalMatch(err); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// Names of the PDF files now in the program folder's output directory.
QStringList outputPdfs() { return QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

} // namespace

class UnattendedWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unattendedWorkMakesNoWidgets_data()
    {
        QTest::addColumn<bool>("runtimeEdition");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<int>("pdfs");
        const QStringList none;
        const QStringList trayMenu{QStringLiteral("QMenu mnuSys")};
        // An argument names the label to print, and two words make up "Second Label". Each label
        // argument yields one PDF, and the runtime edition with no argument prints nothing.
        QTest::newRow("command-line print") << false << QStringList{"First"} << none << 1;
        QTest::newRow("command-line print, two words") << false << QStringList{"Second", "Label"} << none << 1;
        QTest::newRow("runtime edition") << true << QStringList{} << trayMenu << 0;
        QTest::newRow("runtime edition printing a label") << true << QStringList{"First"} << trayMenu << 1;
    }
    void unattendedWorkMakesNoWidgets()
    {
        QFETCH(bool, runtimeEdition);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, allowed);
        QFETCH(int, pdfs);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // Both labels are stored so every row's argument finds its label.
        for (const QString &name : {QStringLiteral("First"), QStringLiteral("Second Label")}) {
            QVERIFY(test::storeLabel(test::labelRecord(name, ScaleMode::Millimetres, 60, 30),
                                     {test::objectRow(QStringLiteral("Text1"), 0, 0, name, 8, 8, 45, 5)})
                    > 0);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        env.insert(QStringLiteral("TAVRIN_WIDGET_CENSUS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
        // The program must end within 30 seconds with status 0; its standard error is shown on
        // failure.
        const test::ProcessRun run = test::runProcess(test::programPath(runtimeEdition), arguments, env, 30000);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Compared as an ordered list, so any widget beyond the allowed ones fails the row.
        QCOMPARE(widgetsMade(run.err), allowed);
        QCOMPARE(outputPdfs().size(), pdfs);
    }

    // The census sees a window where one is made: the designer in runtime
    // mode shows its window and its panels.
    void theCensusSeesTheDesignerWindow()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        env.insert(QStringLiteral("TAVRIN_WIDGET_CENSUS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
        // The designer binary started with "-r" must still report its main window and database
        // panel, matched by prefix. The failure message lists at most the first 20 widgets made.
        const test::ProcessRun run = test::runProcess(test::programPath(false), {QStringLiteral("-r")}, env, 30000);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QStringList made = widgetsMade(run.err);
        for (const char *expected : {"tavrin::MainWindow frmToolbox", "tavrin::DatabasePanel"}) {
            const bool found = std::any_of(made.begin(), made.end(), [&](const QString &name) { return name.startsWith(QLatin1String(expected)); });
            QVERIFY2(found, qPrintable(QStringLiteral("%1 not among %2").arg(QLatin1String(expected), made.mid(0, 20).join(", "))));
        }
    }
};

QTEST_GUILESS_MAIN(UnattendedWidgetsTest)
#include "tst_unattendedwidgets.moc"
