#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "ProcessRun.h"
#include "shell/Application.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The README's command lines, run as a user types them after scripts/run:
// from the top of a checkout whose build/ holds the two programs (their
// folder is then the program folder, as with scripts/run), in the order the
// README gives them, without a display. A command that names something no
// test machine has (a print queue, a file under /srv, a database server of
// the user's) must fail on exactly that, with status 1, never on its
// options. When the README and the programs drift apart, this test fails.

using namespace tavrin;

namespace {

struct ReadmeCommand {
    int line = 0;
    QString text;
};

QString readme()
{
    QFile file(QStringLiteral(TAVRIN_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isCommand(const QString &text)
{
    return text.startsWith(QLatin1String("build/Tavrin")) || text.startsWith(QLatin1String("cmake --install"));
}

// The lines of the README's indented code blocks that call the built
// programs or install them; a line ending in "\" goes on in the next.
QList<ReadmeCommand> readmeCommands(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<ReadmeCommand> commands;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("    ")) || !isCommand(lines[i].trimmed()))
            continue;
        ReadmeCommand command{i + 1, lines[i].trimmed()};
        while (command.text.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            command.text.chop(1);
            command.text = command.text.trimmed() + QLatin1Char(' ') + lines[++i].trimmed();
        }
        commands << command;
    }
    return commands;
}

// A file a code block shows in its comments, its lines aligned under the
// first one:
//     # boxes.csv:  code,name
//     #             000001,"Smith, ""Jo"""
QByteArray exampleFile(const QString &text, const QString &name)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString head = QStringLiteral("    # %1:").arg(name);
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(head))
            continue;
        const int column = int(lines[i].indexOf(QRegularExpression(QStringLiteral("\\S")), head.size()));
        QByteArray content;
        for (int j = i; j < lines.size() && lines[j].startsWith(QLatin1String("    #")); ++j)
            content += lines[j].mid(column).toUtf8() + '\n';
        return content;
    }
    return {};
}

// What the README's examples name that only a user's site has.
const QStringList kSiteResources{QStringLiteral("Shipping"), QStringLiteral("/srv/jobs.db"), QStringLiteral("db1")};

QStringList siteResourcesIn(const QString &command)
{
    QStringList named;
    for (const QString &resource : kSiteResources) {
        if (command.contains(QStringLiteral("--printer %1").arg(resource)) || command.contains(QStringLiteral("Data Source=%1;").arg(resource))
            || command.contains(QStringLiteral("Data Source=%1\"").arg(resource)))
            named << resource;
    }
    return named;
}

QString argumentAfter(const QString &command, const QString &option)
{
    const QRegularExpression after(QRegularExpression::escape(option) + QStringLiteral("\\s+(\\S+)"));
    return after.match(command).captured(1);
}

QStringList pdfsIn(const QString &folder) { return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

} // namespace

class ReadmeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_checkout;
    QString m_programs; // the checkout's build/: the programs and their program folder
    QString m_destdir;

    // A checkout's build/ as scripts/run leaves it: the two programs (copies,
    // so that their folder is this one) beside the build's other files.
    bool layOutCheckout()
    {
        m_checkout = m_work.filePath(QStringLiteral("checkout"));
        m_programs = m_checkout + QStringLiteral("/build");
        m_destdir = m_work.filePath(QStringLiteral("destdir"));
        if (!QDir().mkpath(m_programs))
            return false;
        const QDir build(QStringLiteral(TAVRIN_BIN_DIR));
        static const QStringList programFolderParts{QStringLiteral("Labels"), QStringLiteral("System"), QStringLiteral("Publish"),
                                                    QStringLiteral("Output"), QStringLiteral("defaultPic.gif")};
        for (const QString &entry : build.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (programFolderParts.contains(entry))
                continue;
            const QString target = QDir(m_programs).filePath(entry);
            const bool program = entry == QLatin1String("Tavrin") || entry == QLatin1String("Tavrin_rt");
            if (!(program ? QFile::copy(build.filePath(entry), target) : QFile::link(build.filePath(entry), target)))
                return false;
        }
        return true;
    }

    // What the README's steps before the commands leave in the program
    // folder: the label "First" made in the designer, the labels and data
    // files the export examples use (boxes.csv as the README shows it).
    void prepareWhatTheCommandsUse(const QString &text)
    {
        qputenv("TAVRIN_HOME", QFile::encodeName(m_programs));
        prepareProgramFolder();
        LabelObjectRecord firstText = test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("My first label"), 10, 7, 45, 6);
        LabelObjectRecord firstBarcode = test::objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("FIRST-1"), 10, 15, 45, 11);
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("First"), ScaleMode::Millimetres, 60, 30), {firstText, firstBarcode}) > 0);

        LabelObjectRecord name = test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("NAME"), 10, 6, 45, 6);
        name.oDataField = QStringLiteral("name");
        LabelObjectRecord code = test::objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("CODE"), 10, 14, 45, 11);
        code.oDataField = QStringLiteral("code");
        // Bound to a table's due records as well (--where-flag).
        LabelRecord box = test::labelRecord(QStringLiteral("Box 10"), ScaleMode::Millimetres, 60, 30);
        box.hasFlagFields = true;
        box.prnFlag = QStringLiteral("flag");
        box.prnExecute = QStringLiteral("P");
        box.prnCompleted = QStringLiteral("D");
        box.prnLabelName = QStringLiteral("labelname");
        QVERIFY(test::storeLabel(box, {name, code}) > 0);

        LabelRecord address = test::labelRecord(QStringLiteral("Address"), ScaleMode::Millimetres, 63.5, 38.1);
        address.lSheet = QStringLiteral(R"({"columns":3,"label":[63.5,38.1],"margins":[7.21,15.15],"page":[210,297],"pitch":[66.04,38.1],"rows":7})");
        QVERIFY(test::storeLabel(address, {name}) > 0);
        qunsetenv("TAVRIN_HOME");

        const QByteArray boxes = exampleFile(text, QStringLiteral("boxes.csv"));
        QVERIFY2(boxes.startsWith("code,name\n"), boxes.constData());
        const QList<std::pair<QString, QByteArray>> files{{QStringLiteral("boxes.csv"), boxes},
                                                          {QStringLiteral("boxes.tsv"), "code\tname\n000001\tJo\n"},
                                                          {QStringLiteral("people.csv"), "name\nAda\nGrace\n"}};
        for (const auto &[file, content] : files) {
            QFile f(QDir(m_checkout).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }

    // A user's shell after scripts/run: no display, no session folder, the
    // program folder chosen by the programs themselves. DESTDIR keeps an
    // install inside the test's folder.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"TAVRIN_HOME", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DESTDIR"), m_destdir);
        return env;
    }

    void checkInstall(const QString &command)
    {
        const QString prefix = argumentAfter(command, QStringLiteral("--prefix"));
        QVERIFY(!prefix.isEmpty());
        const QString root = m_destdir + prefix;
        QVERIFY(QFileInfo(root + QStringLiteral("/bin/Tavrin")).isExecutable());
        QFile unit(root + QStringLiteral("/lib/systemd/system/tavrin-rt@.service"));
        QVERIFY2(unit.open(QIODevice::ReadOnly), qPrintable(unit.fileName()));
        // The service starts the program this install put in place.
        QVERIFY2(QString::fromUtf8(unit.readAll()).contains(QStringLiteral("\nExecStart=%1/bin/Tavrin_rt\n").arg(prefix)), qPrintable(command));
    }

