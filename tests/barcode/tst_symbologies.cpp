// Every barcode type encoded, painted on PDF pages and images at label
// printer resolutions, and read back: by zbarimg and dmtxread where they
// decode the type, module by module against the encoding everywhere.
#include "ExternalTools.h"
#include "ZxingReader.h"

#include "barcode/Rotation.h"
#include "barcode/SymbolEncoder.h"
#include "barcode/SymbolPainter.h"
#include "barcode/SymbolChoice.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Millimetres in an inch. Every conversion between millimetres and printer dots below goes through
// it.
constexpr double kMmPerInch = 25.4;

// Rounds to the nearest whole dot. For example, 2 mm at 300 dpi is 23.62 and gives 24, and 15 mm
// at 203 dpi is 119.88 and gives 120.
int dots(double mm, int dpi) { return int(std::lround(mm * dpi / kMmPerInch)); }

// Every test paints with this look. Only the text line is switched, and the font is fixed so that
// outerDigitsAreWhole measures digits in the same font that the painter used.
SymbolLook testLook(bool humanReadable)
{
    SymbolLook look;
    look.humanReadable = humanReadable;
    look.font = QFont(QStringLiteral("DejaVu Sans"), 8);
    look.background = Qt::white;
    return look;
}

// The box a symbol is printed in: the symbol with its quiet zones, and for
// linear symbols 15 mm of height for the bars and the text line.
QSize boxFor(const EncodedSymbol &s, int dpi)
{
    // Uses the symbol's own X-dimension. For a two-dimensional symbol the box is exactly its
    // natural size with quiet zones, so the painter has no spare room to spread.
    const QSize natural = naturalSize(s, s.xDimensionMm, dpi).withQuietZoneDots;
    // naturalSizes shows that linear symbols report no natural height, so a height is set here.
    // For example, 15 mm at 300 dpi gives 177 dots for bars and text.
    return s.isLinear() ? QSize(natural.width(), dots(15, dpi)) : natural;
}

// A PDF page just around the box (2 mm all round, in whole points so that the
// page's top edge falls on a whole dot), painted at the page's resolution.
// Returns where the box lies on the page, in dots.
QRect printToPdf(const QString &file, const EncodedSymbol &s, int dpi, const SymbolLook &look)
{
    // The margin is a whole number of dots, so the box starts on a pixel boundary of the
    // rasterised page. At 203 dpi, 2 mm is 15.98 and gives 16 dots.
    const int margin = dots(2, dpi);
    const QRect box(QPoint(margin, margin), boxFor(s, dpi));
    // Converts dots to PDF points (72 per inch), rounding up so the page is never smaller than the
    // box and its margins. For example, 548 dots at 300 dpi are 131.52 points, which gives 132.
    const auto points = [dpi](int d) { return int(std::ceil(d * 72.0 / dpi)); };
    QPdfWriter writer(file);
    // With the writer's resolution set to dpi, painter coordinates are in dots. The box can then
    // be passed unchanged, and rasterising at the same dpi puts each unit on one pixel.
    writer.setResolution(dpi);
    // ExactMatch keeps the odd page size as given instead of letting Qt match it to a nearby
    // standard paper size.
    writer.setPageSize(QPageSize(QSize(points(box.width() + 2 * margin), points(box.height() + 2 * margin)), QString(),
                                 QPageSize::ExactMatch));
    // Zero margins put the painter's origin at the page's corner, so the returned box is also
    // where the box lies on the rasterised page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer, so it is destroyed first on return. That ends the page before the
    // writer closes the file that rasterisePdf then reads.
    QPainter painter(&writer);
    paintSymbol(painter, box, dpi, s, look);
    return box;
}

// Returns a white canvas whose stored resolution is dpi, so that fonts given in points are sized
// for that resolution when painted on it, as they are on the PDF.
QImage whiteImage(const QSize &size, int dpi)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // There are 0.0254 metres to an inch, so 300 dpi is stored as 11811 dots per metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return image;
}

// '1' when every pixel of the block is dark, '0' when every one is light,
// '?' otherwise: a module that is not a whole number of dots, or is misplaced,
// gives '?' or the wrong value.
char readBlock(const QImage &grey, const QRect &block)
{
    // Both flags start true and each pixel can only clear them, so a block with no pixels would
    // count as dark. quietZonesAreLight passes only valid rectangles.
    bool dark = true;
    bool light = true;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = block.left(); x <= block.right(); ++x) {
            // Below 64 counts as dark and above 192 as light. An anti-aliased grey edge clears
            // both flags, so a module that straddles a dot boundary reads as '?'.
            dark = dark && line[x] < 64;
            light = light && line[x] > 192;
        }
    }
    return dark ? '1' : light ? '0' : '?';
}

// The module rows as painted, each module read over all its pixels.
QList<QByteArray> readModules(const QImage &image, const SymbolLayout &layout, const EncodedSymbol &s)
{
    // Converted once, so that readBlock can index one byte per pixel on each scan line.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QList<QByteArray> rows;
    // Rows are stacked downwards from the symbol's top, each starting where the previous one
    // ended.
    int top = layout.symbol.top();
    for (int r = 0; r < s.rows.size(); ++r) {
        // A linear symbol has a single row spanning the whole bar height. A matrix row is its
        // height in modules times the module's dots, so a PDF417 row of 3 modules at 7 dots is 21
        // dots high.
        const int height = s.isLinear() ? layout.symbol.height() : s.rowHeights[r] * layout.moduleDots;
        QByteArray row;
        // Column c starts c module widths right of the symbol's left edge. At 8 dots a module,
        // column 95 starts 760 dots in.
        for (int c = 0; c < s.columns; ++c)
            row += readBlock(grey, QRect(layout.symbol.left() + c * layout.moduleDots, top, layout.moduleDots, height));
        // Each row comes back as a string of '0' and '1' in the encoder's own form, so a single
        // QCOMPARE against symbol.rows checks every module.
        rows << row;
        top += height;
    }
    return rows;
}

// Whether the quiet zones (the parts within the image) hold only light pixels.
bool quietZonesAreLight(const QImage &image, const SymbolLayout &layout)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Clipped to the image, so that quiet zones reaching past the image's edge are not read
    // outside its pixels.
    const QRect zone = layout.quietZone.intersected(grey.rect());
    // Four strips: the full-height parts left and right of the symbol, and the full-width parts
    // above and below it. The corners are read twice, which does not change the outcome.
    const QRect sides[] = {
        QRect(zone.topLeft(), QPoint(layout.symbol.left() - 1, zone.bottom())),
        QRect(QPoint(layout.symbol.right() + 1, zone.top()), zone.bottomRight()),
        QRect(zone.topLeft(), QPoint(zone.right(), layout.symbol.top() - 1)),
        QRect(QPoint(zone.left(), layout.symbol.bottom() + 1), zone.bottomRight()),
    };
    for (const QRect &side : sides) {
        // A strip where the symbol reaches that edge of the zone has no width or height and is
        // skipped. Any dark or grey pixel in a remaining strip fails the check.
        if (side.isValid() && side.intersects(layout.quietZone) && readBlock(grey, side) != '0')
            return false;
    }
    return true;
}

// Each standard's smallest quiet zones in modules: left, right, and top and
// bottom for the two-dimensional types (an add-on needs 5 after it).
QuietZone standardQuietZone(Symbology type, bool addOn)
{
    // The figures agree with the totals in naturalSizes. EAN-13's 11 and 7 are the 18 modules
    // added to its 95, and an add-on lowers the 7 to 5. QR Code, Data Matrix and PDF417 require
    // the same number on all four sides.
    switch (type) {
    case Symbology::Ean13: return {11, 0, addOn ? 5 : 7, 0};
    case Symbology::Ean8: return {7, 0, 7, 0};
    case Symbology::UpcA: return {9, 0, addOn ? 5 : 9, 0};
    case Symbology::UpcE: return {9, 0, 7, 0};
    case Symbology::QrCode:
    case Symbology::Gs1QrCode: return {4, 4, 4, 4};
    case Symbology::DataMatrix:
    case Symbology::Gs1DataMatrix: return {1, 1, 1, 1};
    case Symbology::Pdf417: return {2, 2, 2, 2};
    // Any type not named in the switch falls through to 10 modules.
    default: return {10, 0, 10, 0}; // Code 39, Code 93, Code 128, GS1-128, ITF-14, Interleaved 2 of 5, Codabar
    }
}

