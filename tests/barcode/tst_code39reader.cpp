// Rendered barcodes read back by a real barcode reader (zbarimg), on the
// screen and at printer resolutions.
#include "BarcodeFixtures.h"

#include "label/BarCode39.h"
#include "label/ElementRotation.h"
#include "label/ObjectLook.h"

#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

// Checks that Code 39 barcodes drawn by DrawBarcode39 and painted by paintCode39 are read back
// correctly by the zbarimg command-line reader. initTestCase looks up zbarimg and checks the
// temporary directory. Each test draws a barcode element at screen resolution and lays it on a
// white canvas with a quiet zone. decode then saves that canvas as a PNG, runs zbarimg on it and
// returns the exit status and the text it read. The printer test also checks, pixel by pixel, that
// modules take whole device pixels and that painting stays inside its rectangle, and the turn test
// compares a turned painting with the upright one turned pixel by pixel. Only the reader checks
// are skipped when zbarimg is missing.
class Code39ReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screenBarcodesDecode_data();
    void screenBarcodesDecode();
    void printerResolution_data();
    void printerResolution();
    void turnedOnThePrinter_data();
    void turnedOnThePrinter();

private:
    // Saves the image as PNG and reads it with zbarimg: its exit status (0 a
    // symbol found, 4 none) and what it printed.
    void decode(const QImage &image, const QString &name, int &exitCode, QString &decoded);
    // The picture of a barcode element drawn at screen resolution.
    static LabelElement drawn(const QString &text, int boxHeight, bool humanReadable);
    // White canvas of the given size and resolution.
    static QImage canvas(const QSize &size, double dpi);

    // Holds one PNG per decode, named by data tag, resolution or turn count, so the rows do not
    // overwrite each other's files.
    QTemporaryDir m_dir;
    // Empty when zbarimg is not on the search path; each reader check then skips instead of
    // failing.
    QString m_zbarimg;
};

void Code39ReaderTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
}

