// Code 39 encoder and the screen drawing of barcode elements.
#include "BarcodeFixtures.h"

#include "label/BarCode39.h"
#include "barcode/Code39.h"
#include "core/Numbers.h"
#include "label/ObjectLook.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Modules of single characters, each with its leading narrow gap, written out
// from the standard Code 39 bar/space widths at a 2:1 ratio.
const QByteArray kStar = "0100101101101";
// Each constant has the same 13-module form as kStar, with '1' for a black module and '0' for a
// white one at a narrow width of 1. kSpace is the blank character and kMinus is the minus sign.
const QByteArray kA = "0110101001011";
const QByteArray kV = "0100110101011";
const QByteArray kZero = "0101001101101";
const QByteArray kSpace = "0100110101101";
const QByteArray kMinus = "0100101011011";

// A whole symbol is the start "*", the given characters, the stop "*" and one trailing '0' module.
// For one character that makes 13 × 3 + 1 = 40 modules.
QByteArray symbolOf(std::initializer_list<QByteArray> characters)
{
    QByteArray out = kStar;
    for (const QByteArray &c : characters)
        out += c;
    return out + kStar + "0";
}

const quint32 kYellow = 0x0000FFFFu; // stored as 0x00BBGGRR
const QRgb kYellowRgb = qRgb(255, 255, 0);

// The bars fill the box height less one and a half font lines, rounded half to even. For example,
// a box of 71 with a 15-pixel line gives 71 − 22.5 = 48.5, which rounds to 48.
int expectedBarRows(int boxHeight, const QFont &measuringFont)
{
    // The font is measured on a 1 × 1 image made for the test screen's dpi, so the line height is
    // in the picture's pixels.
    const QImage device = screenImage(QSize(1, 1), kScreen.dpi);
    return int(roundHalfEven(boxHeight - 1.5 * QFontMetrics(measuringFont, &device).height()));
}

// Pixels of a colour that is clearly red.
QList<QPoint> reddishPixels(const QImage &image)
{
    QList<QPoint> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Edges blended with the yellow background keep a high green value, so the green bound
            // leaves only the text's own red pixels.
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                out.append({x, y});
        }
    return out;
}

// The 43 data characters plus "*". The tests only search or sort this set, so its order does not
// matter.
const QString kCode39Set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");

} // namespace

// Each slot with a _data partner is data-driven. QtTest runs X_data to fill a table, then runs X
// once per row, and QFETCH reads the columns by name.
class Code39Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void patternTableIsCode39();
    void encode_data();
    void encode();
    void narrowWidth_data();
    void narrowWidth();

    void drawsModulesToThePixel_data();
    void drawsModulesToThePixel();
    void defaultBarcodeBoxSize();
    void humanReadableLine();
    void noHumanReadableLine();
    void measuresWithTheFontOnEntry();
    void lowerCaseDrawnAsCapitals();
    void skippedCharactersLeaveNoGap_data();
    void skippedCharactersLeaveNoGap();
    void emptyTextChangesNothing();

    void symbolWiderThanABox_data();
    void symbolWiderThanABox();
    void boxHeightOutOfRange_data();
    void boxHeightOutOfRange();
    void arbitraryUnicode();
};