// The light dots on the page left and right of the symbol's dark modules,
// along the middle of its first module row, counted from the box's edges.
std::pair<int, int> lightMargins(const QImage &page, const QRect &box, const SymbolLayout &layout)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // For a linear symbol, which is far taller than a module, this row is half a module below its
    // top. For a matrix symbol it is the middle of the first module row. With a 6-dot module and
    // its top at 24, y is 27.
    const int y = layout.symbol.top() + std::min(layout.moduleDots, layout.symbol.height()) / 2;
    const uchar *line = grey.constScanLine(y);
    int left = 0;
    // Walks inwards from the box's left edge while pixels are light. It stops at the first dark
    // pixel or once past the box, so a wholly light row counts the full box width.
    while (box.left() + left <= box.right() && line[box.left() + left] > 192)
        ++left;
    int right = 0;
    // The same walk inwards from the box's right edge.
    while (box.right() - right >= box.left() && line[box.right() - right] > 192)
        ++right;
    return {left, right};
}

EncodedSymbol encoded(const QString &specText, const QString &value)
{
    const Result<SymbolChoice> choice = SymbolChoice::fromText(specText);
    // qFatal ends the whole run rather than failing one row, so every choice and value in a data
    // table that reaches this helper must be accepted.
    if (!choice.ok())
        qFatal("bad choice text %s: %s", qPrintable(specText), qPrintable(choice.errorMessage()));
    Result<EncodedSymbol> symbol = encodeSymbol(*choice, value);
    if (!symbol.ok())
        qFatal("cannot encode %s: %s", qPrintable(value), qPrintable(symbol.errorMessage()));
    return *symbol;
}

// Takes a copy and removes all whitespace from it, so the line breaks and spacing that text
// extraction adds do not count when comparing the human-readable line.
QString simplified(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

// Qt Test runs each private slot as a test in declaration order, with initTestCase first. Each
// slot ending in _data supplies rows to the slot of the same name without the suffix.
class SymbologiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storedForm_data();
    void storedForm();
    void refusedStoredForm_data();
    void refusedStoredForm();
    void printedSymbolsRead_data();
    void printedSymbolsRead();
    void refusedValues_data();
    void refusedValues();
    void code39WideToNarrow_data();
    void code39WideToNarrow();
    void oldCode39Labels();
    void turnedModulesAreWholeDots_data();
    void turnedModulesAreWholeDots();
    void humanReadableLineIsText_data();
    void humanReadableLineIsText();
    void eanGuardBarsReachIntoTheLine();
    void outerDigitsAreWhole_data();
    void outerDigitsAreWhole();
    void naturalSizes_data();
    void naturalSizes();
    void automaticModuleWidth_data();
    void automaticModuleWidth();
    void moduleLimitsAtResolutions_data();
    void moduleLimitsAtResolutions();
    void typedModuleWidthRounding_data();
    void typedModuleWidthRounding();
    void quietZonesInAndPastTheBox();
    void symbolLargerThanItsBoxIsNotCut();
    void textBandOfOldCode39Labels();

private:
    // Holds the PDFs written by the tests. The same file names are overwritten by each row, and
    // the directory is removed with the test object.
    QTemporaryDir m_dir;
};

// Fails the run at the start if the temporary directory could not be made or hasTool reports one
// of the command-line tools as absent. The failure message names the tool.
void SymbologiesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"zbarimg", "dmtxread", "pdftoppm", "pdftotext"})
        QVERIFY2(hasTool(QLatin1String(tool)), tool);
}

void SymbologiesTest::storedForm_data()
{
    // text is the stored form as typed, and canonical is what toText must write back. The
    // remaining columns are the parsed fields.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("x");

    // The rows hold enum values as ints. Level M is expected wherever no level is given.
    const int M = int(QrErrorCorrection::M);
    // Empty or blank text is the form stored before types could be chosen: Code 39 with skip set,
    // which oldCode39Labels shows leaves unencodable characters out.
    QTest::newRow("nothing stored: Code 39 as before") << "" << "" << int(Symbology::Code39) << false << true << M << 0.0;
    QTest::newRow("blanks only") << "  " << "" << int(Symbology::Code39) << false << true << M << 0.0;
    QTest::newRow("new Code 39") << "code39" << "code39" << int(Symbology::Code39) << false << false << M << 0.0;
    QTest::newRow("Code 39 with check") << "code39;check" << "code39;check" << int(Symbology::Code39) << true << false << M << 0.0;
    QTest::newRow("old Code 39 with X") << "code39;skip;x=0.5" << "code39;skip;x=0.5" << int(Symbology::Code39) << false << true << M << 0.5;
    // Shows the normalisation: type names and keys are lower-cased, the level is upper-cased,
    // blanks around parts are dropped, and the X value is kept as written.
    QTest::newRow("case and blanks") << " QR ; EC=h ; X=0.75 " << "qr;ec=H;x=0.75" << int(Symbology::QrCode) << false << false
                                     << int(QrErrorCorrection::H) << 0.75;
    // Empty parts between semicolons and a trailing semicolon are dropped from the canonical form.
    QTest::newRow("empty options") << "code128;;x=0.3;" << "code128;x=0.3" << int(Symbology::Code128) << false << false << M << 0.3;
    // M is the default level, so it is not written back.
    QTest::newRow("QR default level left out") << "qr;ec=M" << "qr" << int(Symbology::QrCode) << false << false << M << 0.0;
    QTest::newRow("QR level L") << "qr;ec=l" << "qr;ec=L" << int(Symbology::QrCode) << false << false << int(QrErrorCorrection::L) << 0.0;
    QTest::newRow("GS1-128") << "gs1-128;x=0.25" << "gs1-128;x=0.25" << int(Symbology::Gs1_128) << false << false << M << 0.25;
    // The flag is written last wherever it stood. storedForm ties mayBeEmpty to the canonical text
    // ending in it.
    QTest::newRow("may be empty") << " Code128 ; EMPTY; x=0.3" << "code128;x=0.3;empty" << int(Symbology::Code128) << false << false << M << 0.3;
    QTest::newRow("GS1 QR Code level Q") << "gs1-qr;ec=q" << "gs1-qr;ec=Q" << int(Symbology::Gs1QrCode) << false << false
                                         << int(QrErrorCorrection::Q) << 0.0;
    // Plain type names must round-trip unchanged, with every option at its default.
    for (const char *name : {"code128", "ean13", "ean8", "upca", "datamatrix", "pdf417", "itf14", "i2of5", "upce", "codabar",
                             "code93", "gs1-datamatrix"}) {
        // The expected type comes from fromText itself, so these rows test the round trip and the
        // defaults, not which enum value a name selects.
        const Symbology type = SymbolChoice::fromText(QLatin1String(name))->symbology;
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name) << int(type) << false << false << M << 0.0;
    }
}

void SymbologiesTest::storedForm()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    const Result<SymbolChoice> choice = SymbolChoice::fromText(text);
    QVERIFY2(choice.ok(), qPrintable(choice.errorMessage()));
    // QTEST compares the value against the current row's column of that name.
    QTEST(int(choice->symbology), "type");
    QTEST(choice->checkCharacter, "check");
    QTEST(choice->skipUnencodable, "skip");
    QTEST(int(choice->qrLevel), "level");
    QTEST(choice->xDimensionMm, "x");
    // The may-be-empty flag must be set exactly when the canonical form ends with it.
    QCOMPARE(choice->mayBeEmpty, canonical.endsWith(QLatin1String("empty")));
    // toText must produce the canonical form, and parsing that again must give an equal choice, so
    // a stored choice survives saving and reloading.
    QCOMPARE(choice->toText(), canonical);
    QCOMPARE(*SymbolChoice::fromText(canonical), *choice);
}