void Code39ReaderTest::decode(const QImage &image, const QString &name, int &exitCode, QString &decoded)
{
    // Set first, so that if a check below fails and leaves the helper early, the caller's
    // comparison of the exit status with 0 also fails.
    exitCode = -1;
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    QVERIFY(image.save(path));
    QProcess zbar;
    zbar.setStandardErrorFile(QProcess::nullDevice());
    QSignalSpy finished(&zbar, &QProcess::finished);
    // --raw prints only the decoded data, without the symbology name, so the output can be
    // compared with the text directly.
    zbar.start(m_zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    QVERIFY2(zbar.waitForStarted(), qPrintable(zbar.errorString()));
    // Waits up to 30 seconds for the process to end; the spy runs the event loop while it waits.
    QVERIFY(finished.wait(30000));
    exitCode = zbar.exitCode();
    // trimmed() drops the line break that ends zbarimg's output.
    decoded = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

LabelElement Code39ReaderTest::drawn(const QString &text, int boxHeight, bool humanReadable)
{
    // A light grey box, so that its background shows apart from the white spaces.
    LabelElement e = barcodeElement(boxHeight, 0x00E8E8E8u);
    // A drawing failure is only logged; the caller's check for a null picture turns it into a
    // failed test.
    const Status ok = DrawBarcode39(text, e, Code39TextLine{QStringLiteral("DejaVu Sans"), 9}, humanReadable, kScreen);
    if (!ok)
        qWarning("%s", qPrintable(ok.errorMessage()));
    return e;
}

QImage Code39ReaderTest::canvas(const QSize &size, double dpi)
{
    QImage image = screenImage(size, dpi);
    // The pixel checks expect pure white outside the box, and the reader needs a light quiet zone.
    image.fill(Qt::white);
    return image;
}

void Code39ReaderTest::screenBarcodesDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<bool>("humanReadable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new barcode") << "VALUE" << 71 << true << "VALUE";
    QTest::newRow("n=1") << "CODE39" << 30 << false << "CODE39";
    QTest::newRow("blank inside") << "HELLO WORLD" << 71 << true << "HELLO WORLD";
    QTest::newRow("digits, n=3") << "0123456789" << 101 << false << "0123456789";
    QTest::newRow("punctuation") << "-. $/+%" << 71 << true << "-. $/+%";
    // Lower case letters are read back as capitals, so the symbol encodes the upper-case letters.
    QTest::newRow("lower case") << "abc-12" << 60 << true << "ABC-12";
    // Characters with no Code 39 pattern are left out of the symbol, so only the four letters are
    // read.
    QTest::newRow("characters outside the table") << QStringLiteral("A#B[C\u00C9D\u20AC") << 60 << true << "ABCD";
    QTest::newRow("every character") << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%" << 40 << true
                                     << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
}

void Code39ReaderTest::screenBarcodesDecode()
{
    if (m_zbarimg.isEmpty())
        QSKIP("zbarimg is not installed (package zbar-tools): no barcode reader to check against");
    QFETCH(QString, text);
    QFETCH(int, boxHeight);
    QFETCH(bool, humanReadable);
    QFETCH(QString, expected);

    const LabelElement e = drawn(text, boxHeight, humanReadable);
    QVERIFY(!e.picture.isNull());
    // A quiet zone of ten narrow modules on each side.
    const int quiet = 10 * e.barcode->symbol.narrow;
    QImage image = canvas(e.picture.size() + QSize(2 * quiet, 2 * quiet), kScreen.dpi);
    QPainter(&image).drawImage(quiet, quiet, e.picture);

    int exitCode = -1;
    QString decoded;
    decode(image, QString::fromLatin1(QTest::currentDataTag()), exitCode, decoded);
    QCOMPARE(exitCode, 0);
    QCOMPARE(decoded, expected);
}

void Code39ReaderTest::printerResolution_data()
{
    // Each row pairs a resolution with the whole number of device pixels that one module must take
    // there; readModules steps across the image by that width.
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("moduleWidth");
    // "TAVRIN-300" in a new barcode box: n = 2, 316 screen pixels, 158 modules.
    QTest::newRow("203 dpi") << 203.0 << 4;
    QTest::newRow("300 dpi") << 300.0 << 6;
    QTest::newRow("600 dpi") << 600.0 << 12;
}

void Code39ReaderTest::printerResolution()
{
    QFETCH(double, dpi);
    QFETCH(int, moduleWidth);

    const LabelElement e = drawn(QStringLiteral("TAVRIN-300"), 71, true);
    const Code39Drawing &d = *e.barcode;
    const double scale = dpi / kScreen.dpi;
    // The target rectangle is the screen drawing scaled by the ratio of the two resolutions and
    // rounded to whole pixels.
    const QSize size(qRound(d.width() * scale), qRound(d.height * scale));
    const int quiet = 10 * moduleWidth;
    QImage image = canvas(size + QSize(2 * quiet, 2 * quiet), dpi);
    {
        // The painter ends at the closing brace, before the pixels are read and the file is saved.
        QPainter painter(&image);
        paintCode39(painter, QRect(QPoint(quiet, quiet), size), d);
    }

    // Every module the same whole number of device pixels, first and last bar row.
    const int count = int(d.symbol.moduleCount());
    const QRgb background = colourFromValue(e.record.oBackC).rgb();
    const QByteArray expected = d.symbol.modules + "b";
    QCOMPARE(readModules(image, quiet, quiet, moduleWidth, count, background), expected);
    // Counts the bar rows from the top of the painted box; they must end exactly where the scaled
    // bar bottom rounds to.
    const int barRows = blackRowsFromTop(image.copy(quiet, quiet, size.width(), size.height()), moduleWidth);
    QCOMPARE(barRows, qRound(d.barBottom() * scale));
    // The last bar row must read the same modules as the first, so the bars have no shortened or
    // shifted row at their foot.
    QCOMPARE(readModules(image, quiet + barRows - 1, quiet, moduleWidth, count, background), expected);
    // The rest of the target shows the box's background; nothing is painted outside it.
    QCOMPARE(image.pixel(quiet + size.width() - 1, quiet), background);
    QCOMPARE(image.pixel(quiet + size.width(), quiet), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(quiet, quiet + size.height() - 1), background);
    QCOMPARE(image.pixel(quiet, quiet + size.height()), qRgb(255, 255, 255));

    if (m_zbarimg.isEmpty())
        QSKIP("zbarimg is not installed (package zbar-tools): no barcode reader to check against");
    int exitCode = -1;
    QString decoded;
    decode(image, QStringLiteral("printer-%1").arg(dpi), exitCode, decoded);
    QCOMPARE(exitCode, 0);
    QCOMPARE(decoded, QStringLiteral("TAVRIN-300"));
}

void Code39ReaderTest::turnedOnThePrinter_data()
{
    QTest::addColumn<int>("quarterTurns");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void Code39ReaderTest::turnedOnThePrinter()
{
    // A turned barcode paints on the printer exactly as its upright painting
    // turned pixel by pixel: the modules stay whole device pixels.
    QFETCH(int, quarterTurns);
    const LabelElement e = drawn(QStringLiteral("TURN-9"), 71, false);
    Code39Drawing d = *e.barcode;
    // Upright size at 300 dpi, rounded to whole device pixels the same way as in
    // printerResolution.
    const QSize upright(qRound(d.width() * 300 / 96.0), qRound(d.height * 300 / 96.0));
    QImage expected = canvas(upright, 300);
    {
        QPainter painter(&expected);
        paintCode39(painter, expected.rect(), d);
    }
    for (int i = 0; i < quarterTurns; ++i)
        expected = *turnImage(expected, Turn::Clockwise);

    // Only the turn count changes on the copy; the target has the expected size, so odd turns
    // paint into a transposed rectangle.
    d.quarterTurns = quarterTurns;
    QImage turned = canvas(expected.size(), 300);
    {
        QPainter painter(&turned);
        paintCode39(painter, turned.rect(), d);
    }
    // Requires exact pixel equality, so any smoothing or half-pixel shift in the turned painting
    // fails.
    QCOMPARE(turned, expected);

    if (m_zbarimg.isEmpty())
        QSKIP("zbarimg is not installed (package zbar-tools): no barcode reader to check against");
    // A 60-pixel white margin on each side serves as the quiet zone for the reader.
    QImage framed = canvas(turned.size() + QSize(120, 120), 300);
    QPainter(&framed).drawImage(60, 60, turned);
    int exitCode = -1;
    QString decoded;
    decode(framed, QStringLiteral("turned-%1").arg(quarterTurns), exitCode, decoded);
    QCOMPARE(exitCode, 0);
    QCOMPARE(decoded, QStringLiteral("TURN-9"));
}

QTEST_MAIN(Code39ReaderTest)
#include "tst_code39reader.moc"
