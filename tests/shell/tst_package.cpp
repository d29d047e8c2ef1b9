/*
 * Builds the package once with cpack, unpacks it with dpkg-deb into a temporary root, then
 * examines the result. The checks cover the file list, control fields, running the installed
 * programs, man pages, the systemd unit, and the verdicts of systemd-analyze, lintian, nm and
 * desktop-file-validate. initTestCase must succeed first, because every test reads m_deb or paths
 * under m_root. A test whose tool is missing skips itself; missing cpack or dpkg-deb skips them
 * all. External commands run through runProcess, whose ProcessRun result carries status, out and
 * err.
 */
#include "ProcessRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package made by cpack from the build folder: what it installs,
// the dependencies dpkg-shlibdeps found, and that its programs run as
// installed, without the build folder.
using tavrin::test::ProcessRun;
using tavrin::test::runProcess;

class PackageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Path of the single .deb file that cpack produced.
    QString m_deb;
    // Folder the package is extracted into; below it, the layout mirrors the installed system
    // without the leading slash.
    QString m_root;

    // Maps a path such as usr/bin/Tavrin_rt, written without a leading slash, to its extracted
    // copy.
    QString installed(const QString &relative) const { return QDir(m_root).filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test of the class, since none can run without the
        // package.
        if (QStandardPaths::findExecutable(QStringLiteral("cpack")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("cpack or dpkg-deb is not installed");
        QVERIFY(m_work.isValid());
        const QString out = m_work.filePath(QStringLiteral("out"));
        // cpack reads CPackConfig.cmake from the build folder and writes into out; up to two
        // minutes are allowed.
        const ProcessRun cpack = runProcess(QStringLiteral("cpack"),
                                            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out, QStringLiteral("--config"),
                                             QDir(QStringLiteral(TAVRIN_BIN_DIR)).filePath(QStringLiteral("CPackConfig.cmake"))},
                                            QProcessEnvironment::systemEnvironment(), 120000);
        QVERIFY2(cpack.status == 0, qPrintable(cpack.out + cpack.err));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one .deb is expected; any other count would leave m_deb ambiguous.
        QCOMPARE(debs.size(), 1);
        m_deb = QDir(out).filePath(debs.first());
        m_root = m_work.filePath(QStringLiteral("root"));
        // -x extracts only the files, without running maintainer scripts or needing root.
        const ProcessRun unpack = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpack.status == 0, qPrintable(unpack.err));
    }

    void installsExactlyTheProgramFiles()
    {
        // The list must match exactly: an extra file in the package fails the test as surely as a
        // missing one.
        QStringList expected = {
            QStringLiteral("usr/bin/Tavrin"),
            QStringLiteral("usr/bin/Tavrin_rt"),
            QStringLiteral("usr/share/man/man1/Tavrin.1.gz"),
            QStringLiteral("usr/share/man/man1/Tavrin_rt.1.gz"),
            QStringLiteral("usr/share/doc/tavrin/copyright"),
            QStringLiteral("usr/share/doc/tavrin/changelog.gz"),
            QStringLiteral("usr/lib/systemd/system/tavrin-rt@.service"),
            QStringLiteral("usr/share/applications/tavrin.desktop"),
            QStringLiteral("usr/share/applications/tavrin_rt.desktop"),
            QStringLiteral("usr/share/icons/hicolor/scalable/apps/tavrin.svg"),
            QStringLiteral("usr/share/tavrin/sheets.json"),
        };
        // One PNG per hicolor size; for example, 48 gives
        // usr/share/icons/hicolor/48x48/apps/tavrin.png.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/tavrin.png").arg(size);
        QStringList found;
        // System and Hidden also count dotfiles and special files, so none escapes the comparison;
        // directories are not listed.
        QDirIterator it(m_root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(m_root).relativeFilePath(it.next());
        // Both lists are sorted so the iterator's order does not matter.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    void dependenciesComeFromTheLinkedLibraries()
    {
        // dpkg-deb -f prints a single control field. Substring checks ignore any version
        // constraints in it.
        const ProcessRun depends = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        QCOMPARE(depends.status, 0);
        for (const char *package : {"libqt6widgets6", "libqt6sql6", "libcups2", "libsystemd0"})
            QVERIFY2(depends.out.contains(QLatin1String(package)),
                     qPrintable(QStringLiteral("%1 missing from: %2").arg(QLatin1String(package), depends.out)));
        // Loaded at run time, so named by hand.
        QVERIFY2(depends.out.contains(QLatin1String("libqt6sql6-sqlite")), qPrintable(depends.out));
        // The drivers that connection strings name: recommended.
        const ProcessRun recommends = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Recommends")});
        // Recommends lists optional database drivers; each must appear in the field's text.
        for (const char *package : {"libqt6sql6-psql", "libqt6sql6-odbc", "odbc-postgresql", "libsqliteodbc"})
            QVERIFY2(recommends.out.contains(QLatin1String(package)), qPrintable(recommends.out));
    }

    void packagedProgramsRun_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("designer") << QStringLiteral("Tavrin");
        QTest::newRow("runtime") << QStringLiteral("Tavrin_rt");
    }
    void packagedProgramsRun()
    {
        QFETCH(QString, program);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so the installed program cannot pick up libraries from the build folder and must
        // resolve them as installed.
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        const QString path = installed(QStringLiteral("usr/bin/") + program);
        QVERIFY(QFileInfo(path).isExecutable());
        const ProcessRun version = runProcess(path, {QStringLiteral("--version")}, env, 10000);
        QCOMPARE(version.status, 0);
        // With major 1, minor 2 and patch 3, the first line must read "Tavrin_rt 1.2.3" followed
        // by a newline.
        QVERIFY2(version.out.startsWith(QStringLiteral("%1 %2.%3.%4\n")
                                            .arg(program)
                                            .arg(TAVRIN_VERSION_MAJOR)
                                            .arg(TAVRIN_VERSION_MINOR)
                                            .arg(TAVRIN_VERSION_PATCH)),
                 qPrintable(version.out));
    }

    // Each man page renders without warnings and names every option its
    // program's --help names.
    void manPagesDescribeTheOptions_data() { packagedProgramsRun_data(); }
    // The man page test has three stages: the shipped page must equal the source page, groff must
    // render it without warnings, and every option found in --help output must appear in the
    // rendered text.
    void manPagesDescribeTheOptions()
    {
        QFETCH(QString, program);
        if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
            QSKIP("groff is not installed");
        // Installed compressed, as the source page.
        const ProcessRun unpacked = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program))});
        QCOMPARE(unpacked.status, 0);
        const QString page = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/man/%1.1").arg(program);
        QFile source(page);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // A byte-for-byte match means that rendering the source page also checks what is shipped.
        QCOMPARE(unpacked.out, QString::fromUtf8(source.readAll()));
        // -ww turns on all warnings, so any warning lands in err; -P-c, -P-b and -P-u turn off
        // colour, bold and underline, leaving plain text to search.
        const ProcessRun rendered = runProcess(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                                                           QStringLiteral("-P-c"), QStringLiteral("-P-b"), QStringLiteral("-P-u"), page});
        QCOMPARE(rendered.status, 0);
        QVERIFY2(rendered.err.isEmpty(), qPrintable(rendered.err));
        QVERIFY(rendered.out.contains(program));
        const ProcessRun help = runProcess(installed(QStringLiteral("usr/bin/") + program), {QStringLiteral("--help")}, QProcessEnvironment::systemEnvironment(), 10000);
        QCOMPARE(help.status, 0);
        // Options are the words at the start of an indented help line.
        static const QRegularExpression option(QStringLiteral("^\\s+(-{1,2}[a-z][a-z-]*)"), QRegularExpression::MultilineOption);
        QStringList options;
        for (auto it = option.globalMatch(help.out); it.hasNext();)
            options << it.next().captured(1);
        // Finding --help also proves that the pattern fits the help layout; otherwise an empty
        // list would pass trivially.
        QVERIFY2(options.contains(QStringLiteral("--help")), qPrintable(help.out));
        // groff may set hyphens as U+2010 and minus signs as U+2212 in UTF-8 output; both are
        // mapped back to ASCII hyphens so option names can be found.
        const QString text = QString(rendered.out).replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
        for (const QString &name : options)
            QVERIFY2(text.contains(name), qPrintable(QStringLiteral("%1 is not in the man page of %2").arg(name, program)));
    }

    // The unit starts the packaged runtime program and waits for its readiness.
    void serviceUnitStartsThePackagedProgram()
    {
        QFile unit(installed(QStringLiteral("usr/lib/systemd/system/tavrin-rt@.service")));
        QVERIFY(unit.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(unit.readAll());
        // Only the first ExecStart line counts, and its program path is absolute: mid(1) turns
        // /usr/bin/Tavrin_rt into usr/bin/Tavrin_rt under m_root.
        static const QRegularExpression exec(QStringLiteral("^ExecStart=(\\S+)"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = exec.match(text);
        QVERIFY(match.hasMatch());
        // The directives after this check only need to appear as substrings. The trailing newline
        // after the address families makes that one exact, so a line listing a further family
        // fails.
        QVERIFY2(QFileInfo(installed(match.captured(1).mid(1))).isExecutable(), qPrintable(match.captured(1)));
        // It reaches its database and CUPS over the network and local sockets.
        for (const char *line : {"Type=notify", "NotifyAccess=main", "Environment=TAVRIN_HOME=/var/lib/tavrin/%i",
                                 "StateDirectory=tavrin/%i", "Restart=always", "WatchdogSec=",
                                 "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
    }

    // systemd's own rating of the unit's sandbox (0 safest, 10 unsafe).
    void serviceIsSandboxed()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
            QSKIP("systemd-analyze is not installed");
        // --offline=true rates the unit file on its own, without a running systemd.
        const ProcessRun security = runProcess(QStringLiteral("systemd-analyze"),
                                               {QStringLiteral("security"), QStringLiteral("--offline=true"), QStringLiteral("--no-pager"),
                                                installed(QStringLiteral("usr/lib/systemd/system/tavrin-rt@.service"))});
        // Takes the overall number from the report; for example, "Overall exposure level for
        // tavrin-rt@.service: 2.1" gives 2.1, and 3.0 is the highest accepted.
        static const QRegularExpression overall(QStringLiteral("Overall exposure level for \\S+: (\\d+\\.\\d+)"));
        const QRegularExpressionMatch match = overall.match(security.out);
        QVERIFY2(match.hasMatch(), qPrintable(security.out + security.err));
        // Printed so that the current level appears in the log even when the test passes.
        qInfo("service exposure level: %s", qPrintable(match.captured(1)));
        QVERIFY2(match.captured(1).toDouble() <= 3.0, qPrintable(security.out));
    }

    // Debian's package checker and the desktop entry validator find nothing
    // to complain about.
    void lintianFindsNoErrorOrWarning()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed");
        // --fail-on makes errors and warnings produce a nonzero status; up to four minutes are
        // allowed.
        const ProcessRun lintian = runProcess(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_deb},
                                              QProcessEnvironment::systemEnvironment(), 240000);
        // The output is also scanned for lines tagged E: or W:, so a complaint fails the test even
        // with status 0.
        static const QRegularExpression complaint(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
        QVERIFY2(lintian.status == 0 && !complaint.match(lintian.out).hasMatch(), qPrintable(lintian.out + lintian.err));
    }

    // The programs are built hardened: read-only relocations bound at start,
    // position-independent, and the C library's buffer calls fortified.
    // lintian reports a lack of the first ones only as information, so its
    // tags are asked for by name. Its fortify tag cannot tell: it ignores
    // memcpy, memmove and memset (too many false alarms) and counts a read
    // whose size the compiler has already checked as unfortified; so the
    // programs must call the checked variants (__memcpy_chk, ...) instead.
    void programsAreHardened()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("nm")).isEmpty())
            QSKIP("lintian or nm (binutils) is not installed");
        // --display-level >=pedantic also shows information tags, and --tags restricts output to
        // the three hardening tags, so any output at all means one of them fired.
        const ProcessRun lintian =
            runProcess(QStringLiteral("lintian"),
                       {QStringLiteral("--display-level"), QStringLiteral(">=pedantic"), QStringLiteral("--tags"),
                        QStringLiteral("hardening-no-relro,hardening-no-bindnow,hardening-no-pie"), m_deb},
                       QProcessEnvironment::systemEnvironment(), 240000);
        QVERIFY2(lintian.status == 0 && lintian.out.trimmed().isEmpty(), qPrintable(lintian.out + lintian.err));
        // TAVRIN_FORTIFIED comes from the build. When it is false, only the fortify check is
        // skipped; the lintian check above has already run.
        if (!TAVRIN_FORTIFIED)
            QSKIP("a sanitizer or unoptimised build is not fortified");
        // Matches an undefined dynamic symbol line from nm such as "U __memcpy_chk@" followed by
        // its version; one such import per program is enough.
        static const QRegularExpression checkedCall(QStringLiteral("^\\s*U __\\w+_chk@"), QRegularExpression::MultilineOption);
        for (const char *program : {"usr/bin/Tavrin", "usr/bin/Tavrin_rt"}) {
            const ProcessRun symbols =
                runProcess(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--undefined-only"), installed(QLatin1String(program))});
            QCOMPARE(symbols.status, 0);
            QVERIFY2(checkedCall.match(symbols.out).hasMatch(), program);
        }
    }

    void desktopEntriesAreValid_data() { packagedProgramsRun_data(); }
    void desktopEntriesAreValid()
    {
        QFETCH(QString, program);
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate is not installed");
        const ProcessRun validate = runProcess(QStringLiteral("desktop-file-validate"),
                                               {installed(QStringLiteral("usr/share/applications/%1.desktop").arg(program.toLower()))});
        // The validator must print nothing at all, so hints fail the test too, not only errors.
        QVERIFY2(validate.status == 0 && validate.out.isEmpty() && validate.err.isEmpty(), qPrintable(validate.out + validate.err));
    }
};

// Only a QCoreApplication is needed: everything examined runs in child processes.
QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