void SymbologiesTest::refusedStoredForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fragment");
    // Each fragment must occur in the error message; the rest of the wording is free.
    QTest::newRow("unknown type") << "aztec" << "\"aztec\" is not known";
    QTest::newRow("unknown option") << "code128;mask=3" << "\"mask=3\" is not known for Code 128";
    QTest::newRow("check on QR") << "qr;check" << "\"check\" is not known for QR Code";
    QTest::newRow("level on Data Matrix") << "datamatrix;ec=H" << "\"ec=H\" is not known for Data Matrix";
    QTest::newRow("level on GS1 DataMatrix") << "gs1-datamatrix;ec=H" << "\"ec=H\" is not known for GS1 DataMatrix";
    // For an unknown level, the message must list the accepted ones.
    QTest::newRow("bad level") << "qr;ec=X" << "L, M, Q or H";
    QTest::newRow("X not a number") << "ean13;x=abc" << "module width";
    // A decimal comma is refused as well, so X is read the same way whatever the locale.
    QTest::newRow("X with comma") << "ean13;x=0,33" << "module width";
    QTest::newRow("X too small") << "ean13;x=0.01" << "module width";
    QTest::newRow("X negative") << "ean13;x=-1" << "module width";
    QTest::newRow("X not finite") << "ean13;x=inf" << "module width";
    // The flags take no value, so a flag given with one is refused and quoted.
    QTest::newRow("check with a value") << "code39;check=1" << "\"check=1\"";
    QTest::newRow("empty with a value") << "qr;empty=no" << "\"empty=no\"";
}

void SymbologiesTest::refusedStoredForm()
{
    QFETCH(QString, text);
    QFETCH(QString, fragment);
    const Result<SymbolChoice> choice = SymbolChoice::fromText(text);
    QVERIFY(!choice.ok());
    QVERIFY2(choice.errorMessage().contains(fragment), qPrintable(choice.errorMessage()));
}

void SymbologiesTest::printedSymbolsRead_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    // "TYPE:data" as zbarimg reports it (UPC-E expanded to its UPC-A); for
    // Data Matrix dmtxread's data; empty: not read by it.
    QTest::addColumn<QString>("zbar");
    QTest::addColumn<QString>("zxing"); // "FORMAT:text" as zxing-cpp reports it; empty: not read by it
    QTest::addColumn<int>("dpi");

    struct Case {
        const char *name;
        const char *choice;
        QString value;
        QString zbar;
        QString zxing;
    };
    // ASCII group separator (29). For GS1 data, readers report it after a variable-length field
    // that is followed by another Application Identifier, as after AB12 in "(10)AB12(21)XYZ".
    const QString gs = QStringLiteral("\x1d");
    const QString kanji = QStringLiteral("\u6F22\u5B57\u30C6\u30B9\u30C8"); // "漢字テスト", Kanji and Katakana only
    // The expected readings show what the encoder adds. 950110153000 gains the EAN check digit 3
    // (weighted sum 47, and 10 − 7 = 3). "ABC-12" gains Code 39's mod 43 check: 10+11+12+36+1+2 =
    // 72, 72 mod 43 = 29, which is T. Code 39 lower case becomes capitals, an odd count of
    // Interleaved 2 of 5 digits gains a leading zero, and GS1 brackets or parentheses are left out
    // of the data.
    const QList<Case> cases = {
        {"Code 39", "code39;x=0.254", QStringLiteral("CODE39-TEST 12"), QStringLiteral("CODE-39:CODE39-TEST 12"),
         QStringLiteral("Code39:CODE39-TEST 12")},
        {"Code 39 lower case", "code39;x=0.254", QStringLiteral("abc.1"), QStringLiteral("CODE-39:ABC.1"), QStringLiteral("Code39:ABC.1")},
        {"Code 39 check", "code39;check;x=0.254", QStringLiteral("ABC-12"), QStringLiteral("CODE-39:ABC-12T"),
         QStringLiteral("Code39:ABC-12T")},
        {"Code 39 stored before types", "code39;skip;x=0.254", QStringLiteral("old-39"), QStringLiteral("CODE-39:OLD-39"), QStringLiteral("Code39:OLD-39")},
        {"Code 93", "code93;x=0.254", QStringLiteral("Tavrin 93-x"), QStringLiteral("CODE-93:Tavrin 93-x"),
         QStringLiteral("Code93:Tavrin 93-x")},
        {"Code 128 text", "code128;x=0.254", QStringLiteral("Tavrin-128 abc"), QStringLiteral("CODE-128:Tavrin-128 abc"),
         QStringLiteral("Code128:Tavrin-128 abc")},
        {"Code 128 digits", "code128;x=0.254", QStringLiteral("12345678901234"), QStringLiteral("CODE-128:12345678901234"),
         QStringLiteral("Code128:12345678901234")},
        {"Code 128 mixed", "code128;x=0.254", QStringLiteral("AB1234567890cd"), QStringLiteral("CODE-128:AB1234567890cd"),
         QStringLiteral("Code128:AB1234567890cd")},
        {"GS1-128 brackets", "gs1-128;x=0.254", QStringLiteral("[01]09501101530003[10]AB12"),
         QStringLiteral("CODE-128:010950110153000310AB12"), QStringLiteral("Code128 GS1:010950110153000310AB12")},
        {"GS1-128 parentheses", "gs1-128;x=0.254", QStringLiteral("(10)AB12(21)XYZ"),
         QStringLiteral("CODE-128:10AB12") + gs + QStringLiteral("21XYZ"), QStringLiteral("Code128 GS1:10AB12") + gs + QStringLiteral("21XYZ")},
        {"EAN-13", "ean13;x=0.33", QStringLiteral("950110153000"), QStringLiteral("EAN-13:9501101530003"),
         QStringLiteral("EAN-13:9501101530003")},
        {"EAN-13 with check", "ean13;x=0.33", QStringLiteral("4006381333931"), QStringLiteral("EAN-13:4006381333931"),
         QStringLiteral("EAN-13:4006381333931")},
        {"EAN-13 with 2-digit add-on", "ean13;x=0.33", QStringLiteral("950110153000+12"), QStringLiteral("EAN-13:9501101530003"),
         QStringLiteral("EAN-13:9501101530003 12")},
        {"EAN-13 with 5-digit add-on", "ean13;x=0.33", QStringLiteral("9781234567897+51299"),
         QStringLiteral("EAN-13:9781234567897"), QStringLiteral("EAN-13:9781234567897 51299")},
        {"EAN-8", "ean8;x=0.33", QStringLiteral("9638507"), QStringLiteral("EAN-8:96385074"), QStringLiteral("EAN-8:96385074")},
        {"EAN-8 with check", "ean8;x=0.33", QStringLiteral("40123455"), QStringLiteral("EAN-8:40123455"), QStringLiteral("EAN-8:40123455")},
        {"UPC-A", "upca;x=0.33", QStringLiteral("03600029145"), QStringLiteral("UPC-A:036000291452"), QStringLiteral("UPC-A:036000291452")},
        {"UPC-A with check", "upca;x=0.33", QStringLiteral("012345678905"), QStringLiteral("UPC-A:012345678905"),
         QStringLiteral("UPC-A:012345678905")},
        {"UPC-A with 5-digit add-on", "upca;x=0.33", QStringLiteral("012345678905+90000"), QStringLiteral("UPC-A:012345678905"),
         QStringLiteral("UPC-A:012345678905 90000")},
        {"UPC-E", "upce;x=0.33", QStringLiteral("0123456"), QStringLiteral("UPC-A:012345000065"), QStringLiteral("UPC-E:01234565")},
        {"UPC-E with check", "upce;x=0.33", QStringLiteral("04252614"), QStringLiteral("UPC-A:042100005264"), QStringLiteral("UPC-E:04252614")},
        {"ITF-14", "itf14;x=0.5", QStringLiteral("1540014128876"), QStringLiteral("I2/5:15400141288763"), QStringLiteral("ITF:15400141288763")},
        {"ITF-14 with check", "itf14;x=0.5", QStringLiteral("15400141288763"), QStringLiteral("I2/5:15400141288763"),
         QStringLiteral("ITF:15400141288763")},
        {"Interleaved 2 of 5", "i2of5;x=0.33", QStringLiteral("1234567890"), QStringLiteral("I2/5:1234567890"), QStringLiteral("ITF:1234567890")},
        {"Interleaved 2 of 5, odd count", "i2of5;x=0.33", QStringLiteral("12345"), QStringLiteral("I2/5:012345"), QStringLiteral("ITF:012345")},
        {"Codabar", "codabar;x=0.33", QStringLiteral("A40156B"), QStringLiteral("Codabar:A40156B"), QStringLiteral("Codabar:A40156B")},
        {"QR Code level H", "qr;ec=H;x=0.5", QStringLiteral("https://example.org/tavrin?id=42"),
         QStringLiteral("QR-Code:https://example.org/tavrin?id=42"), QStringLiteral("QRCode:https://example.org/tavrin?id=42")},
        {"QR Code level L, accents", "qr;ec=L;x=0.5", QStringLiteral("Größe 12 µm, 20 €"), QStringLiteral("QR-Code:Größe 12 µm, 20 €"),
         QStringLiteral("QRCode:Größe 12 µm, 20 €")},
        {"QR Code, Kanji only", "qr;x=0.5", kanji, QStringLiteral("QR-Code:") + kanji, QStringLiteral("QRCode:") + kanji},
        {"QR Code, Greek and Cyrillic", "qr;x=0.5", QStringLiteral("Ωmega ёж"), QStringLiteral("QR-Code:Ωmega ёж"),
         QStringLiteral("QRCode:Ωmega ёж")},
        {"GS1 QR Code", "gs1-qr;x=0.5", QStringLiteral("[01]09501101530003[17]261231[10]A1"), QString(),
         QStringLiteral("QRCode GS1:01095011015300031726123110A1")},
        {"Data Matrix", "datamatrix;x=0.5", QStringLiteral("Tavrin DM 0123456789"), QStringLiteral("Tavrin DM 0123456789"),
         QStringLiteral("DataMatrix:Tavrin DM 0123456789")},
        {"Data Matrix accents", "datamatrix;x=0.5", QStringLiteral("Größe"), QStringLiteral("Größe"), QStringLiteral("DataMatrix:Größe")},
        {"Data Matrix, Kanji and Cyrillic", "datamatrix;x=0.5", QStringLiteral("Ωmega ёж ") + kanji, QString(),
         QStringLiteral("DataMatrix:Ωmega ёж ") + kanji},
        {"GS1 DataMatrix", "gs1-datamatrix;x=0.5", QStringLiteral("(01)09501101530003(17)261231"), QString(),
         QStringLiteral("DataMatrix GS1:010950110153000317261231")},
        {"PDF417", "pdf417;x=0.254", QStringLiteral("Tavrin PDF417 0123456789"), QString(), QStringLiteral("PDF417:Tavrin PDF417 0123456789")},
    };
    // 36 cases at three label printer resolutions give 108 rows.
    for (const Case &c : cases)
        for (int dpi : {203, 300, 600})
            QTest::addRow("%s at %d dpi", c.name, dpi) << QString::fromLatin1(c.choice) << c.value << c.zbar << c.zxing << dpi;
}