void Code39Test::patternTableIsCode39()
{
    // Every character with a pattern: 13 modules, a one-module gap, five bars
    // and four spaces of one or two modules, exactly three of the nine wide.
    QHash<QByteArray, QString> byModules;
    int withPattern = 0;
    // Every code from 0 to MaxCode is scanned. Codes without a pattern are skipped and all others
    // are counted.
    for (int code = 0; code <= code39::MaxCode; ++code) {
        if (QByteArray(code39::pattern(code)).isEmpty())
            continue;
        ++withPattern;
        // The encoder skips the start and stop code points in text, as the encode rows show. The
        // slice below would then read the stop symbol and clash with "*".
        if (code == code39::StartCode || code == code39::StopCode)
            continue;
        // Modules 13 to 25 hold the symbol right after the start symbol. The size check of 13
        // catches a character that encodes to nothing.
        const QByteArray m = code39::modules(QString(QChar(code))).mid(13, 13);
        QCOMPARE(m.size(), 13);
        QCOMPARE(m.at(0), '0');
        QCOMPARE(m.at(1), '1');
        QList<int> runs;
        // Runs of equal modules are counted from index 1, after the leading gap. The "*" pattern
        // gives 1,2,1,1,2,1,2,1,1, which is nine runs with three wide, summing to 12.
        for (int i = 1; i < m.size();) {
            int j = i;
            while (j < m.size() && m[j] == m[i])
                ++j;
            runs.append(j - i);
            i = j;
        }
        QCOMPARE(runs.size(), 9);
        QVERIFY2(std::all_of(runs.begin(), runs.end(), [](int r) { return r == 1 || r == 2; }), m.constData());
        QCOMPARE(std::count(runs.begin(), runs.end(), 2), 3);
        // byModules collects the characters for each pattern. A value longer than one character
        // means two characters share the same modules.
        byModules[m] += QChar(code);
    }
    QCOMPARE(withPattern, 46); // 43 characters, "*", start and stop
    for (auto it = byModules.cbegin(); it != byModules.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(it.value()));
    QString characters;
    for (const QString &c : byModules)
        characters += c;
    // Both sides are sorted, so the character sets are compared regardless of hash order.
    std::sort(characters.begin(), characters.end());
    QString expected = kCode39Set;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(characters, expected);
    // Start and stop carry the "*" pattern; "#" and "@" have none.
    QCOMPARE(QByteArray(code39::pattern(code39::StartCode)), QByteArray(code39::pattern('*')));
    QCOMPARE(QByteArray(code39::pattern(code39::StopCode)), QByteArray(code39::pattern('*')));
    QCOMPARE(QByteArray(code39::pattern('#')), QByteArray());
    QCOMPARE(QByteArray(code39::pattern('@')), QByteArray());
    QCOMPARE(QByteArray(code39::pattern(91)), QByteArray());
    QCOMPARE(QByteArray(code39::pattern(-1)), QByteArray());
}

void Code39Test::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<int>("narrow");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<QByteArray>("modules"); // null: not written out
    QTest::addColumn<QString>("shown");

    const QByteArray av = symbolOf({kA, kV});
    // Width is the number of modules plus one background module, times narrow. For "A" that is 40
    // + 1 = 41 pixels at n = 1.
    QTest::newRow("one character, n=1") << "A" << 30 << 1 << qint64(41) << symbolOf({kA}) << "A";
    QTest::newRow("lower case") << "a" << 30 << 1 << qint64(41) << symbolOf({kA}) << "A";
    // Skipped characters leave the modules and the width, with 13 × 4 + 2 = 54 for four symbols,
    // but they stay in the shown text. The heights in these rows give n = 1.
    QTest::newRow("# skipped") << "A#V" << 59 << 1 << qint64(54) << av << "A#V";
    QTest::newRow("@ skipped") << "A@V" << 59 << 1 << qint64(54) << av << "A@V";
    QTest::newRow("[ skipped") << "A[V" << 59 << 1 << qint64(54) << av << "A[V";
    QTest::newRow("accented capital skipped") << QStringLiteral("A\u00C9V") << 59 << 1 << qint64(54) << av
                                              << QStringLiteral("A\u00C9V");
    // Lower case is raised before encoding, so é becomes É, which has no pattern and is skipped.
    QTest::newRow("accented lower case") << QStringLiteral("a\u00E9v") << 59 << 1 << qint64(54) << av
                                         << QStringLiteral("A\u00C9V");
    QTest::newRow("emoji skipped") << QStringLiteral("A\U0001F600V") << 40 << 1 << qint64(54) << av
                                   << QStringLiteral("A\U0001F600V");
    QTest::newRow("control character skipped") << QStringLiteral("A\tV") << 40 << 1 << qint64(54) << av
                                                << QStringLiteral("A\tV");
    QTest::newRow("start and stop code points skipped") << QStringLiteral("A\u0001\u0002V") << 40 << 1 << qint64(54)
                                                         << av << QStringLiteral("A\u0001\u0002V");
    // A "*" typed as text is encoded like any character, so its pattern appears three times.
    QTest::newRow("* alone, n=2") << "*" << 60 << 2 << qint64(82) << symbolOf({kStar}) << "*";
    QTest::newRow("* inside") << "A*V" << 100 << 2 << qint64(134) << symbolOf({kA, kStar, kV}) << "A*V";
    QTest::newRow("digit, blank, minus, n=3") << "0 -" << 101 << 3 << qint64(201)
                                              << symbolOf({kZero, kSpace, kMinus}) << "0 -";
    // Empty text still yields start and stop: (13 × 2 + 2) × 2 = 56.
    QTest::newRow("empty") << "" << 71 << 2 << qint64(56) << symbolOf({}) << "";
    // A box of 71 pixels is the height of a new barcode box. Seven symbols at n = 2 give (91 + 2)
    // × 2 = 186.
    QTest::newRow("VALUE in a new barcode box") << "VALUE" << 71 << 2 << qint64(186) << QByteArray() << "VALUE";
    // Twelve 13-module symbols at n = 4, plus the closing gap and the background module, which are
    // 2 × 4 pixels.
    QTest::newRow("ten digits, n=4") << "0123456789" << 140 << 4 << qint64(13 * 4 * 12 + 8) << QByteArray()
                                     << "0123456789";
}

