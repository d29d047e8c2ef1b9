/*
 * Checks CsvReader against files written into a temporary folder: each test writes the bytes,
 * opens them through CsvReader::open, optionally with a delimiter, and pulls records with next()
 * until it returns false or an error. It then compares header(), fields(), row(), line() and
 * progress(), or checks the error message. The reads, malformed and limits tests each pair a _data
 * function that fills the test table with a body that fetches one row of it. Most error checks
 * look for substrings, while limits compares the whole message after the path and ", ".
 * CsvRows::bindFields and value are checked for how a name finds its column.
 */
#include "extdata/CsvReader.h"
#include "extdata/ExportRows.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;

namespace {

using Rows = QList<QStringList>;

// The file is always named data.csv, so each caller passes its own QTemporaryDir. A failed open or
// a short write stops the whole run through qFatal, not just one test.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every data row of the file, or the first error.
Result<Rows> readAll(CsvReader &reader)
{
    Rows rows;
    // next() gives an error, false once the file is done, or true with a record ready in fields().
    // Rows gathered before an error are dropped and only the error is returned.
    for (;;) {
        const Result<bool> more = reader.next();
        if (!more)
            return more.error();
        if (!*more)
            return rows;
        rows << reader.fields();
    }
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<Rows>("rows");
        const QStringList ab{"a", "b"};
        // The header row never appears among the data rows, so "a,b" shows up only in the header
        // column.
        QTest::newRow("plain") << QByteArray("a,b\n1,2\n3,4\n") << ',' << ab << Rows{{"1", "2"}, {"3", "4"}};
        QTest::newRow("CR LF, no line break at the end") << QByteArray("a,b\r\n1,2\r\n3,4") << ',' << ab << Rows{{"1", "2"}, {"3", "4"}};
        QTest::newRow("doubled quotes") << QByteArray("a,b\n\"say \"\"hi\"\"\",x\n") << ',' << ab << Rows{{"say \"hi\"", "x"}};
        QTest::newRow("delimiter inside quotes") << QByteArray("a,b\n\"1,5\",\"x,y,z\"\n") << ',' << ab << Rows{{"1,5", "x,y,z"}};
        QTest::newRow("line breaks inside quotes")
            << QByteArray("a,b\n\"two\nlines\",\"crlf\r\nkept\"\n") << ',' << ab << Rows{{"two\nlines", "crlf\r\nkept"}};
        // An unquoted empty field and a quoted empty one both read as an empty string.
        QTest::newRow("empty fields and empty quoted fields") << QByteArray("a,b\n,\n\"\",\"\"\n") << ',' << ab << Rows{{"", ""}, {"", ""}};
        // The spaces around x and y are kept, so the reader does no trimming.
        QTest::newRow("blanks belong to the field") << QByteArray("a,b\n x , y\n") << ',' << ab << Rows{{" x ", " y"}};
        // Lines with nothing on them, including a lone "\r\n", yield no record at all, not a
        // record with one empty field.
        QTest::newRow("blank lines skipped") << QByteArray("a,b\n\n1,2\n\r\n\n3,4\n\n") << ',' << ab << Rows{{"1", "2"}, {"3", "4"}};
        // The three leading bytes are a UTF-8 byte-order mark. The header must still read as "a",
        // so the mark is dropped before the first field.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "a,b\n1,2\n") << ',' << ab << Rows{{"1", "2"}};
        QTest::newRow("UTF-8 text") << QByteArray("a,b\nЖир,日本\n") << ',' << ab << Rows{{"Жир", "日本"}};
        QTest::newRow("semicolon") << QByteArray("a;b\n1,5;\"x;y\"\n") << ';' << ab << Rows{{"1,5", "x;y"}};
        // With a tab delimiter, the space and the comma are ordinary text inside the values.
        QTest::newRow("tab") << QByteArray("a\tb\n1 2\t3,4\n") << '\t' << ab << Rows{{"1 2", "3,4"}};
        // A file with only a header is a valid file with zero data rows.
        QTest::newRow("header only") << QByteArray("a,b\n") << ',' << ab << Rows{};
        QTest::newRow("quoted header") << QByteArray("\"a\",\"b, c\"\n1,2\n") << ',' << QStringList{"a", "b, c"} << Rows{{"1", "2"}};
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(char, delimiter);
        QFETCH(QStringList, header);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        // delimiter comes from the table, so the comma, semicolon and tab rows all go through the
        // same open call.
        Result<std::unique_ptr<CsvReader>> reader = CsvReader::open(writeFile(dir, bytes), delimiter);
        QVERIFY2(reader, qPrintable(reader.errorMessage()));
        QCOMPARE((*reader)->header(), header);
        const Result<Rows> read = readAll(**reader);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(*read, rows);
        // Once next() has reported the end, progress() must be exactly 1.0, even when the last
        // line has no line break.
        QCOMPARE((*reader)->progress(), 1.0);
    }