// Printed to PDF at the printer's resolution, rasterised at that resolution
// and read back module by module, and by zxing-cpp and by zbarimg or
// dmtxread where they read the type.
void SymbologiesTest::printedSymbolsRead()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(QString, zbar);
    QFETCH(QString, zxing);
    QFETCH(int, dpi);
    const EncodedSymbol symbol = encoded(choice, value);
    const SymbolLook look = testLook(true);
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    // The box comes back in page dots, which after rasterising at the same dpi are image pixels.
    const QRect box = printToPdf(pdf, symbol, dpi, look);
    // Rasterised at the PDF's own resolution, so each module should cover whole pixels.
    const QList<QImage> pages = rasterisePdf(pdf, dpi);
    QCOMPARE(pages.size(), 1);

    // Same symbol, box, dpi and look as the painter used, giving where each module and quiet zone
    // should lie.
    const SymbolLayout layout = layoutSymbol(symbol, box, dpi, look);
    // boxFor leaves room for the quiet zones, so they must fit inside the box.
    QVERIFY(layout.quietZoneFitsBox());
    // Every module must be a solid block of whole dots of the right colour, at its exact place.
    QCOMPARE(readModules(pages.first(), layout, symbol), symbol.rows);
    QVERIFY(quietZonesAreLight(pages.first(), layout));
    // The quiet zones, measured on the page, hold at least the standard's.
    const QuietZone least = standardQuietZone(symbol.symbology, value.contains(QLatin1Char('+')));
    // Measured from the box's edges to the first dark pixel. Every type tested here starts and
    // ends its first row dark, so this is the quiet zone's width in dots.
    const auto [light, lightRight] = lightMargins(pages.first(), box, layout);
    // Compared in dots: EAN-13 at 300 dpi needs 11 × 4 = 44 light dots on its left.
    QVERIFY2(light >= least.left * layout.moduleDots && lightRight >= least.right * layout.moduleDots,
             qPrintable(QStringLiteral("%1 and %2 dots, module %3").arg(light).arg(lightRight).arg(layout.moduleDots)));
    // The top and bottom are compared in modules against the symbol's own figures, not measured on
    // the page.
    QVERIFY(symbol.quietZone.top >= least.top && symbol.quietZone.bottom >= least.bottom);
    // zxing-cpp must find exactly one symbol, with this format and text.
    QCOMPARE(readWithZxing(pages.first()), QStringList{zxing});
    // Rows whose zbar column is empty end here.
    if (zbar.isEmpty())
        return;
    // Plain Data Matrix goes to dmtxread, whose expected output is the data alone. Every other
    // type goes to zbarimg as "TYPE:data".
    if (symbol.symbology == Symbology::DataMatrix)
        QCOMPARE(decodeDataMatrix(pages.first()), zbar);
    else
        QCOMPARE(decodeTypedBarcodes(pages.first()), QStringList{zbar});
}

void SymbologiesTest::refusedValues_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fragment");
    // Positions count characters from 1, so the star in "AB*C" is the third. The star is Code 39's
    // own start and stop character.
    QTest::newRow("Code 39 star") << "code39" << "AB*C" << "Code 39 cannot encode \"*\" (character 3";
    // Even the stored-before-types form, which leaves out other characters it cannot encode,
    // refuses the star.
    QTest::newRow("Code 39 star, old label") << "" << "*AB" << "cannot encode \"*\" (character 1";
    QTest::newRow("Code 39 accent") << "code39" << "ABé" << "Code 39 cannot encode \"é\" (character 3";
    // Only lower-case ASCII folds to capitals: nothing becomes other letters.
    QTest::newRow("Code 39 sharp s") << "code39" << "straße" << "Code 39 cannot encode \"ß\" (character 5";
    // Unicode case mapping or folding relates the ligature, the dotless i and the Kelvin sign to
    // Latin letters. Each must still be refused and quoted exactly as typed.
    QTest::newRow("Code 39 ligature") << "code39" << "\uFB01le" << "Code 39 cannot encode \"\uFB01\" (character 1";
    QTest::newRow("Code 39 dotless i") << "code39" << "\u0131D" << "Code 39 cannot encode \"\u0131\" (character 1";
    QTest::newRow("Code 39 Kelvin sign") << "code39" << "5\u212A" << "Code 39 cannot encode \"\u212A\" (character 2";
    // With a check character as well, the hash is refused at its position.
    QTest::newRow("Code 39 hash") << "code39;check" << "A#1" << "cannot encode \"#\" (character 2";
    QTest::newRow("Code 39 empty") << "code39" << "" << "Code 39: the barcode has no value";
    QTest::newRow("Code 128 empty") << "code128" << "" << "Code 128: the barcode has no value";
    // The euro sign lies outside Latin-1, so Code 128 refuses it.
    QTest::newRow("Code 128 beyond Latin-1") << "code128" << "20 €" << "Code 128: ";
    QTest::newRow("GS1-128 no brackets") << "gs1-128" << "0109501101530003" << "GS1-128: ";
    QTest::newRow("GS1-128 bad GTIN check digit") << "gs1-128" << "[01]09501101530004" << "GS1-128: ";
    QTest::newRow("GS1-128 unknown AI") << "gs1-128" << "[999]12" << "GS1-128: ";
    QTest::newRow("GS1-128 AI data too long") << "gs1-128" << "[10]ABCDEFGHIJKLMNOPQRSTU" << "GS1-128: ";
    // The message gives both accepted lengths and the length found.
    QTest::newRow("EAN-13 too short") << "ean13" << "12345" << "EAN-13 takes 12 digits, or 13 with the check digit; the value has 5";
    QTest::newRow("EAN-13 too long") << "ean13" << "95011015300031" << "the value has 14";
    QTest::newRow("EAN-13 letter") << "ean13" << "95011015300A" << "EAN-13 takes digits only; \"A\"";
    QTest::newRow("EAN-8 add-on") << "ean8" << "9638507+12" << "digits only; \"+\"";
    // An add-on after '+' must be 2 or 5 digits, and the message quotes what was found.
    QTest::newRow("EAN-13 add-on of 3") << "ean13" << "950110153000+123" << "EAN-13 takes an add-on of 2 or 5 digits after \"+\", not \"123\"";
    QTest::newRow("UPC-A add-on not digits") << "upca" << "03600029145+1A" << "add-on of 2 or 5 digits";
    QTest::newRow("EAN-13 empty add-on") << "ean13" << "950110153000+" << "add-on of 2 or 5 digits";
    // The main part is counted on its own: 11 digits before the '+'.
    QTest::newRow("EAN-13 add-on, main too short") << "ean13" << "95011015300+12" << "the value has 11";
    QTest::newRow("UPC-E too long") << "upce" << "012345655" << "UPC-E takes 7 digits, or 8";
    QTest::newRow("UPC-E wrong check digit") << "upce" << "01234566" << "UPC-E: ";
    // The message gives the computed check digit, the 3 that printedSymbolsRead expects for this
    // number.
    QTest::newRow("ITF-14 wrong check digit") << "itf14" << "15400141288764" << "ITF-14: the check digit is 3, not 4";
    QTest::newRow("ITF-14 letter") << "itf14" << "154001412887A" << "ITF-14 takes digits only";
    QTest::newRow("Interleaved 2 of 5 letter") << "i2of5" << "12A4" << "Interleaved 2 of 5 takes digits only; \"A\"";
    QTest::newRow("Codabar without start") << "codabar" << "40156" << "Codabar: ";
    QTest::newRow("Code 93 beyond ASCII") << "code93" << "Größe" << "Code 93: ";
    QTest::newRow("GS1 DataMatrix no brackets") << "gs1-datamatrix" << "0109501101530003" << "GS1 DataMatrix: ";
    QTest::newRow("GS1 QR Code bad check digit") << "gs1-qr" << "[01]09501101530004" << "GS1 QR Code: ";
    QTest::newRow("EAN-13 wrong check digit") << "ean13" << "9501101530004" << "EAN-13: ";
    QTest::newRow("EAN-8 wrong check digit") << "ean8" << "96385075" << "EAN-8: ";
    QTest::newRow("EAN-8 given 12 digits") << "ean8" << "950110153000" << "EAN-8 takes 7 digits, or 8";
    QTest::newRow("UPC-A wrong check digit") << "upca" << "036000291453" << "UPC-A: ";
    QTest::newRow("UPC-A too short") << "upca" << "0360002914" << "UPC-A takes 11 digits, or 12";
    // Values far longer than each type holds must be refused with the type's name in front.
    QTest::newRow("QR Code too long") << "qr;ec=H" << QString(4000, QLatin1Char('7')) << "QR Code: ";
    QTest::newRow("Data Matrix too long") << "datamatrix" << QString(4000, QLatin1Char('7')) << "Data Matrix: ";
    QTest::newRow("PDF417 too long") << "pdf417" << QString(3000, QLatin1Char('A')) << "PDF417: ";
}