void Code39Test::encode()
{
    QFETCH(QString, text);
    QFETCH(int, boxHeight);
    QFETCH(int, narrow);
    QFETCH(qint64, width);
    QFETCH(QByteArray, modules);
    QFETCH(QString, shown);

    const code39::Symbol s = code39::encode(text, boxHeight);
    QCOMPARE(s.narrow, narrow);
    QCOMPARE(s.width(), width);
    QCOMPARE(s.text, shown);
    if (!modules.isNull())
        QCOMPARE(s.modules, modules);
}

void Code39Test::narrowWidth_data()
{
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<int>("narrow");
    // The rows fit narrow = boxHeight / 40 rounded half to even and never below 1. So 60 gives
    // 1.5, which goes to 2, and 100 gives 2.5, which also goes to 2.
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20: a half rounds to 0, held at 1") << 20 << 1;
    QTest::newRow("59") << 59 << 1;
    QTest::newRow("60: 1.5 to the even 2") << 60 << 2;
    QTest::newRow("100: 2.5 to the even 2") << 100 << 2;
    QTest::newRow("101") << 101 << 3;
    QTest::newRow("139") << 139 << 3;
    QTest::newRow("140: 3.5 to 4") << 140 << 4;
    QTest::newRow("180: 4.5 to 4") << 180 << 4;
    QTest::newRow("220: 5.5 to 6") << 220 << 6;
}

void Code39Test::narrowWidth()
{
    QFETCH(int, boxHeight);
    QFETCH(int, narrow);
    QCOMPARE(code39::narrowWidth(boxHeight), narrow);
}

void Code39Test::drawsModulesToThePixel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxHeight");
    QTest::newRow("VALUE, n=2") << "VALUE" << 71;
    QTest::newRow("skipped character, n=1") << "a#b" << 59;
    QTest::newRow("digit, blank, minus, n=3") << "0 -" << 101;
    QTest::newRow("* alone, n=2") << "*" << 60;
    QTest::newRow("all characters, n=4") << kCode39Set << 140;
}

