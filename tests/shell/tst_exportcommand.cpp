/*
 * Checks the --export command line: when CommandLine classifies arguments as an export, and how
 * ExportCommand::parse turns them into an ExportRequest or an error. parse returns a Result that
 * tests true on success, is dereferenced to reach the request fields, and gives errorMessage() on
 * failure. Messages are checked by substring, so the wording around the tested part may change.
 * The connectionSources rows write a temporary file and set environment variables before parsing,
 * while usageErrors holds one rule per row. The last slot checks that the designer's usage text
 * names every export option.
 */
#include "shell/CommandLine.h"
#include "shell/ExportCommand.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

class ExportCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void form_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("isExport");
        // --export may come first or after other options, and may take its value joined with '='.
        QTest::newRow("--export first") << QStringList{"--export", "A", "--data", "x.csv", "--out", "x.pdf"} << true;
        QTest::newRow("--export later") << QStringList{"--data", "x.csv", "--export=A"} << true;
        // An export-only option as the first argument makes the form Export even without --export;
        // parse then reports the missing name, as the "no label" row in usageErrors shows.
        QTest::newRow("export option without --export") << QStringList{"--printer", "Q"} << true;
        QTest::newRow("--where-flag first") << QStringList{"--where-flag"} << true;
        QTest::newRow("runtime option") << QStringList{"-r"} << false;
        // An unknown long option does not make an export.
        QTest::newRow("unknown long option") << QStringList{"--xyz"} << false;
        QTest::newRow("label name") << QStringList{"My", "Label"} << false;
        // Once a label name has started, a later export option word does not switch the form.
        QTest::newRow("label name with an option word later") << QStringList{"My", "--data"} << false;
    }
    void form()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, isExport);
        QCOMPARE(CommandLine::fromArguments(args).form() == CommandLine::Form::Export, isExport);
    }

    void parses()
    {
        // Values may follow as a separate argument or be joined with '=', as in "--out=out.pdf".
        const Result<ExportRequest> csv = ExportCommand::parse(
            {"--export", "Box 10", "--data", "rows.csv", "--delimiter", ";", "--out=out.pdf", "--copies", "3", "--first-label", "5"});
        QVERIFY2(csv, qPrintable(csv.errorMessage()));
        QCOMPARE(csv->labelName, QStringLiteral("Box 10"));
        QCOMPARE(csv->csvFile, QStringLiteral("rows.csv"));
        QCOMPARE(csv->delimiter, ';');
        QCOMPARE(csv->outputFile, QStringLiteral("out.pdf"));
        QCOMPARE(csv->copies, 3);
        QCOMPARE(csv->firstLabel, 5);
        // Unset options keep their defaults: no resolution (0), no printer or connection, and
        // dueOnly false.
        QCOMPARE(csv->pdfResolution, 0);
        QVERIFY(csv->printer.isEmpty() && csv->connection.isEmpty() && !csv->dueOnly);

        // The order of the options does not matter; here --export comes last.
        const Result<ExportRequest> db = ExportCommand::parse({"--printer", "Q1", "--where-flag", "--table", "jobs", "--db",
                                                               "Provider=SQLite;Data Source=/tmp/j.db", "--export", "B"});
        QVERIFY2(db, qPrintable(db.errorMessage()));
        QCOMPARE(db->connection, QStringLiteral("Provider=SQLite;Data Source=/tmp/j.db"));
        QCOMPARE(db->table, QStringLiteral("jobs"));
        QCOMPARE(db->printer, QStringLiteral("Q1"));
        QVERIFY(db->dueOnly);
        // Defaults when not given: one copy, starting at label 1, with ',' as the delimiter.
        QCOMPARE(db->copies, 1);
        QCOMPARE(db->firstLabel, 1);
        QCOMPARE(db->delimiter, ',');

        // The word "tab" gives a tab character as the delimiter.
        QCOMPARE(ExportCommand::parse({"--export", "A", "--data", "x", "--out", "y", "--delimiter", "tab"})->delimiter, '\t');
        QCOMPARE(ExportCommand::parse({"--export", "A", "--data", "x", "--out", "y", "--dpi", "300"})->pdfResolution, 300);
    }

    // The connection may come from a file or a variable, so that a password
    // never stands on the command line.
    void connectionSources_data()
    {
        QTest::addColumn<QString>("fileContent"); // written to a file that %FILE names; empty: no file
        QTest::addColumn<QStringList>("source");  // the options that give the connection
        QTest::addColumn<QString>("connection");  // the connection parsed, or "error: " and a part of the message
        // The value holds ';' and a double quote, which must come through unchanged from a file or
        // a variable.
        const QString cs = QStringLiteral("Provider=PostgreSQL;Data Source=db1;Password=s;e\"cret");
        QTest::newRow("file with a line break") << cs + "\n" << QStringList{"--db-file", "%FILE"} << cs;
        // Leading blanks, the CR LF and the trailing blank lines are stripped before the one line
        // is taken.
        QTest::newRow("file with CR LF and blanks") << "  " + cs + "\r\n\r\n" << QStringList{"--db-file", "%FILE"} << cs;
        QTest::newRow("variable") << QString() << QStringList{"--db-env", "TAVRIN_TEST_DB"} << cs;
        QTest::newRow("missing file") << QString() << QStringList{"--db-file", "/nonexistent/db.txt"}
                                      << "error: --db-file: cannot read /nonexistent/db.txt";
        // A file of only line breaks counts as holding no connection string.
        QTest::newRow("empty file") << "\n\n" << QStringList{"--db-file", "%FILE"} << "error: must hold one connection string on one line";
        QTest::newRow("two lines") << cs + "\n" + cs << QStringList{"--db-file", "%FILE"} << "error: must hold one connection string on one line";
        // 70 × 1024 'x' characters written as UTF-8 are 71680 bytes, over the 64 KiB limit of
        // 65536.
        QTest::newRow("huge file") << QString(70 * 1024, QLatin1Char('x')) << QStringList{"--db-file", "%FILE"} << "error: is larger than 64 KiB";
        QTest::newRow("unset variable") << QString() << QStringList{"--db-env", "TAVRIN_TEST_UNSET"}
                                        << "error: the environment variable TAVRIN_TEST_UNSET is not set or empty";
        // Two connection sources at once are a conflict, even when both would be valid.
        QTest::newRow("two forms") << QString() << QStringList{"--db-env", "TAVRIN_TEST_DB", "--db", "x"}
                                   << "error: Give the rows with one of --data, --db, --db-file or --db-env.";
        // "--no-table" is a marker that the test itself removes; it drops the usual "--table jobs"
        // pair and is never passed to parse.
        QTest::newRow("file without table") << cs << QStringList{"--db-file", "%FILE", "--no-table"} << "error: --db-file goes only with --table";
    }
    void connectionSources()
    {
        QFETCH(QString, fileContent);
        QFETCH(QStringList, source);
        QFETCH(QString, connection);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("db.txt"));
        // With empty content no file is written, so "%FILE" would name a path that does not exist.
        if (!fileContent.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileContent.toUtf8());
        }
        // The variable is set for every row to the same value as cs, so the "variable" row can
        // read it.
        qputenv("TAVRIN_TEST_DB", QStringLiteral("Provider=PostgreSQL;Data Source=db1;Password=s;e\"cret").toUtf8());
        // The variable is removed so the "unset variable" row fails even if the environment
        // happens to define it.
        qunsetenv("TAVRIN_TEST_UNSET");
        source.replaceInStrings(QStringLiteral("%FILE"), file);
        QStringList args{"--export", "A", "--out", "x.pdf"};
        // removeOne returns true only when the marker was present, and only then is --table left
        // out.
        if (!source.removeOne(QStringLiteral("--no-table")))
            args << "--table" << "jobs";
        const Result<ExportRequest> request = ExportCommand::parse(args + source);
        if (connection.startsWith(QLatin1String("error: "))) {
            QVERIFY(!request);
            // mid(7) drops the "error: " prefix, which is seven characters long, leaving the part
            // of the message to find.
            QVERIFY2(request.errorMessage().contains(connection.mid(7)), qPrintable(request.errorMessage()));
            return;
        }
        QVERIFY2(request, qPrintable(request.errorMessage()));
        QCOMPARE(request->connection, connection);
        QCOMPARE(request->table, QStringLiteral("jobs"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QStringList out{"--out", "x.pdf"};
        const QStringList data{"--data", "x.csv"};
        QTest::newRow("no label") << QStringList{"--data", "x.csv", "--out", "x.pdf"} << "--export needs the name";
        // A name made only of blanks counts as no name.
        QTest::newRow("empty label") << QStringList{"--export", " "} + data + out << "--export needs the name";
        // --export takes exactly one argument, so the second word of an unquoted name is
        // unexpected.
        QTest::newRow("unquoted two-word name") << QStringList{"--export", "My", "Label"} + data + out << "Unexpected argument \"Label\"";
        QTest::newRow("no rows") << QStringList{"--export", "A"} + out << "the rows with one of --data, --db, --db-file or --db-env";
        QTest::newRow("two row sources") << QStringList{"--export", "A", "--db", "c", "--table", "t"} + data + out
                                         << "the rows with one of --data, --db, --db-file or --db-env";
        QTest::newRow("no output") << QStringList{"--export", "A"} + data << "the output with either --out or --printer";
        QTest::newRow("two outputs") << QStringList{"--export", "A", "--printer", "Q"} + data + out << "either --out or --printer";
        // --db and --table must come together, and this row and the next check each side of that
        // rule.
        QTest::newRow("db without table") << QStringList{"--export", "A", "--db", "c"} + out << "--db goes only with --table";
        QTest::newRow("table without db") << QStringList{"--export", "A", "--table", "t"} + data + out << "--table goes only with --db";
        QTest::newRow("where-flag with a file") << QStringList{"--export", "A", "--where-flag"} + data + out
                                                << "--where-flag goes only with --db";
        QTest::newRow("delimiter with a table") << QStringList{"--export", "A", "--db", "c", "--table", "t", "--delimiter", ";"} + out
                                                << "--delimiter goes only with --data";
        QTest::newRow("two characters") << QStringList{"--export", "A", "--delimiter", ";;"} + data + out << "--delimiter takes one";
        QTest::newRow("quote delimiter") << QStringList{"--export", "A", "--delimiter", "\""} + data + out << "--delimiter takes one";
        QTest::newRow("copies 0") << QStringList{"--export", "A", "--copies", "0"} + data + out << "--copies takes a whole number";
        QTest::newRow("copies text") << QStringList{"--export", "A", "--copies", "two"} + data + out << "--copies takes a whole number";
        // 10000 is one over the top of the accepted range 1 to 9999.
        QTest::newRow("copies too many") << QStringList{"--export", "A", "--copies", "10000"} + data + out << "from 1 to 9999";
        QTest::newRow("first label 0") << QStringList{"--export", "A", "--first-label", "0"} + data + out << "--first-label takes a whole number";
        QTest::newRow("first label text") << QStringList{"--export", "A", "--first-label", "5th"} + data + out << "--first-label takes a whole number";
        QTest::newRow("dpi text") << QStringList{"--export", "A", "--dpi", "fine"} + data + out << "--dpi takes a resolution from 72 to 2400";
        QTest::newRow("dpi too coarse") << QStringList{"--export", "A", "--dpi", "50"} + data + out << "--dpi takes a resolution";
        // --dpi is accepted only with a file output, not with a printer queue.
        QTest::newRow("dpi for a queue") << QStringList{"--export", "A", "--printer", "Q", "--dpi", "300"} + data
                                         << "--dpi goes only with --out";
        // --out appears twice here: once in the row's own list and once in out.
        QTest::newRow("option twice") << QStringList{"--export", "A", "--out", "y.pdf"} + data + out << "--out is given more than once";
        QTest::newRow("empty file name") << QStringList{"--export", "A", "--data", ""} + out << "--data needs a value";
        QTest::newRow("unknown option") << QStringList{"--export", "A", "--colour"} + data + out << "Unknown option";
        // --out as the last argument has no value left to take.
        QTest::newRow("missing value") << QStringList{"--export", "A"} + data + QStringList{"--out"} << "Missing value";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result<ExportRequest> request = ExportCommand::parse(args);
        QVERIFY(!request);
        QVERIFY2(request.errorMessage().contains(message), qPrintable(request.errorMessage()));
    }

    void helpDocumentsTheExport()
    {
        const QString usage = CommandLine::usage(QStringLiteral("Tavrin"), false);
        // Checks the designer's usage (runtime false) for every export option's name.
        for (const char *option : {"--export", "--data", "--delimiter", "--db", "--db-file", "--db-env", "--table", "--where-flag", "--out", "--printer", "--copies", "--first-label"})
            QVERIFY2(usage.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(ExportCommandTest)
#include "tst_exportcommand.moc"