void SymbologiesTest::refusedValues()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(QString, fragment);
    // Every choice text in the table parses, so the result is dereferenced directly.
    const Result<EncodedSymbol> symbol = encodeSymbol(*SymbolChoice::fromText(choice), value);
    QVERIFY(!symbol.ok());
    QVERIFY2(symbol.errorMessage().contains(fragment), qPrintable(symbol.errorMessage()));
    // libzint's own wording follows the type's name, without its error number.
    QVERIFY2(!symbol.errorMessage().contains(QLatin1String("Error ")), qPrintable(symbol.errorMessage()));
}

// Code 39 chosen as a type has wide elements of three modules (within the
// 2.2 to 3.0 readers need below 0.5 mm), so that every element is whole dots
// at any module width; labels stored before types keep their two.
void SymbologiesTest::code39WideToNarrow_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("wide");
    QTest::newRow("chosen type") << "code39" << 3;
    QTest::newRow("chosen type with check") << "code39;check" << 3;
    QTest::newRow("stored before types") << "" << 2;
}
void SymbologiesTest::code39WideToNarrow()
{
    QFETCH(QString, choice);
    QFETCH(int, wide);
    // The value has 15 characters.
    const EncodedSymbol s = encoded(choice, QStringLiteral("WIDE-NARROW 039"));
    const QByteArray &row = s.rows.first();
    QMap<int, int> runs; // run length -> how often
    // Each run of equal modules is one bar or one space, since neighbouring elements alternate in
    // colour.
    for (qsizetype i = 0; i < row.size();) {
        qsizetype end = i;
        while (end < row.size() && row[end] == row[i])
            ++end;
        ++runs[int(end - i)];
        i = end;
    }
    // The gap between characters is also one narrow module, so no run lengths other than narrow
    // and wide may occur.
    QCOMPARE(runs.keys(), (QList<int>{1, wide}));
    // 17 characters with start and stop, 3 of their 9 elements wide, a
    // narrow gap between characters.
    const int characters = 15 + 2 + (choice.contains(QLatin1String("check")) ? 1 : 0);
    // With the check character there are 18 characters, which gives 54 wide runs.
    QCOMPARE(runs[wide], 3 * characters);
    // Each character has 6 narrow elements, 3 wide ones and a gap, and the last gap is dropped.
    // With 17 characters this is 17 × 16 − 1 = 271 columns at three-module wide elements, and 17 ×
    // 13 − 1 = 220 at two.
    QCOMPARE(s.columns, characters * (6 + 3 * wide + 1) - 1);
}

// Labels stored before types could be chosen print as they always did:
// characters Code 39 cannot encode are left out of the bars while the text
// line shows them, and an empty value paints nothing.
void SymbologiesTest::oldCode39Labels()
{
    // An empty choice is the stored-before-types form.
    const EncodedSymbol old = encoded(QString(), QStringLiteral("ab#c@1"));
    // Lower case is capitalised, and '#' and '@' are left out of the bars, so the bars equal those
    // of "ABC1".
    QCOMPARE(old.rows, encoded(QString(), QStringLiteral("ABC1")).rows);
    QCOMPARE(old.humanReadable, QStringLiteral("AB#C@1"));
    // Their capitals are Unicode's, as they always were.
    QCOMPARE(encoded(QString(), QStringLiteral("straße")).humanReadable, QStringLiteral("STRASSE"));
    // The bars also follow that full upper-casing.
    QCOMPARE(encoded(QString(), QStringLiteral("straße")).rows, encoded(QString(), QStringLiteral("STRASSE")).rows);

    const int dpi = 300;
    QImage image = whiteImage(QSize(1200, 300), dpi);
    {
        QPainter painter(&image);
        // The box leaves 100 dots of white on each side of the image.
        paintSymbol(painter, QRectF(100, 20, 1000, 260), dpi, old, testLook(true));
    }
    // zbarimg reads only the characters that were encoded.
    QCOMPARE(decodeTypedBarcodes(image), QStringList{QStringLiteral("CODE-39:ABC1")});

    const Result<EncodedSymbol> empty = encodeSymbol(SymbolChoice::storedBeforeTypes(), QString());
    QVERIFY(empty.ok());
    // An empty value is accepted in this form and yields an empty symbol.
    QVERIFY(empty->isEmpty());
    QImage blank = whiteImage(QSize(200, 100), dpi);
    SymbolLook look = testLook(true);
    // A background distinct from the image's white shows exactly where it was painted.
    look.background = QColor(255, 255, 0);
    {
        QPainter painter(&blank);
        paintSymbol(painter, QRectF(10, 10, 180, 80), dpi, *empty, look);
    }
    // The background fills the box even for an empty symbol, but nothing outside it: (5, 5) lies
    // above and left of the box at (10, 10).
    QCOMPARE(blank.pixelColor(100, 50), look.background);
    QCOMPARE(blank.pixelColor(5, 5), QColor(Qt::white));
}

void SymbologiesTest::turnedModulesAreWholeDots_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("turns");
    const struct {
        const char *choice;
        const char *value;
    } cases[] = {
        {"code39;x=0.3", "WHOLE-DOTS"},   {"code128;x=0.3", "Whole dots 128"},
        {"gs1-128;x=0.3", "[01]09501101530003"}, {"ean13;x=0.33", "950110153000"},
        {"ean8;x=0.33", "9638507"},       {"upca;x=0.33", "03600029145"},
        {"qr;x=0.42", "whole dots"},      {"datamatrix;x=0.42", "whole dots"},
        {"pdf417;x=0.3", "whole dots"},
    };
    // 9 cases with 0 to 3 quarter turns give 36 rows.
    for (const auto &c : cases)
        for (int turns = 0; turns < 4; ++turns)
            QTest::addRow("%s, %d quarter turns", c.choice, turns) << QString::fromLatin1(c.choice) << QString::fromLatin1(c.value) << turns;
}