void Code39Test::drawsModulesToThePixel()
{
    QFETCH(QString, text);
    QFETCH(int, boxHeight);

    // A yellow background lets readModules tell background ('b') from white spaces ('0').
    LabelElement e = barcodeElement(boxHeight, kYellow);
    QVERIFY(DrawBarcode39(text, e, Code39TextLine{}, false, kScreen).ok());

    const code39::Symbol s = code39::encode(text, boxHeight);
    const int n = s.narrow;
    // The picture takes the symbol's width and the box's height, and the record's width is
    // rewritten to the same whole number of pixels.
    QCOMPARE(e.picture.size(), QSize(int(s.width()), boxHeight));
    QCOMPARE(kScreen.wholePixels(e.record.oWidth), int(s.width()));

    // Bars black, spaces white whatever the box's colours; the first bar n
    // pixels from the left; the box's background in the last n columns.
    const int barRows = expectedBarRows(boxHeight, objectFont(e.record));
    QVERIFY(barRows > 0 && barRows < boxHeight);
    const QByteArray expected = s.modules + "b";
    // Both the top row and the last bar row must read exactly the modules and then one background
    // module. A module that is not n pixels wide would read '?'.
    QCOMPARE(readModules(e.picture, 0, 0, n, int(s.moduleCount()), kYellowRgb), expected);
    QCOMPARE(readModules(e.picture, barRows - 1, 0, n, int(s.moduleCount()), kYellowRgb), expected);
    // The leading '0' module leaves columns 0 to n − 1 white, so the first black pixel is at
    // column n.
    QCOMPARE(e.picture.pixel(n - 1, 0), qRgb(255, 255, 255));
    QCOMPARE(e.picture.pixel(n, 0), qRgb(0, 0, 0));
    // The text band under the bars shows the background.
    QCOMPARE(readModules(e.picture, barRows, 0, n, int(s.moduleCount()), kYellowRgb),
             QByteArray(s.moduleCount(), 'b'));
    QCOMPARE(e.picture.pixel(0, boxHeight - 1), kYellowRgb);
    // Column n, the first bar, is black from row 0 down to exactly barRows.
    QCOMPARE(blackRowsFromTop(e.picture, n), barRows);
    QVERIFY(e.barcode.has_value());
    QCOMPARE(e.barcode->symbol.modules, s.modules);
    QCOMPARE(e.barcode->quarterTurns, 0);
}

void Code39Test::defaultBarcodeBoxSize()
{
    // A new barcode box is 1065 twips high: 71 pixels at 96 dpi.
    LabelElement e = barcodeElement(1);
    // The height is given in millimetres as 1065 twips converted through inches, which kScreen
    // turns back into 71 pixels.
    e.record.oHeight = 1065.0 / kTwipsPerInch * kMillimetresPerInch;
    QVERIFY(DrawBarcode39(QStringLiteral("VALUE"), e, Code39TextLine{}, true, kScreen).ok());
    // "VALUE" at n = 2 is 186 pixels wide, and that width is written back to the record in
    // millimetres.
    QCOMPARE(e.picture.size(), QSize(186, 71));
    QCOMPARE(e.record.oWidth, 186 / 96.0 * 25.4);

    // The same in an inch label.
    LabelElement inch = barcodeElement(1);
    const PixelScale inches{ScaleMode::Inches, 96.0};
    inch.record.oHeight = 1065.0 / kTwipsPerInch;
    QVERIFY(DrawBarcode39(QStringLiteral("V"), inch, Code39TextLine{}, true, inches).ok());
    // A box of 71 pixels gives n = 2, since 1.775 rounds to 2. "V" between start and stop makes
    // three symbols: 13 × 2 × 3 + 4 = 82 pixels.
    QCOMPARE(inch.picture.size(), QSize(13 * 2 * 3 + 4, 71));
    QCOMPARE(inch.record.oWidth, 82 / 96.0);
}

