// `Tavrin --export` as a process without a display: a stored label printed
// once per row of a CSV file or of a table into one PDF or one print job.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "shell/Application.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tavrin;

namespace {

const QString kLabel = QStringLiteral("Ship 60x30");

// A 60 x 30 mm label: a text bound to "name" above a barcode bound to "code",
// a Code 39 as labels stored it before types could be chosen unless
// `barcodeType` names one (positions on the design surface, whose label
// corner lies at the 5 mm ruler margin).
void storeLabel(const LabelRecord &binding = {}, const QString &barcodeType = {})
{
    // The label is 60 x 30 mm; only the binding fields are copied from binding, so a default
    // argument stores an unbound label.
    LabelRecord label = test::labelRecord(kLabel, ScaleMode::Millimetres, 60, 30);
    label.Database = binding.Database;
    label.Table = binding.Table;
    label.hasFlagFields = binding.hasFlagFields;
    label.prnFlag = binding.prnFlag;
    label.prnExecute = binding.prnExecute;
    label.prnCompleted = binding.prnCompleted;
    label.prnLabelName = binding.prnLabelName;
    LabelObjectRecord text = test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("STORED"), 10, 6, 45, 6);
    text.oDataField = QStringLiteral("name");
    // The stored text "STORED" is not what the barcode shows: pages decode to each row's "code"
    // value.
    LabelObjectRecord barcode = test::objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("STORED"), 10, 14, 45, 11);
    barcode.oDataField = QStringLiteral("code");
    barcode.oHumanRead = 1;
    // oReserved carries the barcode type, e.g. "code128;x=0.5" or "qr"; empty stores the barcode
    // as labels did before types could be chosen.
    barcode.oReserved = barcodeType;
    // A failing QVERIFY here returns from this helper only; the calling test is marked failed and
    // carries on.
    QVERIFY(test::storeLabel(label, {text, barcode}) > 0);
}

// Due records: label-name column "labelname" equal to the label, flag column
// "flag" holding "P"; printed ones are marked "D".
LabelRecord flagBinding()
{
    // Leaves Database and Table empty; tests that need them set them on the returned record.
    LabelRecord binding;
    binding.hasFlagFields = true;
    binding.prnFlag = QStringLiteral("flag");
    binding.prnExecute = QStringLiteral("P");
    binding.prnCompleted = QStringLiteral("D");
    binding.prnLabelName = QStringLiteral("labelname");
    return binding;
}

struct Exported {
    // -1 stands for a run that crashed or timed out.
    int status = -1;
    QString log;
};

Exported runExport(const test::ProgramFolderFixture &folder, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child works in the fixture's folder, handed over through TAVRIN_HOME.
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    // Without platform or display variables the child has no display, so the export must work
    // headless.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(test::programPath(false), args);
    // After two minutes the empty result is returned, and QProcess's destructor kills the child.
    if (!p.waitForFinished(120000))
        return {};
    Exported result;
    // A crash counts as -1 rather than the meaningless exit code.
    result.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Standard error comes first, so messages and the summary appear in one string for contains()
    // checks.
    result.log = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    return result;
}

// The CSV rows go in through --data and the PDF path through --out.
QStringList exportArgs(const QString &rows, const QString &pdf)
{
    return {QStringLiteral("--export"), kLabel, QStringLiteral("--data"), rows, QStringLiteral("--out"), pdf};
}

// Reads rows from a table of the given connection instead of a file.
QStringList tableArgs(const test::ExternalDb &db, const QString &table, const QString &pdf)
{
    return {QStringLiteral("--export"), kLabel, QStringLiteral("--db"), db.connectionString(), QStringLiteral("--table"), table,
            QStringLiteral("--out"), pdf};
}

// The barcode of every page, read at that resolution.
QStringList decodedPages(const QString &pdf, int dpi)
{
    QStringList values;
    for (const QImage &page : test::rasterisePdf(pdf, dpi))
        values << test::decodeBarcodes(page).value(0, QStringLiteral("<none>"));
    return values;
}

} // namespace

class ExportProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test of the class when a reader tool is missing.
        for (const char *tool : {"zbarimg", "pdftoppm", "pdfinfo"}) {
            if (!test::hasTool(QString::fromLatin1(tool)))
                QSKIP("zbar-tools and poppler-utils are needed to read the exported labels");
        }
    }

    void csvRowsBecomePagesOfTheLabelsSize()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        // Quoting, a delimiter and a line break inside fields, a byte-order
        // mark, blanks that a bound value loses, columns in another order.
        folder.write(QStringLiteral("rows.csv"), "\xEF\xBB\xBF" "extra,name,code\r\n"
                                                  "x,\"Smith, \"\"Jo\"\"\",EXP-001\r\n"
                                                  "y,\"two\nlines\",  EXP-002  \r\n"
                                                  "z,Zoë,EXP-003\r\n");
        const QString pdf = folder.file(QStringLiteral("out/labels.pdf"));
        QDir().mkpath(folder.file(QStringLiteral("out")));
        const Exported run = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.csv")), pdf));
        QCOMPARE(run.status, 0);
        // The summary gives labels, rows and a rate.
        QVERIFY2(run.log.contains(QStringLiteral("3 labels (3 rows) in ")) && run.log.contains(QStringLiteral("labels/s")),
                 qPrintable(run.log));
        // Standard error is no terminal here: no live progress line.
        QVERIFY(!run.log.contains(QLatin1Char('\r')));
        // Each page must match the label's 60 x 30 mm within half a millimetre.
        const QList<QSizeF> pages = test::pdfPageSizesMm(pdf);
        QCOMPARE(pages.size(), 3);
        for (const QSizeF &page : pages)
            QVERIFY2(qAbs(page.width() - 60) < 0.5 && qAbs(page.height() - 30) < 0.5,
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        // Decoding at 203, 300 and 600 dpi checks that each barcode prints readably at all three
        // resolutions.
        for (const int dpi : {203, 300, 600})
            QCOMPARE(decodedPages(pdf, dpi), (QStringList{"EXP-001", "EXP-002", "EXP-003"}));
        QVERIFY(QDir(folder.file(QStringLiteral("out"))).entryList(QDir::Files) == QStringList{QStringLiteral("labels.pdf")});
    }

    void copiesRepeatEveryLabel()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        // A tab-separated file, named for --delimiter tab, with columns in the other order.
        folder.write(QStringLiteral("rows.tsv"), "code\tname\nTAB-1\tone\nTAB-2\ttwo\n");
        const QString pdf = folder.file(QStringLiteral("copies.pdf"));
        const Exported run = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.tsv")), pdf)
                                                   + QStringList{"--copies", "2", "--delimiter", "tab"});
        QCOMPARE(run.status, 0);
        // Two rows at two copies give 4 labels; each row's copies are adjacent, as the decoded
        // order shows.
        QVERIFY2(run.log.contains(QStringLiteral("4 labels (2 rows)")), qPrintable(run.log));
        QCOMPARE(decodedPages(pdf, 300), (QStringList{"TAB-1", "TAB-1", "TAB-2", "TAB-2"}));
    }

    // A bad row stops the export before the document is handed over: an
    // older file of that name stays as it was, and no partial file remains.
    void failingRowsLeaveNoOutput_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        // Row numbers count the header as row 1, e.g. "OK-2" alone on the third line lacks column
        // 2, "name".
        QTest::newRow("field missing") << QByteArray("code,name\nOK-1,a\nOK-2\n") << "row 3, column 2 \"name\": missing";
        QTest::newRow("quote never closed") << QByteArray("code,name\nOK-1,a\n\"OK-2,b\nOK-3,c\n")
                                            << "row 3, column 1 \"code\": a quoted field is not closed";
        QTest::newRow("bound column not in the header") << QByteArray("code,title\nOK-1,a\n")
                                                        << "row 1 (the header): no column \"name\"";
        QTest::newRow("not UTF-8") << QByteArray("code,name\nOK-1,\xff\n") << "row 2, column 2 \"name\": the text is not UTF-8";
    }
    void failingRowsLeaveNoOutput()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        folder.write(QStringLiteral("rows.csv"), csv);
        // A file already at the output name must survive a failed export unchanged.
        folder.write(QStringLiteral("out/labels.pdf"), "older file");
        const Exported run = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.csv")), folder.file(QStringLiteral("out/labels.pdf"))));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.log.contains(message), qPrintable(run.log));
        // A failed export still reports its count, here 0 labels.
        QVERIFY2(run.log.contains(QStringLiteral("0 labels in")), qPrintable(run.log));
        QCOMPARE(QDir(folder.file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("labels.pdf")});
        QFile older(folder.file(QStringLiteral("out/labels.pdf")));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older file"));
    }

    // What the program creates in its folder, and the PDF it writes, are
    // its user's alone, even when it is started with a umask of 0.
    void everythingCreatedIsOwnerOnly()
    {
        test::ProgramFolderFixture folder;
        QTemporaryDir inputs;
        QFile rows(inputs.filePath(QStringLiteral("rows.csv")));
        QVERIFY(rows.open(QIODevice::WriteOnly));
        rows.write("code,name\nA-1,a\n");
        rows.close();
        const QStringList args = exportArgs(rows.fileName(), folder.file(QStringLiteral("labels.pdf")));
        // umask is process-wide and inherited by the child, so both runs start with 0; it is
        // restored before any check, because a failing check returns from the test and would leave
        // this process with umask 0.
        const mode_t umask = ::umask(0);
        // No label is stored yet, so this run exits with 2 after laying out the folder.
        const Exported layOut = runExport(folder, args); // lays out the program folder; no label yet
        storeLabel();
        const Exported run = runExport(folder, args);
        ::umask(umask);
        QVERIFY2(layOut.status == 2, qPrintable(layOut.log));
        QVERIFY2(run.status == 0, qPrintable(run.log));
        QStringList wider;
        int files = 0;
        // Walks every entry of the folder, hidden and system ones included; lstat inspects links
        // themselves rather than their targets.
        for (QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            struct stat info {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            // Directories must be exactly 0700 and everything else 0600; any other mode is listed.
            const mode_t expected = S_ISDIR(info.st_mode) ? 0700 : 0600;
            files += S_ISREG(info.st_mode) ? 1 : 0;
            if ((info.st_mode & 07777) != expected)
                wider << QStringLiteral("%1 %2").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(path);
        }
        QCOMPARE(wider, QStringList());
        QVERIFY(files >= 5); // the databases, the settings' pictures, the PDF
        QVERIFY(QFile::exists(folder.file(QStringLiteral("labels.pdf"))));
    }

    // A barcode that would not print as it should stops the export at its
    // row, naming the row and the column; an old Code 39 and a barcode marked
    // "may be empty" are left out for an empty value, as they are meant to be.
    void barcodeFaultsStopTheExport_data()
    {
        // The rows trace to: an empty Code 128 value on row 3 stops the export; a quoted empty QR
        // value on row 2 stops it, with only the row prefix checked; a long Code 128 at module
        // width 0.5 overruns at 203 dpi on row 3; "code128;empty" and the untyped barcode export,
        // leaving the second page without a barcode.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message"); // empty: exported
        QTest::newRow("empty value") << "code128" << QByteArray("code,name\nA-1,a\n,b\n")
                                     << "row 3: The label \"Ship 60x30\" cannot be printed: the Code 128 barcode of column "
                                        "\"code\" has no value";
        QTest::newRow("blank value") << "qr" << QByteArray("code,name\n\"\",b\n") << "row 2: ";
        QTest::newRow("wider than the label") << "code128;x=0.5" << QByteArray("code,name\nA-1,a\nTAVRIN-0123456789,b\n")
                                              << "row 3: The label \"Ship 60x30\" cannot be printed: the Code 128 barcode of "
                                                 "column \"code\" runs past the label's edge at 203 dpi";
        QTest::newRow("may be empty") << "code128;empty" << QByteArray("code,name\nA-1,a\n,b\n") << QString();
        QTest::newRow("stored before types") << "" << QByteArray("code,name\nA-1,a\n,b\n") << QString();
    }
    void barcodeFaultsStopTheExport()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel({}, type);
        folder.write(QStringLiteral("rows.csv"), csv);
        const QString pdf = folder.file(QStringLiteral("labels.pdf"));
        const Exported run = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.csv")), pdf));
        if (message.isEmpty()) {
            QVERIFY2(run.status == 0, qPrintable(run.log));
            // The empty row still prints a page, with no barcode on it.
            QCOMPARE(decodedPages(pdf, 300), (QStringList{QStringLiteral("A-1"), QStringLiteral("<none>")}));
            return;
        }
        QCOMPARE(run.status, 1);
        QVERIFY2(run.log.contains(message), qPrintable(run.log));
        // A stopped export leaves no PDF at the output name.
        QVERIFY(!QFile::exists(pdf));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Exit status 2 is used for an unknown label or a usage error such as a missing --out; 1
        // for failures while exporting.
        QTest::newRow("label not found") << QStringList{"--export", "No Such", "--data", "rows.csv", "--out", "x.pdf"} << 2
                                         << "label not found: No Such";
        QTest::newRow("usage error") << QStringList{"--export", kLabel, "--data", "rows.csv"} << 2 << "Usage: Tavrin";
        QTest::newRow("missing data file") << QStringList{"--export", kLabel, "--data", "/nonexistent/rows.csv", "--out", "x.pdf"} << 1
                                           << "Cannot read /nonexistent/rows.csv";
        QTest::newRow("output folder missing") << QStringList{"--export", kLabel, "--data", "rows.csv", "--out", "/nonexistent/x.pdf"} << 1
                                               << "Cannot write /nonexistent/x.pdf: the folder /nonexistent does not exist";
        // /dev/zero never ends a field, so the 1 MiB limit on a value stops the read.
        QTest::newRow("endless data") << QStringList{"--export", kLabel, "--data", "/dev/zero", "--out", "x.pdf"} << 1
                                      << "/dev/zero, row 1, column 1: the value is longer than 1 MiB";
        QTest::newRow("printer not installed") << QStringList{"--export", kLabel, "--data", "rows.csv", "--printer", "No Such Queue"} << 1
                                               << "The printer \"No Such Queue\" is not installed.";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        folder.write(QStringLiteral("rows.csv"), "code,name\nA-1,a\n");
        // The anchors limit the rewrite to arguments that are exactly "rows.csv" or "x.pdf", e.g.
        // "rows.csv" becomes "<folder>/rows.csv" while "/nonexistent/rows.csv" stays.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^(rows.csv|x.pdf)$")), folder.path() + QStringLiteral("/\\1"));
        const Exported run = runExport(folder, args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.log.contains(message), qPrintable(run.log));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("x.pdf"))));
        // A failed run leaves no x.pdf, and no file in the program's Output folder.
        QVERIFY(!QDir(folder.file(QStringLiteral("Output"))).exists() || QDir(folder.file(QStringLiteral("Output"))).isEmpty());
    }

    // --out replaces the name it is given: a link there (or at the name of
    // the unfinished file) is replaced, never followed; a special file there
    // is refused and stays.
    void outputNeverFollowsALinkNorReplacesASpecialFile()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        folder.write(QStringLiteral("rows.csv"), "code,name\nA-1,a\n");
        folder.write(QStringLiteral("victim"), "keep");
        const QString out = folder.file(QStringLiteral("out.pdf"));
        // Both the output name and the name with ".part" are links to victim.
        QVERIFY(QFile::link(folder.file(QStringLiteral("victim")), out));
        QVERIFY(QFile::link(folder.file(QStringLiteral("victim")), out + QStringLiteral(".part")));
        const Exported written = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.csv")), out));
        QVERIFY2(written.status == 0, qPrintable(written.log));
        // After the run the output is a regular one-page PDF, victim still holds "keep", and the
        // ".part" link is still there.
        QVERIFY(!QFileInfo(out).isSymLink());
        QCOMPARE(test::pdfPageSizesMm(out).size(), 1);
        QFile victim(folder.file(QStringLiteral("victim")));
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep"));
        QVERIFY(QFileInfo(out + QStringLiteral(".part")).isSymLink());

        const QString pipe = folder.file(QStringLiteral("pipe.pdf"));
        // A FIFO at the output name is a special file and must be refused.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const Exported refused = runExport(folder, exportArgs(folder.file(QStringLiteral("rows.csv")), pipe));
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.log.contains(QStringLiteral("Cannot write %1: it is a special file").arg(pipe)), qPrintable(refused.log));
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        // QDir::System also lists links whose target is gone; only the earlier ".part" link is
        // present, so the refused run left no unfinished file.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::System), QStringList{"out.pdf.part"});
    }

    // test::kindRows supplies the data rows, so the test runs once per row it gives.
    void everyTableRow_data() { test::kindRows(); }
    void everyTableRow()
    {
        TAVRIN_EXTERNAL_DB(external);
        const QString table = external.table(QStringLiteral("items"));
        external.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, code TEXT, name TEXT)").arg(external.quoted(table)));
        for (int id = 1; id <= 3; ++id)
            external.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(external.quoted(table)),
                          {id, QStringLiteral("DB-%1").arg(id), QStringLiteral("item %1").arg(id)});
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        const QString pdf = folder.file(QStringLiteral("table.pdf"));
        const Exported run = runExport(folder, tableArgs(external, table, pdf));
        QCOMPARE(run.status, 0);
        QVERIFY2(run.log.contains(QStringLiteral("3 labels (3 rows)")), qPrintable(run.log));
        QStringList codes = decodedPages(pdf, 300);
        // Sorted, since the order in which table rows are read is not checked.
        codes.sort();
        QCOMPARE(codes, (QStringList{"DB-1", "DB-2", "DB-3"}));
        // The password of a connection never reaches the log.
        QVERIFY(!run.log.contains(QStringLiteral("Password")));
    }

    // A label bound to a CSV file prints every row of the file, in file
    // order: exported from the file's connection string, or printed from
    // the designer's command line by its name.
    void csvBoundLabelPrintsEveryRow_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("--export --db with the file") << true;
        QTest::newRow("command-line print of the stored label") << false;
    }
    void csvBoundLabelPrintsEveryRow()
    {
        QFETCH(bool, exported);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // The file is separated by semicolons and its codes are out of order, so the decoded order
        // proves file order is kept.
        folder.write(QStringLiteral("rows.csv"), "name;code\none;CSV-3\ntwo;CSV-1\nthree;CSV-2\n");
        LabelRecord binding;
        binding.Database = QStringLiteral("Provider=CSV;Data Source=") + folder.file(QStringLiteral("rows.csv"));
        binding.Table = QStringLiteral("rows");
        storeLabel(binding);
        const QString pdf = folder.file(QStringLiteral("rows.pdf"));
        const Exported run = runExport(folder, exported ? QStringList{QStringLiteral("--export"), kLabel, QStringLiteral("--db"),
                                                                      binding.Database, QStringLiteral("--table"), binding.Table,
                                                                      QStringLiteral("--out"), pdf}
                                                        : QStringList{kLabel});
        QCOMPARE(run.status, 0);
        const QStringList written = exported ? QStringList{pdf}
                                             : QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QCOMPARE(decodedPages(exported ? pdf : QDir(ProgramFolder::outputDir()).filePath(written.first()), 300),
                 (QStringList{"CSV-3", "CSV-1", "CSV-2"}));
    }

    // A bound value larger than any a label can show stops the export with
    // the record and the field named; a large value of a column no object
    // is bound to does not matter. The connection comes from a variable.
    void oversizedBoundValueIsAnError_data() { test::kindRows(); }
    void oversizedBoundValueIsAnError()
    {
        TAVRIN_EXTERNAL_DB(external);
        const QString table = external.table(QStringLiteral("items"));
        external.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, code TEXT, name TEXT, note TEXT)").arg(external.quoted(table)));
        // 2 MiB of text, over the 1 MiB limit: in record 1 it sits in "note", which no object
        // uses, and in record 2 in the bound "name".
        const QString huge(2 * 1024 * 1024, QLatin1Char('x'));
        external.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(external.quoted(table)), {1, "DB-1", "small", huge});
        external.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(external.quoted(table)), {2, "DB-2", huge, "small"});
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        const QString pdf = folder.file(QStringLiteral("table.pdf"));
        // runExport copies the system environment when it is called, so the child sees this
        // variable; it is removed right after.
        qputenv("TAVRIN_TEST_EXPORT_DB", external.connectionString().toUtf8());
        const Exported run = runExport(folder, {QStringLiteral("--export"), kLabel, QStringLiteral("--db-env"), QStringLiteral("TAVRIN_TEST_EXPORT_DB"),
                                                QStringLiteral("--table"), table, QStringLiteral("--out"), pdf});
        qunsetenv("TAVRIN_TEST_EXPORT_DB");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.log.contains(QStringLiteral("record id=2 of table \"%1\": the value of \"name\" is longer than 1 MiB").arg(table)),
                 qPrintable(run.log.left(2000)));
        // The short log shows the oversized value is not echoed.
        QVERIFY(run.log.size() < 4000);
        QVERIFY(!QFile::exists(pdf));
    }

    void tableWithoutTheBoundColumn_data() { test::kindRows(); }
    void tableWithoutTheBoundColumn()
    {
        TAVRIN_EXTERNAL_DB(external);
        const QString table = external.table(QStringLiteral("items"));
        external.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, code TEXT)").arg(external.quoted(table)));
        external.exec(QStringLiteral("INSERT INTO %1 VALUES (1, 'DB-1')").arg(external.quoted(table)));
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        const Exported run = runExport(folder, tableArgs(external, table, folder.file(QStringLiteral("t.pdf"))));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.log.contains(QStringLiteral("has no column \"name\"")), qPrintable(run.log));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("t.pdf"))));
    }

    // --where-flag takes the due records as the runtime does (label-name
    // column, flag column and execute value stored with the label) and marks
    // them with the completed value; other records are neither printed nor changed.
    void dueRecordsArePrintedAndMarked_data() { test::kindRows(); }
    void dueRecordsArePrintedAndMarked()
    {
        TAVRIN_EXTERNAL_DB(external);
        const QString table = external.table(QStringLiteral("jobs"));
        external.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, code TEXT, name TEXT)")
                          .arg(external.quoted(table)));
        const auto insert = [&](int id, const QString &label, const QString &flag) {
            external.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(external.quoted(table)),
                          {id, label, flag, QStringLiteral("JOB-%1").arg(id), QStringLiteral("job %1").arg(id)});
        };
        // Rows 1 and 4 are due (this label, flag "P"); row 2 belongs to another label and row 3
        // has flag "X".
        insert(1, kLabel, QStringLiteral("P"));
        insert(2, QStringLiteral("Other"), QStringLiteral("P"));
        insert(3, kLabel, QStringLiteral("X"));
        insert(4, kLabel, QStringLiteral("P"));
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // The label's own connection and table are not the export's.
        LabelRecord binding = flagBinding();
        // The stored connection and table point elsewhere; --db and --table decide where rows come
        // from.
        binding.Database = QStringLiteral("Provider=SQLite;Data Source=/stored/elsewhere.db");
        binding.Table = QStringLiteral("stored_table");
        storeLabel(binding);
        const QString pdf = folder.file(QStringLiteral("due.pdf"));
        const Exported run = runExport(folder, tableArgs(external, table, pdf) + QStringList{"--where-flag"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.log.contains(QStringLiteral("2 labels (2 rows)")) && run.log.contains(QStringLiteral("2 records marked")),
                 qPrintable(run.log));
        QStringList codes = decodedPages(pdf, 300);
        codes.sort();
        QCOMPARE(codes, (QStringList{"JOB-1", "JOB-4"}));
        // Only the printed records are marked with the completed value "D".
        QCOMPARE(external.flags(table), (QMap<int, QString>{{1, "D"}, {2, "P"}, {3, "X"}, {4, "D"}}));

        // Nothing is due any more: nothing printed, nothing written, success.
        QFile::remove(pdf);
        // A second run finds nothing due: status 0, "0 labels (0 rows)" and no PDF written.
        const Exported again = runExport(folder, tableArgs(external, table, pdf) + QStringList{"--where-flag"});
        QCOMPARE(again.status, 0);
        QVERIFY2(again.log.contains(QStringLiteral("0 labels (0 rows)")), qPrintable(again.log));
        QVERIFY(!QFile::exists(pdf));
    }

    // A print that fails marks nothing: the records stay due.
    void failedPrintMarksNothing()
    {
        test::ExternalDb external(test::ExternalDb::SQLite);
        const QString table = external.jobTable();
        external.insertJob(table, 1, kLabel, QStringLiteral("P"), QStringLiteral("payload"));
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel(flagBinding());
        // The job table has no "code" or "name" column for the label's objects.
        const Exported run = runExport(folder, tableArgs(external, table, folder.file(QStringLiteral("due.pdf"))) + QStringList{"--where-flag"});
        QCOMPARE(run.status, 1);
        // The failed run leaves record 1 due with "P", and no PDF.
        QCOMPARE(external.flags(table), (QMap<int, QString>{{1, "P"}}));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("due.pdf"))));
    }

    void printQueueGetsOneJob()
    {
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        const QString out = qEnvironmentVariable("CI_PDF_OUT");
        // Runs only when both variables name a test queue and the folder where it drops PDFs; the
        // skip message shows TAVRIN_SKIP_CUPS, or the default text.
        if (queue.isEmpty() || out.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no CUPS test queue: %1")
                                 .arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("scripts/test starts one")))));
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeLabel();
        folder.write(QStringLiteral("rows.csv"), "code,name\nQ-1,a\nQ-2,b\nQ-3,c\n");
        // The PDFs already present let awaitCupsPdf tell which file the new job produced.
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        const Exported run = runExport(folder, {"--export", kLabel, "--data", folder.file(QStringLiteral("rows.csv")), "--printer", queue});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.log.contains(QStringLiteral("3 labels (3 rows)")) && run.log.contains(QStringLiteral("sent to ") + queue),
                 qPrintable(run.log));
        const QString pdf = test::awaitCupsPdf(queue, out, before);
        QVERIFY(!pdf.isEmpty());
        // The PDF may still be growing, so the page count is polled for up to ten seconds; three
        // pages in one file show all rows went as one job.
        QTRY_COMPARE_WITH_TIMEOUT(test::pdfPageSizesMm(pdf).size(), 3, 10000);
        QCOMPARE(decodedPages(pdf, 300), (QStringList{"Q-1", "Q-2", "Q-3"}));
    }
};

QTEST_GUILESS_MAIN(ExportProcessTest)
#include "tst_exportprocess.moc"