// At 600 dpi, turned by quarter turns: every module covers exactly its
// whole-dot square (or bar) and nothing of it spills over. X-dimensions are
// chosen that are not whole dots (0.3 mm is 7.09 dots).
void SymbologiesTest::turnedModulesAreWholeDots()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(int, turns);
    const int dpi = 600;
    const EncodedSymbol symbol = encoded(choice, value);
    SymbolLook look = testLook(true);
    look.background = QColor(0, 0, 160); // dark: the quiet zones must be painted light over it
    const QSize upright = boxFor(symbol, dpi);
    // An odd number of quarter turns swaps width and height.
    const QSize turned = turns % 2 ? upright.transposed() : upright;
    // The same margin on all four sides keeps the box at (37, 37) after turning back.
    const int margin = 37;
    QImage image = whiteImage(turned + QSize(2 * margin, 2 * margin), dpi);
    {
        QPainter painter(&image);
        paintSymbolTurned(painter, QRect(QPoint(margin, margin), turned), turns, dpi, symbol, look);
    }
    // Turning counterclockwise as many times as the painter turned should bring the symbol
    // upright, so the upright layout below applies to it. This relies on paintSymbolTurned turning
    // clockwise.
    for (int t = 0; t < turns; ++t)
        image = *turnImage(image, Turn::CounterClockwise);

    const SymbolLayout layout = layoutSymbol(symbol, QRectF(QPointF(margin, margin), upright), dpi, look);
    // The X-dimension rounds to whole dots at 600 dpi: 0.3 mm is 7.09 and gives 7, 0.42 mm is 9.92
    // and gives 10, and 0.33 mm is 7.80 and gives 8.
    QCOMPARE(layout.moduleDots, qRound(symbol.xDimensionMm * dpi / kMmPerInch));
    QCOMPARE(readModules(image, layout, symbol), symbol.rows);
    // Any quiet-zone dot left unpainted would show the dark background and fail this check.
    QVERIFY(quietZonesAreLight(image, layout));
    if (symbol.symbology == Symbology::Pdf417) {
        // Every PDF417 row is three modules high.
        QCOMPARE(symbol.heightInModules(), 3 * int(symbol.rows.size()));
    }
}

void SymbologiesTest::humanReadableLineIsText_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("humanReadable");
    QTest::addColumn<QString>("text");
    // The line shows capitals without the check character.
    QTest::newRow("Code 39") << "code39;check;x=0.3" << "abc-1" << true << "ABC-1";
    QTest::newRow("Code 128") << "code128;x=0.3" << "Tavrin-128" << true << "Tavrin-128";
    // GS1 data typed with brackets is shown with its AIs in parentheses.
    QTest::newRow("GS1-128") << "gs1-128;x=0.3" << "[01]09501101530003[10]AB12" << true << "(01)09501101530003(10)AB12";
    QTest::newRow("EAN-13") << "ean13;x=0.33" << "950110153000" << true << "9501101530003";
    QTest::newRow("UPC-A") << "upca;x=0.33" << "03600029145" << true << "036000291452";
    QTest::newRow("line off") << "code128;x=0.3" << "Tavrin-128" << false << "";
    // A QR Code draws no text line even when one is asked for.
    QTest::newRow("QR Code has none") << "qr;x=0.5" << "Tavrin" << true << "";
}

// The line is real text in the PDF (not pixels), in the look's font.
void SymbologiesTest::humanReadableLineIsText()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(bool, humanReadable);
    QFETCH(QString, text);
    const QString pdf = m_dir.filePath(QStringLiteral("text.pdf"));
    // Printed at 1200 dpi. pdfText can only find the line if it was written as text.
    printToPdf(pdf, encoded(choice, value), 1200, testLook(humanReadable));
    // Whitespace is dropped from both sides, so only the characters and their order count.
    QCOMPARE(simplified(pdfText(pdf)), text);
}

// EAN and UPC guard bars reach down into the text line, the other bars stop
// above it.
void SymbologiesTest::eanGuardBarsReachIntoTheLine()
{
    const int dpi = 600;
    const EncodedSymbol symbol = encoded(QStringLiteral("ean13;x=0.33"), QStringLiteral("950110153000"));
    QCOMPARE(symbol.longBars.count('1'), 6); // three guard patterns of two bars each
    const SymbolLook look = testLook(true);
    // The box is at the image's origin and exactly its natural size.
    const QRect box(QPoint(0, 0), boxFor(symbol, dpi));
    QImage image = whiteImage(box.size(), dpi);
    {
        QPainter painter(&image);
        paintSymbol(painter, box, dpi, symbol, look);
    }
    const SymbolLayout layout = layoutSymbol(symbol, box, dpi, look);
    // The long bars must end at least 3 dots below the ordinary bars.
    QVERIFY(layout.longBarBottom > layout.symbol.bottom() + 2);
    // The last row of dots that the long bars cover.
    const int y = layout.longBarBottom - 1;
    // The first column marked long is a guard bar.
    const int guard = int(symbol.longBars.indexOf('1'));
    // Searching from column 3 skips the start guard's bar, space and bar, so the first dark module
    // found belongs to the first data digit.
    const int data = int(symbol.rows.first().indexOf('1', 3));
    QCOMPARE(symbol.longBars.at(data), '0');
    // The middle dot of a module column: with 8-dot modules, column 3's centre lies 28 dots right
    // of the symbol's left edge.
    const auto centre = [&](int column) { return layout.symbol.left() + column * layout.moduleDots + layout.moduleDots / 2; };
    QCOMPARE(image.pixelColor(centre(guard), y), QColor(Qt::black));
    // The data bar is dark on the symbol's last row of dots, but light two dots below it, where
    // the guard bars still run.
    QCOMPARE(image.pixelColor(centre(data), layout.symbol.bottom()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(centre(data), layout.symbol.bottom() + 2), QColor(Qt::white));
}

void SymbologiesTest::outerDigitsAreWhole_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("leftDigit");
    QTest::addColumn<QString>("rightDigit"); // empty: none
    QTest::addColumn<int>("dpi");
    for (int dpi : {203, 300, 600}) {
        QTest::addRow("EAN-13 at %d dpi", dpi) << "ean13;x=0.33" << "590123412345" << "5" << "" << dpi;
        QTest::addRow("UPC-A at %d dpi", dpi) << "upca;x=0.33" << "03600029145" << "0" << "2" << dpi;
        QTest::addRow("UPC-E at %d dpi", dpi) << "upce;x=0.33" << "0123456" << "0" << "5" << dpi;
    }
}

