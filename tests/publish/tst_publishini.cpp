/*
 * Checks PublishIni's round trip between RuntimeSettings and the eight-line publish.ini text.
 * format must give exact CR LF bytes with one "RunTime ...:-:" key per line. parse must accept
 * either line end and Latin-1 or UTF-8 values, and must reject short files, overlong lines, lines
 * without a separator and lines with control characters. write and read add the file layer, with
 * owner-only permissions. Parsed settings are judged through test::settingValues, so a result is
 * checked by its eight values in order, not by its keys, and error cases check only that a
 * fragment of the message is present.
 */
#include "PublishFixtures.h"
#include "publish/PublishIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {

// The connection string holds a recognisable password, so errorsDoNotShowTheContent can check that
// no error message echoes it.
const QString kConnection = QStringLiteral("Provider=PostgreSQL;Data Source=db.example;User ID=ops;Password=s3cret");

// The label name is "Box 10" and the connection is kConnection. writtenBytesAreExact pins the
// other six values from test::runtimeSettings as jobs, flag, 5, P, C and labelname.
RuntimeSettings sample() { return test::runtimeSettings(QStringLiteral("Box 10"), kConnection); }

// Eight lines "k<n>:-:<value n>" joined by the given line end.
QByteArray lines(const QList<QByteArray> &valueBytes, const QByteArray &end = "\r\n")
{
    QByteArray out;
    // Numbering starts at 1, giving keys k1 to k8. A list shorter than eight gives a short file,
    // as the "seven lines" row uses.
    for (int i = 0; i < valueBytes.size(); ++i)
        out += "k" + QByteArray::number(i + 1) + ":-:" + valueBytes[i] + end;
    return out;
}

// Every succeeding parse row expects these eight values back in this order.
const QList<QByteArray> kPlain = {"conn", "table", "flag", "10", "E", "C", "field", "label"};

} // namespace

class PublishIniTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the key order, the ":-:" separator and a CR LF after every line, the last one included.
    void writtenBytesAreExact()
    {
        const QByteArray expected =
            "RunTime connection:-:Provider=PostgreSQL;Data Source=db.example;User ID=ops;Password=s3cret\r\n"
            "RunTime table:-:jobs\r\n"
            "RunTime flag:-:flag\r\n"
            "RunTime cycle:-:5\r\n"
            "RunTime execute:-:P\r\n"
            "RunTime completed:-:C\r\n"
            "RunTime LabelName field:-:labelname\r\n"
            "RunTime LabelName:-:Box 10\r\n";
        QCOMPARE(PublishIni::format(sample()), expected);
    }

    void nonAsciiIsUtf8WithoutBom()
    {
        RuntimeSettings s = sample();
        // Mixes an accented Latin letter with CJK characters, so the text cannot be written as
        // Latin-1 and has to go through UTF-8.
        s.labelName = QString::fromUtf8("Étiquette 東京");
        const QByteArray bytes = PublishIni::format(s);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("RunTime LabelName:-:" + QString::fromUtf8("Étiquette 東京").toUtf8() + "\r\n"));
        // Parsing the formatted bytes must give back the non-ASCII name, so parse reads these
        // bytes as UTF-8.
        const Result<RuntimeSettings> back = PublishIni::parse(bytes);
        QVERIFY(back.ok());
        QCOMPARE(test::settingValues(*back), test::settingValues(s));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives raw bytes, then either the eight expected values or a fragment of the
        // error text. An empty error column means the row must parse.
        QTest::addColumn<QStringList>("expected"); // empty: an error
        QTest::addColumn<QString>("error");        // part of the error text
        const QStringList plain = {"conn", "table", "flag", "10", "E", "C", "field", "label"};
        QTest::newRow("CR LF") << lines(kPlain) << plain << "";
        QTest::newRow("LF only") << lines(kPlain, "\n") << plain << "";
        // chopped(2) drops the final CR LF.
        QTest::newRow("last line without a line end") << lines(kPlain).chopped(2) << plain << "";
        // Only the first eight lines count. The ninth has no separator and would fail if it were
        // read.
        QTest::newRow("lines after the eighth are ignored") << lines(kPlain) + "garbage without separator\r\n" << plain << "";
        // Keys repeat and the third key is empty, yet the values still come out in line order.
        QTest::newRow("keys are not looked at")
            << QByteArray("a:-:conn\r\nb:-:table\r\n:-:flag\r\nx:-:10\r\nx:-:E\r\nx:-:C\r\nx:-:field\r\nx:-:label\r\n") << plain << "";
        // The value ends at the second ":-:", so "conn:-:tail" yields "conn".
        QTest::newRow("extra separator cuts the value")
            << lines({"conn:-:tail", "table", "flag", "10", "E", "C", "field", "label"}) << plain << "";
        QTest::newRow("empty values")
            << lines({"", "", "", "", "", "", "", ""}) << QStringList{"", "", "", "", "", "", "", ""} << "";
        QTest::newRow("blanks kept")
            << lines({" conn ", "table", "flag", "10", "E", "C", "field", "label"})
            << QStringList{" conn ", "table", "flag", "10", "E", "C", "field", "label"} << "";
        // The lone byte 0xC9 is not valid UTF-8. The row expects it read as Latin-1, giving the
        // same É as the UTF-8 row below.
        QTest::newRow("Latin-1")
            << lines({"conn", "table", "flag", "10", "E", "C", "field", "\xC9tiquette"})
            << QStringList{"conn", "table", "flag", "10", "E", "C", "field", QString::fromUtf8("Étiquette")} << "";
        QTest::newRow("UTF-8")
            << lines({"conn", "table", "flag", "10", "E", "C", "field", "\xC3\x89tiquette"})
            << QStringList{"conn", "table", "flag", "10", "E", "C", "field", QString::fromUtf8("Étiquette")} << "";
        // mid(0, 7) keeps k1 to k7, so the error reports 7 lines.
        QTest::newRow("seven lines") << lines(kPlain.mid(0, 7)) << QStringList() << "has 7 lines; 8 are needed";
        QTest::newRow("empty file") << QByteArray() << QStringList() << "has 0 lines";
        QTest::newRow("missing separator")
            << lines(kPlain).replace("k3:-:flag", "k3 flag") << QStringList() << "Line 3 of publish.ini has no";
        // A single colon is not a separator. Only ":-:" counts.
        QTest::newRow("old separator form")
            << lines(kPlain).replace("k5:-:", "k5:") << QStringList() << "Line 5 of publish.ini has no";
        // A bare CR does not end a line, so the whole text counts as one line.
        QTest::newRow("CR only line ends: one line") << lines(kPlain, "\r") << QStringList() << "has 1 lines";
        // 1 << 20 puts 1048576 bytes of 'x' into the first value, past the length limit.
        QTest::newRow("a 1 MB line")
            << lines({QByteArray(1 << 20, 'x'), "table", "flag", "10", "E", "C", "field", "label"}) << QStringList()
            << "Line 1 of publish.ini is longer than";
        // The explicit length 6 keeps the NUL byte, where a plain literal would stop.
        QTest::newRow("NUL in a value")
            << lines({"conn", QByteArray("ta\0ble", 6), "flag", "10", "E", "C", "field", "label"}) << QStringList()
            << "Line 2 of publish.ini holds control characters";
        // 4096 bytes from a fixed formula, the same on every run. The row only requires the error
        // to name publish.ini, because which line check trips first is not pinned here.
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 131 + 7) % 256);
        QTest::newRow("binary garbage") << garbage << QStringList() << "publish.ini";
        QTest::newRow("garbage with separators")
            << lines({"\x01\x02\x03", "table", "flag", "10", "E", "C", "field", "label"}) << QStringList()
            << "Line 1 of publish.ini holds control characters";
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        const Result<RuntimeSettings> parsed = PublishIni::parse(bytes);
        if (error.isEmpty()) {
            QVERIFY2(parsed.ok(), qPrintable(parsed.errorMessage()));
            QCOMPARE(test::settingValues(*parsed), expected);
        } else {
            QVERIFY(!parsed.ok());
            // Only the fragment is required, so the wording around it may change.
            QVERIFY2(parsed.errorMessage().contains(error), qPrintable(parsed.errorMessage()));
        }
    }

    // The same ASCII settings read the same from either line end and encoding.
    void asciiReadsTheSameEverywhere()
    {
        const QByteArray crlf = PublishIni::format(sample());
        QByteArray lf = crlf;
        // Turning every CR LF into LF must not change any value, since the ASCII values hold no
        // CR.
        lf.replace("\r\n", "\n");
        const Result<RuntimeSettings> a = PublishIni::parse(crlf);
        const Result<RuntimeSettings> b = PublishIni::parse(lf);
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(test::settingValues(*a), test::settingValues(sample()));
        QCOMPARE(test::settingValues(*b), test::settingValues(sample()));
    }

    // The connection string holds a password: an error never quotes a line.
    void errorsDoNotShowTheContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = PublishIni::format(sample());
        QTest::newRow("no separator") << QByteArray(good).replace("RunTime connection:-:", "RunTime connection ");
        QTest::newRow("control character") << QByteArray(good).replace("s3cret", "s3cret\x01");
        // 70000 separators make the first line longer than the limit that the "a 1 MB line" row
        // also trips.
        QTest::newRow("too long") << QByteArray(good).replace("s3cret", "s3cret" + QByteArray(70000, ';'));
    }
    void errorsDoNotShowTheContent()
    {
        QFETCH(QByteArray, bytes);
        const Result<RuntimeSettings> parsed = PublishIni::parse(bytes);
        QVERIFY(!parsed.ok());
        QVERIFY2(parsed.errorMessage().startsWith(QStringLiteral("Line 1 of publish.ini")), qPrintable(parsed.errorMessage()));
        // The message names only the line and the file, never the password.
        QVERIFY(!parsed.errorMessage().contains(QStringLiteral("s3cret")));
    }

    void writeIsOwnerOnlyAndTruncates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("publish.ini"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The old file has 10000 bytes, more than the formatted output, and read bits for
            // group and other. This lets the test see whether write truncates the file and narrows
            // its mode.
            old.write(QByteArray(10000, 'x'));
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(PublishIni::write(path, sample()).ok());
        // Masking with 0x0777 keeps the user, group and other bits. The result must be exactly
        // read and write for the user.
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must hold exactly the formatted bytes, with nothing left of the 10000 old ones.
        QCOMPARE(f.readAll(), PublishIni::format(sample()));
        const Result<RuntimeSettings> back = PublishIni::read(path);
        QVERIFY(back.ok());
        QCOMPARE(test::settingValues(*back), test::settingValues(sample()));
    }

    void readMissingFile()
    {
        QTemporaryDir dir;
        // Nothing was created in the fresh temporary folder, so the file is absent.
        const Result<RuntimeSettings> r = PublishIni::read(dir.filePath(QStringLiteral("publish.ini")));
        QVERIFY(!r.ok());
        QVERIFY(r.errorMessage().startsWith(QStringLiteral("Could not find file")));
    }

    // A huge file is read only as far as the eight lines need.
    void hugeFileWithLongFirstLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("publish.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RunTime connection:-:");
        // 8 << 20 writes 8388608 bytes with no line end, so the first line never ends and the
        // length error is expected.
        f.write(QByteArray(8 << 20, 'a'));
        f.close();
        const Result<RuntimeSettings> r = PublishIni::read(path);
        QVERIFY(!r.ok());
        QVERIFY2(r.errorMessage().contains(QStringLiteral("Line 1 of publish.ini is longer than")), qPrintable(r.errorMessage()));
    }
};

QTEST_GUILESS_MAIN(PublishIniTest)
#include "tst_publishini.moc"
