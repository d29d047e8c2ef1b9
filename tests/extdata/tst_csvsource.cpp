// A CSV or TSV file as a label's data source, read through the connection
// the browsers, the binding and the preview use: its table and columns, its
// rows in file order, the separator its header suggests, what it refuses
// (naming the file, the row and the line), and the runtime's refusal of it.

#include "extdata/ConnectionString.h"
#include "extdata/CsvSource.h"
#include "extdata/ExternalConnection.h"
#include "extdata/PreviewRecords.h"
#include "extdata/RuntimeBatch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;

namespace {

using Rows = QList<QStringList>;

// Unlike the reader test, the file name is chosen by each caller, because the table name comes
// from it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// An empty delimiter is passed as-is; the "guessed" rows use it to leave the choice to the source.
QString connectionFor(const QString &path, const QString &delimiter)
{
    ConnectionFields fields;
    fields.provider = ConnectionString::Provider::CSV;
    fields.dataSource = path;
    fields.delimiter = delimiter;
    return fields.toText();
}

// Every record the preview reads from the file's table, as text in column order.
Result<Rows> previewRows(const QString &connection, const QString &table)
{
    // The preview reads through a LabelBinding holding only the connection and the table. It uses
    // the same path the label preview takes, not the reader directly.
    LabelBinding binding;
    binding.connection = connection;
    binding.table = table;
    const Result<DueRecords> records = PreviewRecords::read(binding, QString(), 1000);
    if (!records)
        return records.error();
    Rows rows;
    for (const DueRecord &record : *records) {
        QStringList values;
        // Each value is turned to text, so rows compare as strings in column order, whatever type
        // the preview gives them.
        for (int i = 0; i < record.values().count(); ++i)
            values << record.values().value(i).toString();
        rows << values;
    }
    return rows;
}

} // namespace

class CsvSourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The file is one table named after it, its header the columns, its rows
    // in file order with their values as written.
    void readsAsOneTable_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        const QStringList codeName{"code", "name"};
        // The table is the file name without its extension: boxes.csv becomes "boxes". The rows
        // keep file order 3, 1, 2, so nothing sorts them.
        QTest::newRow("comma, guessed") << "boxes.csv" << QByteArray("code,name\n3,Cc\n1,Aa\n2,Bb\n") << "" << "boxes"
                                        << codeName << Rows{{"3", "Cc"}, {"1", "Aa"}, {"2", "Bb"}};
        // Leading zeros in "000001" survive, so values are not read as numbers.
        QTest::newRow("quoting: delimiter, doubled quotes, line break")
            << "boxes.csv" << QByteArray("code,name\r\n000001,\"Smith, \"\"Jo\"\"\"\r\n000002,\"two\nlines\"\r\n") << ""
            << "boxes" << codeName << Rows{{"000001", "Smith, \"Jo\""}, {"000002", "two\nlines"}};
        QTest::newRow("TSV, guessed") << "stock.tsv" << QByteArray("code\tname\n1\tSmith, Jo\n2\ta;b\n") << "" << "stock"
                                      << codeName << Rows{{"1", "Smith, Jo"}, {"2", "a;b"}};
        QTest::newRow("semicolon, guessed") << "export.csv" << QByteArray("code;name\n1,5;x\n") << "" << "export"
                                            << codeName << Rows{{"1,5", "x"}};
        // The header "price" holds no separator, which would make the guess a comma and split
        // "1,50". The chosen semicolon keeps each value whole.
        QTest::newRow("chosen separator beats the guess")
            << "one.csv" << QByteArray("price\n1,50\n2,75\n") << "semicolon" << "one" << QStringList{"price"}
            << Rows{{"1,50"}, {"2,75"}};
        QTest::newRow("UTF-8 names and values, byte-order mark")
            << "adresse.csv" << QByteArray("\xEF\xBB\xBF" "Straße,Ort\nHauptstraße 1,Köln\n") << "" << "adresse"
            << QStringList{"Straße", "Ort"} << Rows{{"Hauptstraße 1", "Köln"}};
        // A blank inside the file name stays in the table name.
        QTest::newRow("header only") << "empty rows.csv" << QByteArray("code,name\n") << "" << "empty rows" << codeName
                                     << Rows{};
        // "jobs.2024.csv" loses only its last extension, and the remaining dot becomes an
        // underscore: "jobs_2024".
        QTest::newRow("dots in the file name") << "jobs.2024.csv" << QByteArray("code\nA\n") << "" << "jobs_2024"
                                               << QStringList{"code"} << Rows{{"A"}};
    }
    void readsAsOneTable()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, delimiter);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        const QString connection = connectionFor(writeFile(dir, fileName, bytes), delimiter);
        ExternalConnection external(connection);
        const Status opened = external.open();
        QVERIFY2(opened, qPrintable(opened.errorMessage()));
        // tables() and columns() return Results, and the star reads them after the open succeeded.
        QCOMPARE(*external.tables(), QStringList{table});
        QCOMPARE(*external.columns(table), columns);
        const Result<Rows> read = previewRows(connection, table);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(*read, rows);
    }

    // What the reader refuses, and header names that cannot be columns, are
    // refused when the connection opens: the message names the file, the
    // row and (where they differ) the line, and what is wrong.
    void refusesWhatCannotBeATable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("empty file") << QByteArray() << QStringList{"is empty: it has no header row"};
        QTest::newRow("text that is not UTF-8") << QByteArray("a,b\n1,2\n3,\xff\xfe\n")
                                                << QStringList{", row 3, column 2 \"b\": the text is not UTF-8"};
        // "3" is row 3, and its missing second value is column 2.
        QTest::newRow("a field too few") << QByteArray("a,b\n1,2\n3\n") << QStringList{", row 3, column 2", "missing"};
        QTest::newRow("row after a line break in quotes")
            << QByteArray("a,b\n\"x\ny\",1\n1,2,3\n") << QStringList{", row 3 (line 4), column 3", "more fields than columns"};
        QTest::newRow("quote never closed") << QByteArray("a,b\n1,\"open\n") << QStringList{", row 2, column 2", "not closed"};
        // "Code" repeats "code" when case is ignored, and the message points back to column 1.
        QTest::newRow("duplicate names") << QByteArray("code,name,Code\n1,2,3\n")
                                         << QStringList{", row 1, column 3: the header names \"Code\" again (column 1)"};
        // An empty header name is refused, not given a made-up name.
        QTest::newRow("empty name") << QByteArray("code,,name\n1,2,3\n")
                                    << QStringList{", row 1, column 2: the header names no column here"};
        QTest::newRow("blank name") << QByteArray("code,  \n1,2\n") << QStringList{", row 1, column 2: the header names no column"};
        // A header name holding a quote, a semicolon and dashes is refused as a column name.
        QTest::newRow("name that is not plain")
            << QByteArray("code,\"x\"\"; DROP TABLE t; --\"\n1,2\n") << QStringList{", row 1, column 2: The column name", "is refused"};
        QTest::newRow("header on a later line")
            << QByteArray("\n\ncode,code\n") << QStringList{", row 1 (line 3), column 2: the header names \"code\" again"};
    }
    void refusesWhatCannotBeATable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, said);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("data.csv"), bytes);
        // These files are opened with an explicit comma, so no guess is involved.
        ExternalConnection external(connectionFor(path, QStringLiteral("comma")));
        const Status opened = external.open();
        QVERIFY(!opened);
        QVERIFY2(opened.errorMessage().contains(path), qPrintable(opened.errorMessage()));
        for (const QString &part : said)
            QVERIFY2(opened.errorMessage().contains(part), qPrintable(opened.errorMessage()));
        // A failed open leaves the connection closed.
        QVERIFY(!external.isOpen());
    }

    // A path that is no regular file is refused before anything reads it
    // (a pipe or a device would block or never end).
    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << "none.csv" << "does not exist";
        QTest::newRow("a folder") << "folder" << "is not a regular file";
        QTest::newRow("a pipe") << "pipe.csv" << "is not a regular file";
    }
    void refusesWhatIsNoFile()
    {
        QFETCH(QString, relative);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // mkfifo is run as a program to create a named pipe at pipe.csv; the test needs it to
        // succeed.
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {dir.filePath(QStringLiteral("pipe.csv"))}) == 0);
        // Each path is tried both with an empty delimiter, which leaves the separator to be
        // guessed, and with tab. Both must be refused and name the path.
        for (const QString &delimiter : {QString(), QStringLiteral("tab")}) {
            ExternalConnection external(connectionFor(dir.filePath(relative), delimiter));
            const Status opened = external.open();
            QVERIFY(!opened);
            QVERIFY2(opened.errorMessage().contains(said) && opened.errorMessage().contains(dir.filePath(relative)),
                     qPrintable(opened.errorMessage()));
        }
    }

    void guessesTheDelimiter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<char>("delimiter");
        QTest::newRow("commas") << QByteArray("a,b,c\n") << ',';
        QTest::newRow("semicolons") << QByteArray("a;b;c\r\n") << ';';
        QTest::newRow("tabs") << QByteArray("a\tb\tc") << '\t';
        // A header with no separator at all falls back to the comma, and the semicolons on the
        // next line are ignored.
        QTest::newRow("one column") << QByteArray("code\n1;2;3\n") << ',';
        // The semicolon appears twice and the comma once, so the semicolon wins.
        QTest::newRow("most often wins") << QByteArray("a;b;c,d\n") << ';';
        // The header holds two tabs against one comma, so the tab wins.
        QTest::newRow("tabs beat blanks and commas in names") << QByteArray("last, first\tcode\tqty\n") << '\t';
        // The semicolons inside the quotes are skipped, leaving one comma outside them.
        QTest::newRow("inside quotes does not count") << QByteArray("\"a;b;c\",d\n") << ',';
        QTest::newRow("only the first line counts") << QByteArray("a,b\nc;d;e;f\n") << ',';
        // The quoted line break does not end the first line, so the tab after it still counts and
        // the semicolons below are never seen.
        QTest::newRow("a line break inside quotes") << QByteArray("\"a\nb\"\tc\n1;2;3;4\n") << '\t';
        // One comma against one semicolon is a tie, and the comma is kept.
        QTest::newRow("a tie keeps the comma") << QByteArray("a,b;c\n") << ',';
    }
    void guessesTheDelimiter()
    {
        QFETCH(QByteArray, header);
        QFETCH(char, delimiter);
        // The guess from bytes and the guess from a file must agree on the same header.
        QCOMPARE(CsvSource::guessDelimiter(header), delimiter);
        QTemporaryDir dir;
        QCOMPARE(CsvSource::guessDelimiterOf(writeFile(dir, QStringLiteral("x.csv"), header)), delimiter);
    }

    void namesDelimiters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<char>("delimiter");
        QTest::newRow("comma") << "comma" << true << ',';
        QTest::newRow("semicolon, any case") << "Semicolon" << true << ';';
        QTest::newRow("tab") << "tab" << true << '\t';
        // The two characters backslash and t are accepted as tab, unlike other two-character
        // names.
        QTest::newRow("backslash t") << "\\t" << true << '\t';
        QTest::newRow("a character") << "|" << true << '|';
        // A quote cannot be a delimiter, since it is what opens a quoted field.
        QTest::newRow("a quote") << "\"" << false << '\0';
        QTest::newRow("two characters") << ";;" << false << '\0';
        QTest::newRow("not ASCII") << "§" << false << '\0';
        QTest::newRow("empty") << "" << false << '\0';
    }
    void namesDelimiters()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(char, delimiter);
        const Result<char> read = CsvSource::delimiterFrom(name);
        QCOMPARE(read.ok(), ok);
        if (!ok)
            return;
        QCOMPARE(*read, delimiter);
        // A name written into a connection string reads back as the same delimiter.
        QCOMPARE(*CsvSource::delimiterFrom(CsvSource::delimiterName(delimiter)), delimiter);
    }

    // The dialog's fields become a connection string the program parses
    // back to the same file and delimiter, whatever the path holds; the
    // caption is the file and its table.
    void connectionStringRoundTrip_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<char>("read");
        QTest::newRow("plain") << "boxes.csv" << "comma" << ',';
        QTest::newRow("tab") << "boxes.tsv" << "tab" << '\t';
        QTest::newRow("semicolon and quotes in the name") << "a;b \"c\".csv" << "semicolon" << ';';
        // An empty delimiter is guessed from the file, whose header "a\tb" holds a tab.
        QTest::newRow("guessed") << "guess.csv" << "" << '\t';
    }
    void connectionStringRoundTrip()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, delimiter);
        QFETCH(char, read);
        QTemporaryDir dir;
        // Every file here holds "a\tb\n", so only the "guessed" row depends on its content.
        const QString path = writeFile(dir, fileName, QByteArray("a\tb\n"));
        const QString text = connectionFor(path, delimiter);
        QVERIFY(CsvSource::isCsv(text));
        const Result<ConnectionString> parsed = ConnectionString::parse(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed->provider(), ConnectionString::Provider::CSV);
        QCOMPARE(parsed->value(ConnectionKey::DataSource), path);
        // The connection text for a CSV file carries no user ID and no password.
        QVERIFY(!parsed->contains(ConnectionKey::UserId) && !parsed->contains(ConnectionKey::Password));
        const Result<CsvSource> source = CsvSource::fromConnection(text);
        QVERIFY2(source, qPrintable(source.errorMessage()));
        QCOMPARE(source->path(), path);
        QCOMPARE(source->delimiter(), read);
        // The caption is checked only for file names without a semicolon. It is the path followed
        // by the table in brackets.
        if (!fileName.contains(QLatin1Char(';')))
            QCOMPARE(*ConnectionString::caption(text, source->tableName()), path + QLatin1Char('[') + source->tableName() + QLatin1Char(']'));
        // A connection with the SQLite provider is not taken for a CSV source, even when it points
        // at the same file.
        QVERIFY(!CsvSource::isCsv(QStringLiteral("Provider=SQLite;Data Source=") + path));
    }

    // The runtime serves database tables only: a batch over a CSV file fails
    // at once, never transient, without printing, and leaves the file as it was.
    void runtimeRefusesAFile()
    {
        QTemporaryDir dir;
        const QByteArray bytes("id,labelname,flag,payload\n1,Box10,P,JOB-1\n");
        const QString path = writeFile(dir, QStringLiteral("jobs.csv"), bytes);
        RuntimeBinding binding;
        binding.connection = connectionFor(path, QStringLiteral("comma"));
        binding.table = QStringLiteral("jobs");
        binding.flagColumn = QStringLiteral("flag");
        binding.labelNameColumn = QStringLiteral("labelname");
        binding.executeValue = QStringLiteral("P");
        binding.completedValue = QStringLiteral("D");
        RuntimeBatch batch(binding);
        int printed = 0;
        // The callback only counts its calls; it must never run, since the batch is refused before
        // any record is due.
        const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), [&printed](DueRecords &) {
            ++printed;
            return Status();
        });
        QVERIFY(!report);
        // The error is marked as not transient, and the message names the refusal and the file.
        QVERIFY(!report.error().transient);
        QVERIFY2(report.errorMessage().contains(QLatin1String("serves database tables only"))
                     && report.errorMessage().contains(path),
                 qPrintable(report.errorMessage()));
        QCOMPARE(printed, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must read back byte for byte as written, so the refused batch changed nothing,
        // including the flag column.
        QCOMPARE(file.readAll(), bytes);
        // For the same path under the SQLite provider, checkTableSource succeeds, which marks out
        // CSV as the refused case.
        QVERIFY(RuntimeBatch::checkTableSource(QStringLiteral("Provider=SQLite;Data Source=") + path));
    }
};

QTEST_GUILESS_MAIN(CsvSourceTest)
#include "tst_csvsource.moc"