// The digits EAN and UPC write beside their bars are whole, also in a box
// only as wide as the bars (as older versions fitted it): the ink beside the
// bars is as wide as the digit itself.
void SymbologiesTest::outerDigitsAreWhole()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(QString, leftDigit);
    QFETCH(QString, rightDigit);
    QFETCH(int, dpi);
    const EncodedSymbol s = encoded(choice, value);
    const SymbolLook look = testLook(true);
    // Module dots as the painter rounds them: 2.64 gives 3 at 203 dpi, 3.90 gives 4 at 300, and
    // 7.80 gives 8 at 600.
    const int m = qRound(s.xDimensionMm * dpi / kMmPerInch);
    // 20 modules of room on each side, more than the 11 that EAN-13 puts before its bars.
    const int margin = 20 * m;
    // The box is only as wide as the bars, so the outer digits must be painted outside it.
    const QRect box(margin, 10, s.columns * m, dots(15, dpi));
    // 10 dots above the box and 10 below.
    QImage image = whiteImage(box.size() + QSize(2 * margin, 20), dpi);
    {
        QPainter painter(&image);
        paintSymbol(painter, box, dpi, s, look);
    }
    const SymbolLayout layout = layoutSymbol(s, box, dpi, look);
    // The text area must reach left past the box, or the left digit would be cut.
    QVERIFY(layout.textArea.left() < box.left());
    // The ink of the text line left and right of the bars.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect leftInk;
    QRect rightInk;
    // Below the bottom of the long bars, the only ink beside the bars is the outer digits.
    for (int y = layout.longBarBottom; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels darker than middle grey count as ink.
            if (grey.constScanLine(y)[x] >= 128)
                continue;
            if (x < layout.symbol.left())
                leftInk |= QRect(x, y, 1, 1);
            else if (x > layout.symbol.right())
                rightInk |= QRect(x, y, 1, 1);
        }
    }
    const auto digitWidth = [&](const QString &digit) {
        const QImage device = whiteImage(QSize(1, 1), dpi);
        QFont font = look.font;
        // UPC writes its outer digits smaller than the others.
        for (const TextPiece &piece : s.textPieces)
            if (piece.text == digit)
                font.setPointSizeF(font.pointSizeF() * piece.relativeSize);
        // tightBoundingRect gives the width of the glyph's ink rather than its advance, measured
        // at dpi through the 1 × 1 image.
        return QFontMetrics(font, &device).tightBoundingRect(digit).width();
    };
    // The painted ink may differ from the measured digit by 2 dots, allowing for anti-aliasing.
    QVERIFY2(qAbs(leftInk.width() - digitWidth(leftDigit)) <= 2,
             qPrintable(QStringLiteral("%1 / %2").arg(leftInk.width()).arg(digitWidth(leftDigit))));
    // EAN-13 writes no digit to the right of its bars, so no ink may appear there.
    if (rightDigit.isEmpty())
        QVERIFY(rightInk.isEmpty());
    else
        QVERIFY2(qAbs(rightInk.width() - digitWidth(rightDigit)) <= 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(rightInk.width()).arg(digitWidth(rightDigit))));
}

void SymbologiesTest::naturalSizes_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("moduleDots");
    QTest::addColumn<QSize>("symbol");
    QTest::addColumn<QSize>("withQuietZone");
    // EAN-13: 95 modules, quiet zones of 11 and 7 modules.
    QTest::newRow("EAN-13 0.33 mm at 600 dpi") << "ean13" << "950110153000" << 0.33 << 600 << 8 << QSize(760, 0) << QSize(904, 0);
    // 0.33 mm at 203 dpi is 2.64 and gives 3 dots: 95 × 3 = 285, plus 18 × 3 gives 339.
    QTest::newRow("EAN-13 0.33 mm at 203 dpi") << "ean13" << "950110153000" << 0.33 << 203 << 3 << QSize(285, 0) << QSize(339, 0);
    // EAN-8: 67 modules, 7 and 7.
    QTest::newRow("EAN-8 0.33 mm at 300 dpi") << "ean8" << "9638507" << 0.33 << 300 << 4 << QSize(268, 0) << QSize(324, 0);
    // UPC-A: 95 modules, 9 and 9.
    QTest::newRow("UPC-A 0.33 mm at 300 dpi") << "upca" << "03600029145" << 0.33 << 300 << 4 << QSize(380, 0) << QSize(452, 0);
    // Code 39: 16 modules a character with its gap (wide elements of three), less the last gap; 10 and 10.
    QTest::newRow("Code 39 0.254 mm at 300 dpi") << "code39" << "AB" << 0.254 << 300 << 3 << QSize(3 * (4 * 16 - 1), 0)
                                                 << QSize(3 * (4 * 16 - 1 + 20), 0);
    // QR Code version 1: 21 x 21 modules, 4 all round.
    QTest::newRow("QR Code 0.5 mm at 300 dpi") << "qr" << "Hello" << 0.5 << 300 << 6 << QSize(126, 126) << QSize(174, 174);
    // Data Matrix 12 x 12 holds five letters; 1 all round.
    QTest::newRow("Data Matrix 0.5 mm at 203 dpi") << "datamatrix" << "Hello" << 0.5 << 203 << 4 << QSize(48, 48) << QSize(56, 56);
}

void SymbologiesTest::naturalSizes()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(int, dpi);
    QFETCH(QSize, symbol);
    QFETCH(QSize, withQuietZone);
    QFETCH(double, x);
    // The X-dimension is passed separately from the one stored in the symbol.
    const SymbolSize size = naturalSize(encoded(choice, value), x, dpi);
    QTEST(size.moduleDots, "moduleDots");
    QCOMPARE(size.symbolDots, symbol);
    QCOMPARE(size.withQuietZoneDots, withQuietZone);
    // The millimetre width follows from the rounded dots, not from x times the modules: 904 dots
    // at 600 dpi is 38.27 mm.
    QCOMPARE(size.withQuietZoneMm.width(), withQuietZone.width() * kMmPerInch / dpi);
}

void SymbologiesTest::automaticModuleWidth_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("humanReadable");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("mm");
    struct Case {
        const char *choice;
        const char *value;
        bool humanReadable;
    };
    const Case cases[] = {
        {"code128", "Tavrin-128", true},  {"code128", "LOT 2026-12-13 A", false}, {"code39", "AB-12", true},
        {"ean13", "950110153000", true}, {"ean8", "9638507", true},             {"upca", "03600029145", true},
        {"qr", "https://example.org/p?id=7", false}, {"datamatrix", "PART-0042", false},
    };
    // 8 cases, 3 resolutions and 4 box sizes give 96 rows.
    for (const Case &c : cases)
        for (int dpi : {203, 300, 600})
            for (int mm : {20, 30, 40, 60})
                QTest::addRow("%s %s, %d mm box at %d dpi", c.choice, c.value, mm, dpi)
                    << QString::fromLatin1(c.choice) << QString::fromLatin1(c.value) << c.humanReadable << dpi << mm;
}

// With no X-dimension the module is the largest whole number of dots, within
// the type's limits, with which the symbol, its quiet zones and its text
// line fit the box; when none fits the layout says so and how much room the
// smallest module needs.
void SymbologiesTest::automaticModuleWidth()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(bool, humanReadable);
    QFETCH(int, dpi);
    QFETCH(int, mm);
    const EncodedSymbol s = encoded(choice, value);
    const SymbolLook look = testLook(humanReadable);
    // Linear symbols get a 15 mm tall box, and others a square one. 20 mm at 203 dpi is 160 dots.
    const QRect box(0, 0, dots(mm, dpi), s.isLinear() ? dots(15, dpi) : dots(mm, dpi));
    const SymbolLayout layout = layoutSymbol(s, box, dpi, look);
    const ModuleLimits limits = moduleLimits(s.symbology, dpi);
    const int m = layout.moduleDots;
    QVERIFY(m >= limits.smallestDots);
    // A largest of 0 sets no upper bound.
    QVERIFY(limits.largestDots == 0 || m <= limits.largestDots);
    // The room taken at m dots, and whether one dot more would fit.
    const auto needs = [&](int dotsPerModule) {
        EncodedSymbol typed = s;
        typed.xDimensionMm = dotsPerModule * kMmPerInch / dpi;
        return layoutSymbol(typed, box, dpi, look);
    };
    const SymbolLayout atM = needs(m);
    QCOMPARE(atM.moduleDots, m);
    // The automatic layout must need exactly the room that a typed module of m dots needs.
    QCOMPARE(layout.neededDots, atM.neededDots);
    const bool fits = atM.neededDots.width() <= box.width() && atM.neededDots.height() <= box.height();
    // The layout must report that nothing fits exactly when the room needed exceeds the box in
    // width or height.
    QCOMPARE(layout.noModuleFits, !fits);
    if (layout.noModuleFits) {
        // When no module fits, the smallest allowed is used anyway, and the room it needs is
        // logged.
        QCOMPARE(m, limits.smallestDots);
        qInfo("auto X: %s, %d mm at %d dpi: none fits, needs %.1f mm", qPrintable(choice), mm, dpi,
              atM.neededDots.width() * kMmPerInch / dpi);
        return;
    }
    QVERIFY(layout.quietZoneFitsBox());
    QVERIFY(layout.fitsBox());
    const SymbolLayout larger = needs(m + 1);
    // Either m is the largest allowed, or one dot more would overflow the box in width or height.
    QVERIFY(m == limits.largestDots || larger.neededDots.width() > box.width() || larger.neededDots.height() > box.height());
    qInfo("auto X: %s, %d mm at %d dpi: %d dots = %.3f mm", qPrintable(choice), mm, dpi, m, m * kMmPerInch / dpi);
}