void Code39Test::humanReadableLine()
{
    const Code39TextLine line{QStringLiteral("DejaVu Sans"), 11, true, false, 0x000000FFu /* red */};
    LabelElement e = barcodeElement(140, kYellow);
    e.record.oTextFont = line.fontName;
    e.record.oTextSize = line.fontSize;
    e.record.oTextBold = line.bold;
    QVERIFY(DrawBarcode39(QStringLiteral("Code-39"), e, line, true, kScreen).ok());

    // Drawing with a text line sets the human-readable flag and copies the line's font, style and
    // colour into the record.
    QCOMPARE(e.record.oHumanRead, 1);
    QCOMPARE(e.record.oTextFont, line.fontName);
    QCOMPARE(e.record.oTextSize, line.fontSize);
    QCOMPARE(e.record.oTextBold, true);
    QCOMPARE(e.record.oTextItalic, false);
    QCOMPARE(e.record.oForeC, line.colour);

    const int barRows = expectedBarRows(140, objectFont(e.record));
    const QList<QPoint> text = reddishPixels(e.picture);
    // More than 50 red pixels means the text was drawn, not just a stray edge.
    QVERIFY(text.size() > 50);
    int left = e.picture.width(), right = 0, top = e.picture.height();
    for (const QPoint &p : text) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
    }
    // Below the bars, centred on the fitted width.
    QVERIFY2(top >= barRows, qPrintable(QStringLiteral("text from row %1, bars to %2").arg(top).arg(barRows)));
    // The centre of the red span must lie within 2 pixels of the picture's centre.
    QVERIFY(std::abs((left + right + 1) / 2.0 - e.picture.width() / 2.0) <= 2.0);
    // The text line shows the capitals.
    QCOMPARE(e.barcode->symbol.text, QStringLiteral("CODE-39"));
}

void Code39Test::noHumanReadableLine()
{
    LabelElement e = barcodeElement(100, kYellow);
    e.record.oTextFont = QStringLiteral("DejaVu Serif");
    e.record.oTextSize = 14;
    // The flag starts at 1, so the test shows that a drawing without a line clears it.
    e.record.oHumanRead = 1;
    const LabelObjectRecord before = e.record;
    const Code39TextLine line{QStringLiteral("DejaVu Sans"), 8, true, true, 0x000000FFu};
    QVERIFY(DrawBarcode39(QStringLiteral("ABC"), e, line, false, kScreen).ok());

    // With no text line the line's settings are ignored: the font, size and colour stay and bold
    // stays off.
    QCOMPARE(e.record.oHumanRead, 0);
    QCOMPARE(e.record.oTextFont, before.oTextFont);
    QCOMPARE(e.record.oTextSize, before.oTextSize);
    QCOMPARE(e.record.oTextBold, false);
    QCOMPARE(e.record.oForeC, before.oForeC);
    // The band stays free: only bars, spaces and background.
    const int barRows = expectedBarRows(100, objectFont(before));
    // Column 2 is the first bar because n is 2 for a box of 100. The bars are measured with the
    // record's unchanged font.
    QCOMPARE(blackRowsFromTop(e.picture, 2), barRows);
    // Every pixel is background, or else black or white above the band.
    for (int y = 0; y < e.picture.height(); ++y)
        for (int x = 0; x < e.picture.width(); ++x) {
            const QRgb c = e.picture.pixel(x, y);
            QVERIFY(c == kYellowRgb || (y < barRows && (c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255))));
        }
}

void Code39Test::measuresWithTheFontOnEntry()
{
    // The text band follows the font the box carries when the drawing starts:
    // a new font given for the line takes effect at the next drawing.
    LabelElement e = barcodeElement(140);
    const QFont entryFont = objectFont(e.record);
    const Code39TextLine big{QStringLiteral("DejaVu Sans"), 30, false, false, kColourWindowText};
    // The first drawing measures with the default font the box carries, then stores the 30-point
    // font in the record.
    QVERIFY(DrawBarcode39(QStringLiteral("AB"), e, big, true, kScreen).ok());
    const int firstBar = code39::narrowWidth(140);
    const int firstRows = blackRowsFromTop(e.picture, firstBar);
    QCOMPARE(firstRows, expectedBarRows(140, entryFont));

    // The second drawing measures with the stored 30-point font, so the band is taller and the
    // bars shorter.
    QVERIFY(DrawBarcode39(QStringLiteral("AB"), e, big, true, kScreen).ok());
    const int secondRows = blackRowsFromTop(e.picture, firstBar);
    QCOMPARE(secondRows, expectedBarRows(140, objectFont(e.record)));
    QVERIFY(secondRows < firstRows);
}

