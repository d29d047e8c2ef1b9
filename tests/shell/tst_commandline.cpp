/*
 * Checks how CommandLine reads the program's arguments, using data-driven Qt tests. Each _data
 * slot fills rows of arguments and expected results. The matching slot then fetches one row,
 * builds a CommandLine with fromArguments and compares its form, runtime-load count, label name,
 * resolution, problem text or unknown option. Other slots build a CommandLine from one string and
 * check help, version and the published-set commands, and that the usage text lists those
 * commands. Rows are independent, so a new case needs only a new newRow line with its values in
 * column order.
 */
#include "shell/CommandLine.h"

#include <QtTest>

using namespace tavrin;

class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data()
    {
        // The columns must follow the order of the << values in every newRow below and the QFETCH
        // names in forms().
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("runtimeLoads");
        QTest::addColumn<QString>("labelName");
        // Forms are kept as plain ints in the table, and forms() converts cl.form() to int the
        // same way before comparing.
        const int empty = int(CommandLine::Form::Empty), options = int(CommandLine::Form::Options),
                  name = int(CommandLine::Form::LabelName);
        // No arguments at all give the Empty form, no runtime loads and an empty name.
        QTest::newRow("empty") << QStringList{} << empty << 0 << "";
        QTest::newRow("-r") << QStringList{"-r"} << options << 1 << "";
        // Each letter r counts once, so "-rr" means two runtime loads.
        QTest::newRow("-rr loads twice") << QStringList{"-rr"} << options << 2 << "";
        // An unknown letter still makes the Options form but adds no load; whether it is reported
        // depends on the edition, see unknownRuntimeOptions.
        QTest::newRow("-x ignored letter") << QStringList{"-x"} << options << 0 << "";
        QTest::newRow("lone dash") << QStringList{"-"} << options << 0 << "";
        // Letter matching is case-sensitive: "-R" adds no load.
        QTest::newRow("upper R is not r") << QStringList{"-R"} << options << 0 << "";
        QTest::newRow("one word") << QStringList{"Box10"} << name << 0 << "Box10";
        // Separate arguments are joined with one space: {"My", "Label"} gives "My Label".
        QTest::newRow("two words joined") << QStringList{"My", "Label"} << name << 0 << "My Label";
        QTest::newRow("quoted argument keeps inner blanks")
            << QStringList{"My  Label"} << name << 0 << "My  Label";
        QTest::newRow("quote characters are part of the name")
            << QStringList{"\"My", "Label\""} << name << 0 << "\"My Label\"";
        QTest::newRow("single quote") << QStringList{"O'Brien"} << name << 0 << "O'Brien";
        // Only the first argument decides the form: after "A" the word "-r" is part of the name
        // and loads nothing.
        QTest::newRow("dash later is a name") << QStringList{"A", "-r"} << name << 0 << "A -r";
    }
    void forms()
    {
        QFETCH(QStringList, args);
        QFETCH(int, form);
        QFETCH(int, runtimeLoads);
        QFETCH(QString, labelName);
        const CommandLine cl = CommandLine::fromArguments(args);
        QCOMPARE(int(cl.form()), form);
        QCOMPARE(cl.runtimeOptionCount(), runtimeLoads);
        QCOMPARE(cl.labelName(), labelName);
        // isEmpty follows whether any argument was given, whatever the form.
        QCOMPARE(cl.isEmpty(), args.isEmpty());
    }

    void helpAndVersionAreNotLabelNames()
    {
        // The string constructor takes the whole command line as one text; only the exact option
        // text counts, so "help" without dashes and "--help me" with a further word are not help
        // requests.
        QVERIFY(CommandLine(QStringLiteral("--help")).isHelp());
        QVERIFY(CommandLine(QStringLiteral("--version")).isVersion());
        QVERIFY(!CommandLine(QStringLiteral("help")).isHelp());
        QVERIFY(!CommandLine(QStringLiteral("--help me")).isHelp());
    }

    void unknownLongOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("known") << QStringList{"--version"} << "";
        QTest::newRow("unknown") << QStringList{"--foo"} << "--foo";
        // The value after '=' is cut off in the report: "--foo=bar" is reported as "--foo".
        QTest::newRow("value cut off") << QStringList{"--foo=bar", "x"} << "--foo";
        QTest::newRow("letter options stay options") << QStringList{"-x"} << "";
        // Once a label name has started, later dashed words are name words, never unknown options.
        QTest::newRow("label name with dashes later") << QStringList{"A", "--foo"} << "";
        // Options match only as whole words, not as prefixes: "--vers" is unknown although
        // "--version" begins with it.
        QTest::newRow("prefix of a known option") << QStringList{"--vers"} << "--vers";
        QTest::newRow("merge") << QStringList{"--merge-published"} << "";
        QTest::newRow("replace") << QStringList{"--replace-published"} << "";
        QTest::newRow("near the merge option") << QStringList{"--merge"} << "--merge";
    }

    void publishedSetCommands()
    {
        using C = CommandLine::PublishedSetCommand;
        QCOMPARE(CommandLine(QStringLiteral("--merge-published")).publishedSetCommand(), C::Merge);
        QCOMPARE(CommandLine(QStringLiteral("--replace-published")).publishedSetCommand(), C::Replace);
        QCOMPARE(CommandLine(QStringLiteral("--merge")).publishedSetCommand(), C::None);
        QCOMPARE(CommandLine(QStringLiteral("merge-published")).publishedSetCommand(), C::None);
        // Both editions' usage texts must list each published-set option on a line of its own,
        // indented by two spaces.
        for (bool runtime : {false, true}) {
            const QString usage = CommandLine::usage(QStringLiteral("P"), runtime);
            QVERIFY2(usage.contains(QStringLiteral("\n  --merge-published\n")) && usage.contains(QStringLiteral("\n  --replace-published\n")),
                     qPrintable(usage));
        }
    }
    // "--dpi N" before a label name: the name is the rest; anything else is a usage error.
    void dpiBeforeALabelName_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("problem");
        // A resolution of 0 means none was given.
        QTest::newRow("none") << QStringList{"My", "Label"} << "My Label" << 0 << "";
        QTest::newRow("separate value") << QStringList{"--dpi", "300", "My", "Label"} << "My Label" << 300 << "";
        QTest::newRow("joined value") << QStringList{"--dpi=600", "Box"} << "Box" << 600 << "";
        // "--dpi 300" with nothing after it leaves no name, so the usage problem is set.
        QTest::newRow("no label") << QStringList{"--dpi", "300"} << "" << 0 << "--dpi goes only before the name";
        QTest::newRow("before an option") << QStringList{"--dpi", "300", "-r"} << "" << 0 << "--dpi goes only before the name";
        // A bad value keeps the name "Box" but leaves the resolution at 0 and sets the problem.
        QTest::newRow("bad value") << QStringList{"--dpi", "high", "Box"} << "Box" << 0 << "--dpi takes a resolution";
        // 4800 is rejected like a non-number, with the same problem text.
        QTest::newRow("too fine") << QStringList{"--dpi=4800", "Box"} << "Box" << 0 << "--dpi takes a resolution";
        // After the name, "--dpi 300" are just more name words, giving "Box --dpi 300".
        QTest::newRow("later words stay the name") << QStringList{"Box", "--dpi", "300"} << "Box --dpi 300" << 0 << "";
    }
    void dpiBeforeALabelName()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(int, dpi);
        QFETCH(QString, problem);
        const CommandLine commandLine = CommandLine::fromArguments(args);
        QCOMPARE(commandLine.labelName(), name);
        QCOMPARE(commandLine.pdfResolution(), dpi);
        // Problems are compared by prefix, so the text after the tested start may change freely.
        QVERIFY2(problem.isEmpty() ? commandLine.problem().isEmpty() : commandLine.problem().startsWith(problem),
                 qPrintable(commandLine.problem()));
        // In none of these rows is --dpi or anything else reported as an unknown option.
        QVERIFY(commandLine.unknownOption().isEmpty());
    }

    void unknownLongOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, unknown);
        QCOMPARE(CommandLine::fromArguments(args).unknownOption(), unknown);
    }

    // The runtime edition knows the letter r only; the designer ignores
    // letters it does not know.
    void unknownRuntimeOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("designer");
        // The runtime edition (true) reports an unknown letter; the designer (false) ignores it.
        QTest::newRow("unknown letter") << QStringList{"-x"} << "-x" << "";
        QTest::newRow("runtime letter") << QStringList{"-r"} << "" << "";
        QTest::newRow("runtime letters") << QStringList{"-rr"} << "" << "";
        // Only the offending letter is reported, with a dash: "-rq" gives "-q".
        QTest::newRow("unknown after r") << QStringList{"-rq"} << "-q" << "";
        QTest::newRow("lone dash") << QStringList{"-"} << "" << "";
        QTest::newRow("label name") << QStringList{"My", "-x"} << "" << "";
        // An unknown long option is reported by both editions.
        QTest::newRow("long option") << QStringList{"--foo"} << "--foo" << "--foo";
    }
    void unknownRuntimeOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, runtime);
        QFETCH(QString, designer);
        QCOMPARE(CommandLine::fromArguments(args).unknownOption(true), runtime);
        QCOMPARE(CommandLine::fromArguments(args).unknownOption(false), designer);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