// The limits of automatic sizing, at label printer resolutions.
void SymbologiesTest::moduleLimitsAtResolutions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("smallest");
    QTest::addColumn<int>("largest");
    // Two dots at least, and at least 0.16 mm: 203 dpi 1.28 -> 2, 300 dpi 1.89 -> 2, 600 dpi 3.78 -> 4.
    QTest::newRow("Code 128 at 203 dpi") << int(Symbology::Code128) << 203 << 2 << 0;
    QTest::newRow("Code 128 at 300 dpi") << int(Symbology::Code128) << 300 << 2 << 0;
    QTest::newRow("QR Code at 600 dpi") << int(Symbology::QrCode) << 600 << 4 << 0;
    // EAN/UPC: 80 % to 200 % of 0.33 mm: 0.264 mm and 0.66 mm, as whole dots within them.
    QTest::newRow("EAN-13 at 203 dpi") << int(Symbology::Ean13) << 203 << 3 << 5;
    // 0.264 mm at 300 dpi is 3.12, which gives 4. 0.66 mm is 7.80, which gives 7.
    QTest::newRow("EAN-8 at 300 dpi") << int(Symbology::Ean8) << 300 << 4 << 7;
    // At 600 dpi, 6.24 gives 7 and 15.59 gives 15.
    QTest::newRow("UPC-A at 600 dpi") << int(Symbology::UpcA) << 600 << 7 << 15;
    // A screen or a preview: one dot may be a module.
    QTest::newRow("Code 128 on a 96 dpi screen") << int(Symbology::Code128) << 96 << 1 << 0;
    // 0.264 mm at 96 dpi is 0.998 and gives 1. 0.66 mm is 2.49 and gives 2.
    QTest::newRow("EAN-13 on a 96 dpi screen") << int(Symbology::Ean13) << 96 << 1 << 2;
}
void SymbologiesTest::moduleLimitsAtResolutions()
{
    QFETCH(int, type);
    QFETCH(int, dpi);
    const ModuleLimits limits = moduleLimits(Symbology(type), dpi);
    QTEST(limits.smallestDots, "smallest");
    QTEST(limits.largestDots, "largest");
}

// A typed module width prints as the nearest whole dots.
void SymbologiesTest::typedModuleWidthRounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("moduleDots");
    QTest::addColumn<bool>("noticeable"); // more than 10 % off
    // 1 dot at 203 dpi is 0.125 mm, 26 % below 0.17.
    QTest::newRow("0.17 mm at 203 dpi: 1.36 dots") << 0.17 << 203 << 1 << true;
    QTest::newRow("0.25 mm at 203 dpi: 2.0 dots") << 0.25 << 203 << 2 << false;
    // 2 dots is 0.250 mm, 16.6 % below 0.3.
    QTest::newRow("0.3 mm at 203 dpi: 2.4 dots") << 0.3 << 203 << 2 << true;
    // 4 dots is 0.339 mm, only 2.6 % above 0.33.
    QTest::newRow("0.33 mm at 300 dpi: 3.90 dots") << 0.33 << 300 << 4 << false;
    QTest::newRow("0.3 mm at 300 dpi: 3.54 dots") << 0.3 << 300 << 4 << true;
    // 4 dots is 0.169 mm, 10.9 % below, just past the mark.
    QTest::newRow("0.19 mm at 600 dpi: 4.49 dots") << 0.19 << 600 << 4 << true;
    // 0.4 dots would round to none, so one dot is printed: 0.125 mm, 150 % off.
    QTest::newRow("0.05 mm at 203 dpi: at least a dot") << 0.05 << 203 << 1 << true;
}
void SymbologiesTest::typedModuleWidthRounding()
{
    QFETCH(double, x);
    QFETCH(int, dpi);
    QFETCH(int, moduleDots);
    QFETCH(bool, noticeable);
    QCOMPARE(moduleDotsFor(x, dpi), moduleDots);
    // Rows marked noticeable must exceed kNoticeableRounding, and all others must not.
    QCOMPARE(moduleRounding(x, dpi) > kNoticeableRounding, noticeable);
    const double printed = moduleDots * kMmPerInch / dpi;
    // moduleRounding is the printed width's distance from the typed one, relative to the typed
    // one.
    QVERIFY(qAbs(moduleRounding(x, dpi) - qAbs(printed - x) / x) < 1e-12);
}

// A box with room for the quiet zones holds them, centred with the symbol;
// the layout tells whether they stay within a larger area, such as the label.
void SymbologiesTest::quietZonesInAndPastTheBox()
{
    const int dpi = 600;
    const EncodedSymbol s = encoded(QStringLiteral("code128;x=0.254"), QStringLiteral("Tavrin-128"));
    // 0.254 mm at 600 dpi is exactly 6 dots.
    const int m = 6;
    // Code 128 needs 10 modules of quiet zone on each side.
    const int needed = (s.columns + 20) * m;
    const SymbolLayout roomy = layoutSymbol(s, QRectF(0, 0, needed + 10, 200), dpi, testLook(false));
    QCOMPARE(roomy.moduleDots, m);
    // The box's 10 spare dots are split 5 on each side, so the symbol starts after 5 + 60 dots.
    QCOMPARE(roomy.symbol.left(), 5 + 10 * m);
    QCOMPARE(roomy.quietZone, QRect(5, 0, needed, 200));
    QVERIFY(roomy.quietZoneFitsBox());

    // Two dots too narrow: the bars still fit, but the quiet zones overhang by a dot on each side.
    const SymbolLayout tight = layoutSymbol(s, QRectF(0, 0, needed - 2, 200), dpi, testLook(false));
    QVERIFY(tight.fitsBox());
    QVERIFY(!tight.quietZoneFitsBox());
    // This area reaches 10 dots past the box on the left and right, so the overhang is inside it.
    QVERIFY(tight.quietZoneFits(QRect(-10, 0, needed + 20, 200)));
    // This area starts at the box's left edge, so the left overhang lies outside it.
    QVERIFY(!tight.quietZoneFits(QRect(0, -10, needed + 20, 220))); // a label whose edge is the box's edge
}

// A symbol set larger than its box is painted whole, past the box's edges.
void SymbologiesTest::symbolLargerThanItsBoxIsNotCut()
{
    const int dpi = 300;
    // 1 mm at 300 dpi is 11.81 and gives 12 dots. The 21 modules of a version 1 QR Code then need
    // 252 dots, far more than the 100-dot box.
    const EncodedSymbol s = encoded(QStringLiteral("qr;x=1"), QStringLiteral("Hello"));
    const QRect box(100, 100, 100, 100);
    const SymbolLayout layout = layoutSymbol(s, box, dpi, testLook(false));
    QVERIFY(!layout.fitsBox());
    // The symbol stays centred on the box instead of being shrunk or moved.
    QCOMPARE(layout.symbol.center(), box.center());
    // 300 dots hold the whole 252-dot symbol centred on the box's middle, from about dot 23 to dot
    // 275.
    QImage image = whiteImage(QSize(300, 300), dpi);
    {
        QPainter painter(&image);
        paintSymbol(painter, box, dpi, s, testLook(false));
    }
    // Every module must be present outside the box as well as inside it.
    QCOMPARE(readModules(image, layout, s), s.rows);
}

// Old Code 39 labels keep the free band under the bars even without a text
// line; a Code 39 chosen now lets the bars take the box.
void SymbologiesTest::textBandOfOldCode39Labels()
{
    const QRectF box(0, 0, 800, 200);
    const SymbolLook look = testLook(false);
    const SymbolLayout old = layoutSymbol(encoded(QString(), QStringLiteral("ABC")), box, 300, look);
    const SymbolLayout now = layoutSymbol(encoded(QStringLiteral("code39"), QStringLiteral("ABC")), box, 300, look);
    // A Code 39 chosen as a type gives its bars the full 200-dot height.
    QCOMPARE(now.symbol.height(), 200);
    // The old form keeps more than 30 dots free below its bars.
    QVERIFY(old.symbol.height() < 200 - 30);
    // The free band is the same whether or not a text line is drawn.
    QCOMPARE(old.symbol.height(), layoutSymbol(encoded(QString(), QStringLiteral("ABC")), box, 300, testLook(true)).symbol.height());
}

// Creates the application object that painting and fonts need, then runs the slots.
QTEST_MAIN(SymbologiesTest)
#include "tst_symbologies.moc"