void Code39Test::lowerCaseDrawnAsCapitals()
{
    LabelElement lower = barcodeElement(71), upper = barcodeElement(71);
    QVERIFY(DrawBarcode39(QStringLiteral("abc-xyz"), lower, Code39TextLine{}, true, kScreen).ok());
    QVERIFY(DrawBarcode39(QStringLiteral("ABC-XYZ"), upper, Code39TextLine{}, true, kScreen).ok());
    // The pictures are equal pixel for pixel, because lower case is raised before encoding and in
    // the shown text.
    QCOMPARE(lower.picture, upper.picture);
}

void Code39Test::skippedCharactersLeaveNoGap_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("#") << "A#B";
    QTest::newRow("@") << "A@B";
    QTest::newRow("[") << "A[B";
    QTest::newRow("accented capital") << QStringLiteral("A\u00C0B");
    QTest::newRow("non-breaking space") << QStringLiteral("A\u00A0B");
    QTest::newRow("several") << QStringLiteral("#A!?B&\u20AC");
}

void Code39Test::skippedCharactersLeaveNoGap()
{
    QFETCH(QString, text);
    LabelElement skipped = barcodeElement(60), plain = barcodeElement(60);
    // Both are drawn without a text line, so only the bars and background are compared.
    QVERIFY(DrawBarcode39(text, skipped, Code39TextLine{}, false, kScreen).ok());
    QVERIFY(DrawBarcode39(QStringLiteral("AB"), plain, Code39TextLine{}, false, kScreen).ok());
    QCOMPARE(skipped.picture, plain.picture);
    QCOMPARE(skipped.picture.width(), 2 * (13 * 4 + 2)); // 26n of data between start and stop
}

void Code39Test::emptyTextChangesNothing()
{
    LabelElement e = barcodeElement(71);
    QVERIFY(DrawBarcode39(QStringLiteral("ABC"), e, Code39TextLine{QStringLiteral("DejaVu Sans"), 9}, true, kScreen).ok());
    const LabelElement before = e;

    // Empty text succeeds but leaves the picture, width, flag, font and symbol of the earlier
    // drawing, even though the line and flag passed here differ.
    QVERIFY(DrawBarcode39(QString(), e, Code39TextLine{QStringLiteral("DejaVu Serif"), 20, true}, false, kScreen).ok());
    QCOMPARE(e.picture, before.picture);
    QCOMPARE(e.record.oWidth, before.record.oWidth);
    QCOMPARE(e.record.oHumanRead, 1);
    QCOMPARE(e.record.oTextFont, QStringLiteral("DejaVu Sans"));
    QCOMPARE(e.barcode->symbol.text, QStringLiteral("ABC"));
}

void Code39Test::symbolWiderThanABox_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<bool>("fits");
    // 13n per character, start and stop included, plus 2n; at most 32767 pixels.
    QTest::newRow("2518 at n=1: 32762 pixels") << 2518 << 30 << true;
    QTest::newRow("2519 at n=1: 32775 pixels") << 2519 << 30 << false;
    QTest::newRow("1258 at n=2: 32764 pixels") << 1258 << 71 << true;
    QTest::newRow("1259 at n=2: 32790 pixels") << 1259 << 71 << false;
    QTest::newRow("10000 at n=2") << 10000 << 71 << false;
}

void Code39Test::symbolWiderThanABox()
{
    QFETCH(int, characters);
    QFETCH(int, boxHeight);
    QFETCH(bool, fits);

    LabelElement e = barcodeElement(boxHeight);
    const double width = e.record.oWidth;
    // 'K' repeated: every character encodes, so the width depends only on the count.
    const Status result = DrawBarcode39(QString(characters, QLatin1Char('K')), e, Code39TextLine{}, true, kScreen);
    if (fits) {
        QVERIFY(result.ok());
        const int n = code39::narrowWidth(boxHeight);
        QCOMPARE(e.picture.width(), 13 * n * (characters + 2) + 2 * n);
        QCOMPARE(e.record.oHumanRead, 1);
        return;
    }
    // A symbol that is too wide fails with a message, leaves no picture or barcode, keeps the old
    // width and clears the human-readable flag.
    QVERIFY(!result.ok());
    QVERIFY2(result.errorMessage().contains(QStringLiteral("pixels wide")), qPrintable(result.errorMessage()));
    QVERIFY(e.picture.isNull());
    QVERIFY(!e.barcode.has_value());
    QCOMPARE(e.record.oWidth, width);
    QCOMPARE(e.record.oHumanRead, 0);
}