private Q_SLOTS:
    void commandsWorkAsWritten()
    {
        const QString text = readme();
        const QList<ReadmeCommand> commands = readmeCommands(text);
        // The first-label steps, the export examples and the install.
        QVERIFY2(commands.size() >= 5, qPrintable(QString::number(commands.size())));
        QVERIFY(m_work.isValid());
        QVERIFY(layOutCheckout());
        prepareWhatTheCommandsUse(text);
        if (QTest::currentTestFailed())
            return;

        for (const ReadmeCommand &command : commands) {
            const QString where = QStringLiteral("README.md:%1: %2").arg(command.line).arg(command.text);
            const QStringList outputBefore = pdfsIn(m_programs + QStringLiteral("/Output"));
            const test::ProcessRun run = [&] {
                QProcess shell;
                shell.setWorkingDirectory(m_checkout);
                shell.setProcessEnvironment(userEnvironment());
                shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command.text});
                test::ProcessRun result;
                if (!shell.waitForFinished(180000))
                    return result;
                result.status = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
                result.out = QString::fromLocal8Bit(shell.readAllStandardOutput());
                result.err = QString::fromLocal8Bit(shell.readAllStandardError());
                return result;
            }();
            const QString output = where + QStringLiteral("\n") + run.out + run.err;
            const QStringList site = siteResourcesIn(command.text);
            QVERIFY2(test::qtWarningLines(run.err).isEmpty(), qPrintable(output));

            if (!site.isEmpty()) {
                QVERIFY2(run.status == 1, qPrintable(output));
                QVERIFY2(std::any_of(site.begin(), site.end(), [&](const QString &r) { return run.err.contains(r); }), qPrintable(output));
                continue;
            }
            QVERIFY2(run.status == 0, qPrintable(output));
            if (command.text.startsWith(QLatin1String("cmake --install"))) {
                checkInstall(command.text);
            } else if (const QString out = argumentAfter(command.text, QStringLiteral("--out")); !out.isEmpty()) {
                QFile pdf(QDir(m_checkout).filePath(out));
                QVERIFY2(pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-", qPrintable(output));
                QVERIFY2(run.err.contains(QStringLiteral("written to %1").arg(out)), qPrintable(output));
            } else if (!command.text.contains(QLatin1String(" --"))) {
                // A stored label printed by name goes to the built-in PDF printer.
                QCOMPARE(pdfsIn(m_programs + QStringLiteral("/Output")).size(), outputBefore.size() + 1);
            }
        }
    }

    // The example file is read the way a user would copy it.
    void exampleFilesAreTakenFromTheCodeBlock()
    {
        const QString text = QStringLiteral("Intro\n\n    # rows.csv:  a,b\n    #            1,\"x\n    #            y\"\n    build/Tavrin --x\n");
        QCOMPARE(exampleFile(text, QStringLiteral("rows.csv")), QByteArray("a,b\n1,\"x\ny\"\n"));
        const QList<ReadmeCommand> commands = readmeCommands(QStringLiteral("    build/Tavrin a \\\n      b\n   build/Tavrin not code\n"));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.first().text, QStringLiteral("build/Tavrin a b"));
        QCOMPARE(commands.first().line, 1);
    }
};

QTEST_GUILESS_MAIN(ReadmeTest)
#include "tst_readme.moc"