    // Each error names the file, the row (the header is row 1), the line
    // when it differs, and the column with its header name.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        // The header counts as row 1, so the short record "4,5" is row 3. The first missing column
        // is 3, named "c" from the header.
        QTest::newRow("too few fields") << QByteArray("a,b,c\n1,2,3\n4,5\n") << "row 3, column 3 \"c\"" << "missing: the row has 2 fields, the header 3";
        // No header name is expected here, because column 3 is beyond the header's two columns.
        QTest::newRow("too many fields") << QByteArray("a,b\n1,2,3\n") << "row 2, column 3" << "more fields than columns";
        QTest::newRow("quote in an unquoted field") << QByteArray("a,b\n1,x\"y\n") << "row 2, column 2 \"b\"" << "a quote inside a field";
        QTest::newRow("text after a closing quote") << QByteArray("a,b\n1,\"x\"y\n") << "row 2, column 2 \"b\"" << "text after a closing quote";
        QTest::newRow("quote never closed") << QByteArray("a,b\n1,2\n3,\"open\n4,5\n6,7\n") << "row 3, column 2 \"b\""
                                            << "not closed before the end of the file";
        QTest::newRow("not UTF-8") << QByteArray("a,b\n1,\xff\xfe\n") << "row 2, column 2 \"b\"" << "not UTF-8";
        // 0xC3 is a UTF-8 lead byte whose follow-on byte never comes before the comma. The error
        // therefore lands on column 1, which shows that each field is decoded on its own.
        QTest::newRow("UTF-8 cut at the field's end") << QByteArray("a,b\n\xC3,x\n") << "row 2, column 1 \"a\"" << "not UTF-8";
        QTest::newRow("row after a two-line field") << QByteArray("a,b\n\"1\n2\",x\n3\n") << "row 3 (line 4), column 2 \"b\""
                                                    << "missing";
        QTest::newRow("error on a later line of a record") << QByteArray("a,b\n\"1\n2\"x,y\n") << "row 2 (line 3), column 1 \"a\""
                                                           << "text after a closing quote";
        QTest::newRow("header with a stray quote") << QByteArray("a,b\"\n1,2\n") << "row 1, column 2" << "a quote inside a field";
        // Both this row and the next fail inside open, because no header exists; malformed then
        // takes the reader's own error.
        QTest::newRow("empty file") << QByteArray() << "is empty" << "no header row";
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << "is empty" << "no header row";
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);
        Result<std::unique_ptr<CsvReader>> reader = CsvReader::open(path);
        // A failure can come from open (the header) or from reading (a later row), so both paths
        // feed the same three checks.
        const QString error = reader ? readAll(**reader).errorMessage() : reader.errorMessage();
        QVERIFY2(error.startsWith(path), qPrintable(error));
        QVERIFY2(error.contains(where), qPrintable(error));
        QVERIFY2(error.contains(what), qPrintable(error));
    }

    // Rows before a malformed one are handed out; the error comes in its turn.
    void rowsBeforeAnErrorAreRead()
    {
        QTemporaryDir dir;
        Result<std::unique_ptr<CsvReader>> reader = CsvReader::open(writeFile(dir, "a,b\n1,2\n3,4\n5\n"));
        QVERIFY(reader);
        // next() returns Result<bool>; the star reads its value, which is true while a record is
        // ready.
        QVERIFY(*(*reader)->next());
        QCOMPARE((*reader)->row(), 2);
        QVERIFY(*(*reader)->next());
        QCOMPARE((*reader)->fields(), (QStringList{"3", "4"}));
        // The third record "5" has one field against a two-column header, so this call gives an
        // error rather than false.
        QVERIFY(!(*reader)->next());
    }

    // The file is read in pieces: a field may span them, and line numbers
    // stay exact after it.
    void fieldLongerThanOnePieceOfTheFile()
    {
        QByteArray lines;
        // Each line holds a comma and a quoted word, so the whole field needs quoting. Doubling
        // its quotes at the next steps turns it into one valid quoted CSV value.
        for (int i = 0; i < 20000; ++i)
            lines += "line " + QByteArray::number(i) + ", \"quoted\"\n";
        QByteArray quoted = lines;
        quoted.replace("\"", "\"\"");
        QTemporaryDir dir;
        Result<std::unique_ptr<CsvReader>> reader =
            CsvReader::open(writeFile(dir, "a,b\nfirst,\"" + quoted + "\"\nlast,1\nshort\n"));
        QVERIFY(reader);
        QVERIFY(*(*reader)->next());
        // The decoded field must give back the original text exactly, with its quotes undoubled
        // and all 20000 line breaks kept.
        QCOMPARE((*reader)->fields().at(1), QString::fromUtf8(lines));
        QVERIFY((*reader)->progress() > 0.9);
        QVERIFY(*(*reader)->next());
        QCOMPARE((*reader)->line(), 20000 + 3);
        const Result<bool> bad = (*reader)->next();
        QVERIFY(!bad);
        QVERIFY2(bad.errorMessage().contains(QStringLiteral("row 4 (line 20004), column 2 \"b\"")), qPrintable(bad.errorMessage()));
    }

    // A bound field finds its column by the exact name, else by the only
    // one that differs just by case; the header is named in the error.
    void boundFieldsFindTheirColumns()
    {
        QTemporaryDir dir;
        Result<std::unique_ptr<CsvRows>> rows = CsvRows::open(writeFile(dir, "\nName,code,CODE,Code\n a ,1,2,3\n"), ',');
        QVERIFY(rows);
        // "name" matches only "Name" by case. "CODE" matches its column exactly, even though
        // "code" and "Code" differ from it only by case.
        QVERIFY((*rows)->bindFields({QStringLiteral("name"), QStringLiteral("CODE")}));
        QVERIFY(*(*rows)->next());
        // The field holds " a ", yet the value is "a", so CsvRows::value trims blanks that
        // CsvReader::fields keeps.
        QCOMPARE((*rows)->value(QStringLiteral("name")), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE((*rows)->value(QStringLiteral("CODE")), std::optional<QString>(QStringLiteral("2")));
        // A name that was never bound gives nullopt, not an empty string.
        QCOMPARE((*rows)->value(QStringLiteral("other")), std::nullopt);
        // "cODE" has no exact match and three matches that differ only by case, so binding it
        // fails.
        const Status ambiguous = (*rows)->bindFields({QStringLiteral("cODE")});
        QVERIFY(!ambiguous);
        QVERIFY2(ambiguous.errorMessage().contains(QStringLiteral("row 1 (line 2) (the header): no column \"cODE\"")),
                 qPrintable(ambiguous.errorMessage()));
    }

    // A record is bounded: past a limit the reading ends with a short error
    // naming the place, and a value at the limit still reads.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // "" when the file reads
        const qsizetype value = CsvReader::kMaxValueBytes;
        // A value of exactly kMaxValueBytes must read without error; one more byte is refused.
        QTest::newRow("value at the limit") << "a,b\n1," + QByteArray(value, 'x') + "\n" << "";
        QTest::newRow("value past the limit") << "a,b\n1," + QByteArray(value + 1, 'x') + "\n"
                                              << "row 2, column 2 \"b\": the value is longer than 1 MiB";
        QTest::newRow("quoted value of many lines") << "a,b\n1,\"" + QByteArray("line\n").repeated(value / 5 + 1) + "\"\n"
                                                    << "row 2 (line 209717), column 2 \"b\": the value is longer than 1 MiB";
        QByteArray wide = "a";
        // Each field here is one byte short of the value limit, so every field alone is allowed.
        QByteArray row = QByteArray(value - 1, 'x');
        for (int i = 1; i < 20; ++i) {
            wide += ",c" + QByteArray::number(i);
            row += "," + QByteArray(value - 1, 'x');
        }
        // Each field plus its comma takes one value limit's worth of bytes, so sixteen fields fill
        // 16 MiB. Column 17, named "c16" because the first column is "a", is the first to pass it.
        QTest::newRow("row past the limit") << wide + "\n" + row + "\n" << "row 2, column 17 \"c16\": the row is longer than 16 MiB";
        // The header has 1000001 columns, and the error stops at column 4097, the first one past
        // 4096.
        QTest::newRow("header of a million columns") << QByteArray("c,").repeated(1000000) + "c\n1\n"
                                                     << "row 1, column 4097: more than 4096 columns";
        // 5000 copies of "1," give 5001 fields, far past the one-column header and past 4096, so
        // the column limit hits before the field-count check.
        QTest::newRow("row of too many columns") << "a\n" + QByteArray("1,").repeated(5000) + "\n"
                                                 << "row 2, column 4097: more than 4096 columns";
    }
    void limits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);
        Result<std::unique_ptr<CsvReader>> reader = CsvReader::open(path);
        // The message stays empty when both open and reading succeed; that is what the "" rows
        // expect.
        const QString message = reader ? readAll(**reader).errorMessage() : reader.errorMessage();
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            return;
        }
        // The whole message is compared: the path, ", ", then the place and the reason, with
        // nothing added.
        QCOMPARE(message, path + QStringLiteral(", ") + error);
    }

    // Input without line breaks ends after one value's worth: a device of
    // endless zeros, and a 100 MB value of which little more than the
    // limit is read.
    void endlessOrHugeValueEndsEarly()
    {
        // /dev/zero gives endless zero bytes with no line break, so the header's first value grows
        // until the value limit ends the open.
        Result<std::unique_ptr<CsvReader>> zeros = CsvReader::open(QStringLiteral("/dev/zero"));
        QVERIFY(!zeros);
        QVERIFY2(zeros.errorMessage().contains(QStringLiteral("row 1, column 1: the value is longer than 1 MiB")), qPrintable(zeros.errorMessage()));

        QTemporaryDir dir;
        const QString path = writeFile(dir, "a,b\n1,2\n3,");
        QFile sparse(path);
        // resize pads the file with zero bytes after "3,", so the third record's second value runs
        // on to the end of the file.
        QVERIFY(sparse.resize(100 * 1000 * 1000));
        Result<std::unique_ptr<CsvReader>> huge = CsvReader::open(path);
        QVERIFY2(huge, qPrintable(huge.errorMessage()));
        QVERIFY(*(*huge)->next());
        const Result<bool> next = (*huge)->next();
        QVERIFY(!next);
        QVERIFY2(next.errorMessage().contains(QStringLiteral("the value is longer than 1 MiB")), qPrintable(next.errorMessage()));
        // progress() stays under 0.02 of the 100 MB file, which shows reading stopped soon after
        // the 1 MiB limit.
        QVERIFY2((*huge)->progress() < 0.02, qPrintable(QString::number((*huge)->progress())));
    }

    void refusesBadDelimitersAndMissingFiles()
    {
        for (const char delimiter : {'"', '\n', '\r', '\0'})
            QVERIFY(!CsvReader::open(QStringLiteral("/nonexistent.csv"), delimiter).ok());
        const Result<std::unique_ptr<CsvReader>> missing = CsvReader::open(QStringLiteral("/nonexistent/data.csv"));
        QVERIFY(!missing);
        // The message names the path as given, after "Cannot read".
        QVERIFY2(missing.errorMessage().contains(QStringLiteral("Cannot read /nonexistent/data.csv")), qPrintable(missing.errorMessage()));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