void Code39Test::boxHeightOutOfRange_data()
{
    QTest::addColumn<double>("heightPx");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -20.0;
    QTest::newRow("absurd") << 1e9;
    QTest::newRow("beyond a box") << 32768.0;
    // NaN is never inside any range check, so it too must be refused.
    QTest::newRow("not a number") << std::nan("");
}

void Code39Test::boxHeightOutOfRange()
{
    QFETCH(double, heightPx);
    LabelElement e = barcodeElement(10);
    // The heights go through toUnits, so the drawing converts them back to these pixel counts.
    e.record.oHeight = kScreen.toUnits(heightPx);
    const Status result = DrawBarcode39(QStringLiteral("ABC"), e, Code39TextLine{}, true, kScreen);
    QVERIFY(!result.ok());
    QVERIFY2(result.errorMessage().contains(QStringLiteral("must be 1 to 32767 pixels high")),
             qPrintable(result.errorMessage()));
    QVERIFY(e.picture.isNull());
}

void Code39Test::arbitraryUnicode()
{
    // Any UTF-16 content, lone surrogates and NULs included: no crash; what
    // is encoded are exactly the characters of the upper-case text that belong
    // to Code 39, in order.
    QHash<QByteArray, QChar> decode;
    // This is the reverse table: each character's 13 modules, taken right after the start symbol,
    // mapped back to that character.
    for (QChar c : kCode39Set)
        decode.insert(code39::modules(QString(c)).mid(13, 13), c);

    // Shaping scripts that the installed fonts lack makes Qt warn once per
    // font and script; that is no finding here.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.contains(QLatin1String("OpenType support missing")))
            previous(type, context, message);
    });
    // The guard puts the earlier handler back on any exit, including an early return from a
    // failing QCOMPARE.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });

    // The fixed seed makes every run produce the same ten strings.
    QRandomGenerator random(39);
    for (int round = 0; round < 10; ++round) {
        QString text;
        for (int i = 0; i < 10000; ++i) {
            // About one code unit in ten is ASCII, one in ten is a surrogate half, and the rest
            // are other code units from 0x80 up.
            const quint32 kind = random.bounded(10);
            if (kind == 0)
                text += QChar(char16_t(random.bounded(128)));                  // ASCII, controls included
            else if (kind == 1)
                text += QChar(char16_t(0xD800 + random.bounded(0x800)));       // surrogates, paired or not
            else
                text += QChar(char16_t(0x80 + random.bounded(0xFFFF - 0x80)));
        }
        LabelElement e = barcodeElement(30);
        const Status result = DrawBarcode39(text, e, Code39TextLine{}, true, kScreen);
        // A box height of 30 gives n = 1, so the width in pixels equals the module count plus one.
        const code39::Symbol s = code39::encode(text, 30);
        QString encoded;
        // Between the start character and the stop character with its closing space.
        for (qsizetype i = 13; i < s.modules.size() - 14; i += 13) {
            const auto it = decode.constFind(s.modules.mid(i, 13));
            QVERIFY2(it != decode.cend(), "modules that are no Code 39 character");
            encoded += *it;
        }
        QString expected;
        for (QChar c : text.toUpper())
            if (kCode39Set.contains(c))
                expected += c;
        QCOMPARE(encoded, expected);
        // The drawing succeeds exactly when the symbol fits the widest box, and a failure leaves
        // no picture.
        QCOMPARE(result.ok(), s.width() <= kMaxBoxPixels);
        QCOMPARE(e.picture.isNull(), !result.ok());
        if (result.ok())
            QCOMPARE(e.picture.width(), int(s.width()));
    }
}

// QTEST_MAIN generates a main that creates the application object and runs every private slot in
// declaration order. The moc include below is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(Code39Test)
#include "tst_code39.moc"
