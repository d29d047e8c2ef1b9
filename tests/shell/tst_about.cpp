/*
 * Tests the About dialog and the system information window it can open, with a ScriptedPrompter
 * installed so message boxes are recorded, not shown. The dialog's caption, labels and version are
 * checked against the version in the project() call of the top-level CMakeLists.txt.
 * AboutDialog::showFor opens a non-modal, fixed-size dialog that OK, Enter and Escape close and
 * delete. Its System Info button opens a SystemInfoDialog that outlives the About window and lists
 * what SystemInfo::gather collects about the system, Qt, screens, CUPS printers and program files.
 * Visible info windows are top-level, so cleanup deletes them before the next test counts them.
 */
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "shell/SystemInfoDialog.h"
#include "core/ProgramFolder.h"
#include "shell/SystemInfo.h"
#include "shell/AboutDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

using namespace tavrin;

namespace {

// The version given to the project() call of the top-level CMakeLists.txt.
QString projectVersion()
{
    // TAVRIN_SOURCE_DIR is a string literal pasted before the file name at compile time, so this
    // reads the CMakeLists.txt of the source tree. A file that cannot be opened gives an empty
    // version, which captionTitleAndVersion rejects.
    QFile cmake(QStringLiteral(TAVRIN_SOURCE_DIR "/CMakeLists.txt"));
    if (!cmake.open(QIODevice::ReadOnly))
        return {};
    // Allows any spacing around the parenthesis and between the words. It captures only three
    // dot-separated numbers, so any further part or suffix after them is left out. No match also
    // gives an empty string.
    const QRegularExpression project(QStringLiteral(R"(project\s*\(\s*Tavrin\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+))"));
    return project.match(QString::fromUtf8(cmake.readAll())).captured(1);
}

// Finds a QLabel child by its object name and returns its text.
QString labelText(const QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }

// Only visible SystemInfoDialog windows count, so a closed window drops out of the numbers the
// tests compare.
QList<SystemInfoDialog *> sysInfoWindows()
{
    QList<SystemInfoDialog *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *info = qobject_cast<SystemInfoDialog *>(w); info && info->isVisible())
            out << info;
    }
    return out;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrin")); }
    // The prompter is a member kept across tests, so clear() drops the messages recorded by the
    // test before.
    void init() { Prompter::install(&m_prompter); m_prompter.clear(); }
    void cleanup()
    {
        Prompter::install(nullptr);
        // Deletes the info windows a test opened, so the next test starts with none.
        qDeleteAll(sysInfoWindows());
    }

    void captionTitleAndVersion()
    {
        const QString version = projectVersion();
        QVERIFY(!version.isEmpty());
        AboutDialog about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tavrin"));
        QCOMPARE(labelText(about, "lblTitle"), QStringLiteral("Tavrin"));
        QCOMPARE(labelText(about, "lblVersion"), QStringLiteral("Version ") + version);
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->text(), QStringLiteral("&System Info..."));
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
        // Both images must have a pixmap loaded, and both Line1 widgets must exist under these
        // exact names, index in parentheses.
        for (const char *name : {"Image1", "Image2"})
            QVERIFY(!about.findChild<QLabel *>(QLatin1String(name))->pixmap().isNull());
        for (const char *name : {"Line1(0)", "Line1(1)"})
            QVERIFY(about.findChild<QWidget *>(QLatin1String(name)));
    }

    void fixedDialogOfItsOwner()
    {
        QWidget owner;
        owner.show();
        // showFor returns the dialog already shown. Equal minimum and maximum sizes mean the user
        // cannot resize it.
        AboutDialog *about = AboutDialog::showFor(&owner);
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowType(), Qt::Dialog);
        QCOMPARE(about->minimumSize(), about->maximumSize());
    }

    void okEnterAndEscapeClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << "OK";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Escape") << "Escape";
    }
    void okEnterAndEscapeClose()
    {
        QFETCH(QString, how);
        QWidget owner;
        owner.show();
        // The QPointer turns null once the dialog is deleted, which is how the check below tells
        // an unloaded dialog from a hidden one.
        QPointer<AboutDialog> about = AboutDialog::showFor(&owner);
        // Waits for activation so the key click goes to the dialog and not to its owner.
        QVERIFY(QTest::qWaitForWindowActive(about));
        if (how == QLatin1String("OK"))
            QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        else
            QTest::keyClick(about, how == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        // Closed and unloaded.
        QTRY_VERIFY(!about);
    }

    void systemInfoButtonOpensTheInformationWindow()
    {
        test::ProgramFolderFixture folder;
        QWidget owner;
        AboutDialog *about = AboutDialog::showFor(&owner);
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
        // Polls, since the window may appear only after the click has returned.
        QTRY_COMPARE(sysInfoWindows().size(), 1);
        SystemInfoDialog *window = sysInfoWindows().first();
        // A successful gather shows no message such as the unavailable notice.
        QVERIFY(m_prompter.messages().isEmpty());
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lstInfo"));
        QStringList sections;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            sections << list->topLevelItem(i)->text(0);
        QCOMPARE(sections, (QStringList{"System", "Program", "Screens", "Printers", "Files"}));
        // It stays open when the About window closes.
        QPointer<SystemInfoDialog> kept = window;
        about->close();
        // Lets pending events, such as a deferred deletion, run before the info window is checked
        // again.
        QTest::qWait(10);
        QVERIFY(kept && kept->isVisible());
    }

    void copyButtonPutsTheTextOnTheClipboard()
    {
        // The second System entry is added after a Files entry, yet the copied text below puts it
        // under System. Sections keep the order in which they first appeared and entries the order
        // in which they were added. Each section is a bracketed name, then "key: value" lines,
        // with a blank line between sections.
        SystemInfo info;
        info.add(QStringLiteral("System"), QStringLiteral("Kernel"), QStringLiteral("linux 6.1"));
        info.add(QStringLiteral("Files"), QStringLiteral("Settings file"), QStringLiteral("/x/System/settings.ini (12 bytes)"));
        info.add(QStringLiteral("System"), QStringLiteral("Processors"), QStringLiteral("2"));
        SystemInfoDialog window(info);
        window.show();
        // Cleared first, so a stale clipboard text cannot pass the compare.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[System]\nKernel: linux 6.1\nProcessors: 2\n\n[Files]\nSettings file: /x/System/settings.ini (12 bytes)\n"));
    }

    void unavailableOnlyWhenNothingWasGathered()
    {
        AboutDialog about;
        // An empty SystemInfo gives the unavailable message and opens no window. A single entry
        // below is enough to open the window with no message.
        about.showSystemInfo(SystemInfo());
        QCOMPARE(m_prompter.texts(), QStringList{"System Information Is Unavailable At This Time"});
        QVERIFY(sysInfoWindows().isEmpty());

        m_prompter.clear();
        SystemInfo one;
        one.add(QStringLiteral("System"), QStringLiteral("Kernel"), QStringLiteral("linux"));
        about.showSystemInfo(one);
        QVERIFY(m_prompter.messages().isEmpty());
        QCOMPARE(sysInfoWindows().size(), 1);
    }

    void gatheredFacts()
    {
        test::ProgramFolderFixture folder;
        const SystemInfo info = SystemInfo::gather();
        QVERIFY(!info.value(QStringLiteral("System"), QStringLiteral("Operating system")).isEmpty());
        // Only the start is compared, since a version may follow the kernel type; the Qt version
        // line is checked the same way.
        QVERIFY(info.value(QStringLiteral("System"), QStringLiteral("Kernel")).startsWith(QSysInfo::kernelType()));
        QCOMPARE(info.value(QStringLiteral("System"), QStringLiteral("Processors")), QString::number(QThread::idealThreadCount()));
        QVERIFY(info.value(QStringLiteral("Program"), QStringLiteral("Qt version")).startsWith(QString::fromLatin1(qVersion())));
        QVERIFY(info.value(QStringLiteral("Program"), QStringLiteral("SQL drivers")).split(QStringLiteral(", ")).contains(QStringLiteral("QSQLITE")));
        // The test screen: 1920 x 1080 at 96 dpi.
        QVERIFY2(info.value(QStringLiteral("Screens"), QStringLiteral("S1")).startsWith(QStringLiteral("1920 x 1080 pixels, 96 dpi logical")),
                 qPrintable(info.toText()));
        // The program folder is reported as the absolute path of the fixture folder.
        QCOMPARE(info.value(QStringLiteral("Files"), QStringLiteral("Program folder")), QDir(folder.path()).absolutePath());
    }

    void filesWithTheirSizes_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("entry");
        QTest::newRow("settings file") << "System/settings.ini" << "Settings file";
        QTest::newRow("label database") << "Labels/data.mdb" << "Label database";
    }
    void filesWithTheirSizes()
    {
        QFETCH(QString, relative);
        QFETCH(QString, entry);
        test::ProgramFolderFixture folder;
        const QString path = folder.file(relative);
        // Before the file exists the entry is its path followed by " (missing)". After 1234 bytes
        // of 'x' are written it reads " (1234 bytes)".
        QCOMPARE(SystemInfo::gather().value(QStringLiteral("Files"), entry), path + QStringLiteral(" (missing)"));
        folder.write(relative, QByteArray(1234, 'x'));
        QCOMPARE(SystemInfo::gather().value(QStringLiteral("Files"), entry), path + QStringLiteral(" (1234 bytes)"));
    }

    // Printers and their state come from CUPS.
    void printersFromCups()
    {
        // CI_PRINTER names the queue to check. Without it the test is skipped, with the reason
        // taken from TAVRIN_SKIP_CUPS or, if that is unset, the default text.
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        if (queue.isEmpty()) {
            const QString why = qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("CI_PRINTER is not set; run through scripts/test"));
            QSKIP(qPrintable(QStringLiteral("no CUPS test queue: ") + why));
        }
        const SystemInfo info = SystemInfo::gather();
        const QString state = info.value(QStringLiteral("Printers"), queue);
        // The named queue must be idle or printing, and each printer Qt lists must have a
        // non-empty entry of its own.
        QVERIFY2(state.startsWith(QLatin1String("idle")) || state.startsWith(QLatin1String("printing")), qPrintable(info.toText()));
        for (const QPrinterInfo &printer : QPrinterInfo::availablePrinters())
            QVERIFY2(!info.value(QStringLiteral("Printers"), printer.printerName()).isEmpty(), qPrintable(printer.printerName()));
    }

    void noPrintersIsSaid()
    {
        // Runs only where no print queues exist. There the Printers section holds a "(none)" entry
        // whose text mentions CUPS.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("print queues exist here; the empty list cannot be seen");
        QVERIFY(SystemInfo::gather().value(QStringLiteral("Printers"), QStringLiteral("(none)")).contains(QLatin1String("CUPS")));
    }

private:
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
