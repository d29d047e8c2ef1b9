// Quarter turns of pictures and the "Rotate CW" / "Rotate CCW" tool flow.
#include "BarcodeFixtures.h"

#include "label/BarCode39.h"
#include "label/ElementRotation.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

// Tests turnImage, which turns 32-bit images by a quarter; RotatePictureCW and RotatePictureCCW,
// which turn what an element's box shows into another element; turnedRotationCount; and
// rotateSelectedObject, the tool step that moves a barcode or picture-box object into a free
// element of its pool, turned. The helpers below build random or distinct-colour images, compare
// raw bytes, and place drawn barcodes in an ElementPools. The tool tests check several things: the
// new element takes the object's value, position and front order but keeps its own colours, font
// and data field; the old element is hidden; other kinds and hidden selections come back
// unchanged; and a full pool or an oversized box fails with nothing changed. The metatype
// declarations let QImage::Format and Turn serve as columns in the data-driven tests.
Q_DECLARE_METATYPE(QImage::Format)
Q_DECLARE_METATYPE(tavrin::Turn)

namespace {

// An image whose pixels are random 32-bit values (alpha included).
QImage randomImage(int w, int h, QImage::Format format, quint32 seed)
{
    QImage image(w, h, format);
    // A fixed seed gives the same image on every run, so a failure can be reproduced.
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y) {
        // Each pixel is written as one quint32, so this only fills 32-bit formats; every row that
        // uses it is 32-bit.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = random.generate();
    }
    return image;
}

// An opaque image in which every pixel has its own colour.
QImage distinctImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y) & 0xFF));
    return image;
}

// times of 0 returns the image as given; each pass replaces out with the turned result.
QImage turned(const QImage &image, Turn turn, int times = 1)
{
    QImage out = image;
    for (int i = 0; i < times; ++i)
        out = *turnImage(out, turn);
    return out;
}

bool sameBytes(const QImage &a, const QImage &b)
{
    // Different sizes or formats can never match, so the row loop can assume equal geometry.
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A visible picture-box element showing the given picture at its size.
LabelElement pictureElement(const QImage &picture)
{
    LabelElement e;
    e.visible = true;
    e.record.oName = Pools::PictureName;
    // toUnits converts pixels into record units; boxPixels converts back with wholePixels, so the
    // box matches the picture's pixel size.
    e.record.oWidth = kScreen.toUnits(picture.width());
    e.record.oHeight = kScreen.toUnits(picture.height());
    e.record.oBorder = 1;
    e.picture = picture;
    return e;
}

QSize boxPixels(const LabelElement &e)
{
    return {kScreen.wholePixels(e.record.oWidth), kScreen.wholePixels(e.record.oHeight)};
}

// Places a drawn barcode in BarCode(index) as the label's newest object.
ElementRef placeBarcode(ElementPools &pools, int index, const QString &text)
{
    const ElementRef ref{PoolKind::BarCode, index};
    LabelElement &e = pools.element(ref);
    e = barcodeElement(71);
    e.record.oIndex = index;
    e.record.oValue = text;
    // An odd position, so the tool test can see that it is carried over to the new element
    // exactly.
    e.record.oLeft = 12.5;
    e.record.oTop = 30.25;
    const Status ok = DrawBarcode39(text, e, Code39TextLine{}, true, kScreen);
    Q_ASSERT(ok.ok());
    // Makes this barcode the newest object, giving it the current front order.
    pools.bringToFront(ref);
    return ref;
}

} // namespace

class RotationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quarterTurnMapsPixels();
    void turnsAreLossless_data();
    void turnsAreLossless();
    void otherDepthsAreRefused_data();
    void otherDepthsAreRefused();
    void turnedBarcode200x60();
    void turnedBoxShowsBackgroundAndPicture();
    void rotationCount_data();
    void rotationCount();

    void toolMovesTheObjectToAFreeElement();
    void toolCountsTurnsAndGivesBackThePixels();
    void toolOnAPictureBox();
    void toolLeavesOtherSelectionsAlone();
    void fullPool_data();
    void fullPool();
    void tooLargeToTurn();
};

void RotationTest::quarterTurnMapsPixels()
{
    // 3 x 2:  a b c        clockwise (2 x 3):  d a      counter-clockwise:  c f
    //         d e f                            e b                          b e
    //                                          f c                          a d
    QImage image(3, 2, QImage::Format_RGB32);
    // Opaque values that are each different, so every landing position can be identified.
    const QRgb a = 0xFF000001, b = 0xFF000002, c = 0xFF000003, d = 0xFF000004, e = 0xFF000005, f = 0xFF000006;
    const QRgb source[2][3] = {{a, b, c}, {d, e, f}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, source[y][x]);

    const QImage cw = turned(image, Turn::Clockwise);
    const QImage ccw = turned(image, Turn::CounterClockwise);
    QCOMPARE(cw.size(), QSize(2, 3));
    QCOMPARE(ccw.size(), QSize(2, 3));
    const QRgb expectedCw[3][2] = {{d, a}, {e, b}, {f, c}};
    const QRgb expectedCcw[3][2] = {{c, f}, {b, e}, {a, d}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            QCOMPARE(cw.pixel(x, y), expectedCw[y][x]);
            QCOMPARE(ccw.pixel(x, y), expectedCcw[y][x]);
        }
}

void RotationTest::turnsAreLossless_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("RGB32") << QImage::Format_RGB32 << QSize(200, 60);
    // Odd sizes and single-pixel rows or columns cover widths and heights where the row and column
    // counts are uneven.
    QTest::newRow("ARGB32, every alpha") << QImage::Format_ARGB32 << QSize(61, 17);
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << QSize(1, 33);
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888 << QSize(40, 1);
    QTest::newRow("one pixel") << QImage::Format_RGB32 << QSize(1, 1);
}

void RotationTest::turnsAreLossless()
{
    QFETCH(QImage::Format, format);
    QFETCH(QSize, size);
    // The sizes are kept small enough that every alpha and colour value can occur in the random
    // data.
    const QImage image = randomImage(size.width(), size.height(), format, 4);

    // Four turns either way give back the exact bytes; one turn each way cancels; two clockwise
    // equal two counter-clockwise; three clockwise equal one counter-clockwise.
    QVERIFY(sameBytes(turned(image, Turn::Clockwise, 4), image));
    QVERIFY(sameBytes(turned(image, Turn::CounterClockwise, 4), image));
    QVERIFY(sameBytes(turned(turned(image, Turn::Clockwise), Turn::CounterClockwise), image));
    QVERIFY(sameBytes(turned(turned(image, Turn::CounterClockwise), Turn::Clockwise), image));
    QVERIFY(sameBytes(turned(image, Turn::Clockwise, 2), turned(image, Turn::CounterClockwise, 2)));
    QVERIFY(sameBytes(turned(image, Turn::Clockwise, 3), turned(image, Turn::CounterClockwise)));
}

void RotationTest::otherDepthsAreRefused_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QString>("message");
    // Only 32-bit pixels are accepted, and the message names the depth it refused.
    QTest::newRow("8") << QImage::Format_Indexed8 << "Invalid number of bits per pixel: 8";
    QTest::newRow("16") << QImage::Format_RGB16 << "Invalid number of bits per pixel: 16";
    QTest::newRow("24") << QImage::Format_RGB888 << "Invalid number of bits per pixel: 24";
    QTest::newRow("1") << QImage::Format_Mono << "Invalid number of bits per pixel: 1";
    QTest::newRow("64") << QImage::Format_RGBA64 << "Invalid number of bits per pixel: 64";
}

void RotationTest::otherDepthsAreRefused()
{
    QFETCH(QImage::Format, format);
    QFETCH(QString, message);
    QImage image(5, 3, format);
    // Filled so the content is defined; the refusal must come from the depth alone.
    image.fill(0);
    const Result<QImage> r = turnImage(image, Turn::Clockwise);
    QVERIFY(!r.ok());
    QCOMPARE(r.errorMessage(), message);
}

void RotationTest::turnedBarcode200x60()
{
    // A 200 x 60 barcode box turned clockwise becomes 60 x 200; its first row is
    // the source's first column read from bottom to top.
    LabelElement source = barcodeElement(60);
    QVERIFY(DrawBarcode39(QStringLiteral("CW"), source, Code39TextLine{}, true, kScreen).ok());
    QImage picture = distinctImage(200, 60);
    // The barcode covers the top-left corner, and the rest keeps its distinct colours, so
    // misplaced pixels are caught.
    QPainter(&picture).drawImage(0, 0, source.picture); // bars on the left, distinct colours beyond
    source.picture = picture;
    // The box is widened to 200 pixels to match the picture.
    source.record.oWidth = kScreen.toUnits(200);

    // The target starts as a 10-pixel-high box; the turn replaces both its picture and its box
    // size.
    LabelElement target = barcodeElement(10);
    QVERIFY(RotatePictureCW(source, target, kScreen).ok());
    QCOMPARE(target.picture.size(), QSize(60, 200));
    QCOMPARE(boxPixels(target), QSize(60, 200));
    for (int x = 0; x < 60; ++x)
        QCOMPARE(target.picture.pixel(x, 0), picture.pixel(0, 59 - x));
    for (int y = 0; y < 200; ++y)
        QCOMPARE(target.picture.pixel(59, y), picture.pixel(y, 0));
    // The barcode's description travels with it, the turn counted.
    QVERIFY(target.barcode.has_value());
    QCOMPARE(target.barcode->quarterTurns, 1);
    // Turning back counter-clockwise restores the picture, the turn count and the 200 x 60 box.
    QVERIFY(RotatePictureCCW(target, source, kScreen).ok());
    QCOMPARE(source.picture, picture);
    QCOMPARE(source.barcode->quarterTurns, 0);
    QCOMPARE(boxPixels(source), QSize(200, 60));
}

void RotationTest::turnedBoxShowsBackgroundAndPicture()
{
    // What the box shows is turned: its background where the picture does not
    // reach, the picture clipped where it is larger than the box.
    LabelElement box = pictureElement(distinctImage(40, 30));
    box.record.oBackC = 0x00FF0000u; // blue
    box.record.oWidth = kScreen.toUnits(50);
    box.record.oHeight = kScreen.toUnits(20);
    LabelElement target;
    QVERIFY(RotatePictureCW(box, target, kScreen).ok());
    // The 50 x 20 box turned becomes 20 x 50; the 40 x 30 picture loses rows 20 to 29, which lie
    // below the box.
    QCOMPARE(target.picture.size(), QSize(20, 50));
    // A picture box carries no barcode description to count turns in.
    QVERIFY(!target.barcode.has_value());
    // Source (x, y) lands on (19 - y, x).
    QCOMPARE(target.picture.pixel(19 - 0, 0), box.picture.pixel(0, 0));
    // Source (39, 19), the last picture column in the last row inside the box, lands on (0, 39).
    QCOMPARE(target.picture.pixel(19 - 19, 39), box.picture.pixel(39, 19));
    // Target (14, 45) comes from source (45, 5), which lies past the picture's 40 columns, so it
    // shows the box's background.
    QCOMPARE(target.picture.pixel(19 - 5, 45), qRgb(0, 0, 255));
}

void RotationTest::rotationCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Turn>("turn");
    QTest::addColumn<int>("expected");
    // The count wraps within 0 to 3: clockwise adds one, so 3 becomes 0.
    QTest::newRow("0 cw") << 0 << Turn::Clockwise << 1;
    QTest::newRow("2 cw") << 2 << Turn::Clockwise << 3;
    QTest::newRow("3 cw") << 3 << Turn::Clockwise << 0;
    // Counter-clockwise subtracts one, so 0 becomes 3 and 1 becomes 0.
    QTest::newRow("0 ccw") << 0 << Turn::CounterClockwise << 3;
    QTest::newRow("1 ccw") << 1 << Turn::CounterClockwise << 0;
    QTest::newRow("3 ccw") << 3 << Turn::CounterClockwise << 2;
}

void RotationTest::rotationCount()
{
    QFETCH(int, count);
    QFETCH(Turn, turn);
    QFETCH(int, expected);
    QCOMPARE(turnedRotationCount(count, turn), expected);
}

void RotationTest::toolMovesTheObjectToAFreeElement()
{
    ElementPools pools;
    // The barcode sits in element 0, and element 1 stays hidden and free.
    const ElementRef old = placeBarcode(pools, 0, QStringLiteral("MOVE"));
    // The element the object moves to keeps its own colours, font and binding.
    LabelElement &free = pools.element({PoolKind::BarCode, 1});
    free.record.oBackC = 0x0000FF00u;
    free.record.oTextFont = QStringLiteral("DejaVu Serif");
    free.record.oDataField = QStringLiteral("SKU");
    pools.element(old).record.oDataField = QStringLiteral("Code");
    const QImage before = pools.element(old).picture;
    // The front order before the turn, which the moved object must receive.
    const double front = pools.frontOrder();

    const Result<ElementRef> r = rotateSelectedObject(pools, old, Turn::Clockwise, kScreen);
    QVERIFY2(r.ok(), qPrintable(r.errorMessage()));
    const ElementRef now = *r;
    // The object lands in BarCode 1, the free element prepared above.
    QCOMPARE(now, (ElementRef{PoolKind::BarCode, 1}));
    const LabelElement &e = pools.element(now);
    QVERIFY(e.visible);
    QVERIFY(!pools.element(old).visible);
    QCOMPARE(e.record.oValue, QStringLiteral("MOVE"));
    QCOMPARE(e.record.oHumanRead, 1);
    QCOMPARE(e.record.oRotation, 1);
    QCOMPARE(e.record.oLeft, 12.5);
    QCOMPARE(e.record.oTop, 30.25);
    // The moved object takes the front order, and the pool's front order then advances by one.
    QCOMPARE(e.record.zOrder, front);
    QCOMPARE(pools.frontOrder(), front + 1);
    QCOMPARE(e.record.oBackC, 0x0000FF00u);
    QCOMPARE(e.record.oTextFont, QStringLiteral("DejaVu Serif"));
    QCOMPARE(e.record.oDataField, QStringLiteral("SKU"));
    // The box's width and height swap, matching the turned picture.
    QCOMPARE(boxPixels(e), before.size().transposed());
    QVERIFY(sameBytes(e.picture, turned(before, Turn::Clockwise)));
    QCOMPARE(e.barcode->quarterTurns, 1);
    // The painting order holds only the new element; the hidden old one is dropped from it.
    QCOMPARE(pools.paintingOrder(), QList<ElementRef>{now});
}

void RotationTest::toolCountsTurnsAndGivesBackThePixels()
{
    ElementPools pools;
    ElementRef ref = placeBarcode(pools, 0, QStringLiteral("FOUR"));
    const QImage original = pools.element(ref).picture;
    const QSize size = boxPixels(pools.element(ref));

    // Four clockwise turns give counts 1, 2, 3 and then 0; each turn moves the object to another
    // element, so ref is updated every time.
    const int counts[] = {1, 2, 3, 0};
    for (int expected : counts) {
        const Result<ElementRef> r = rotateSelectedObject(pools, ref, Turn::Clockwise, kScreen);
        QVERIFY(r.ok());
        ref = *r;
        QCOMPARE(pools.element(ref).record.oRotation, expected);
    }
    // After a full circle, the picture is byte-identical to the original and the box has its first
    // size.
    QVERIFY(sameBytes(pools.element(ref).picture, original));
    QCOMPARE(boxPixels(pools.element(ref)), size);
    QCOMPARE(pools.element(ref).barcode->quarterTurns, 0);
    // One object, in one element, however often it was turned.
    QCOMPARE(pools.paintingOrder().size(), 1);

    const Result<ElementRef> ccw = rotateSelectedObject(pools, ref, Turn::CounterClockwise, kScreen);
    QVERIFY(ccw.ok());
    // One counter-clockwise turn from 0 gives count 3, and the barcode description agrees.
    QCOMPARE(pools.element(*ccw).record.oRotation, 3);
    QVERIFY(sameBytes(pools.element(*ccw).picture, turned(original, Turn::CounterClockwise)));
    QCOMPARE(pools.element(*ccw).barcode->quarterTurns, 3);
}

void RotationTest::toolOnAPictureBox()
{
    ElementPools pools;
    const ElementRef old{PoolKind::Picture, 0};
    pools.element(old) = pictureElement(distinctImage(97, 64));
    pools.element(old).record.oValue = QStringLiteral("logo.png");
    // The free element's border of 1 is not kept: the moved object comes out with oBorder 0.
    pools.element({PoolKind::Picture, 1}).record.oBorder = 1;

    const Result<ElementRef> r = rotateSelectedObject(pools, old, Turn::CounterClockwise, kScreen);
    QVERIFY(r.ok());
    QCOMPARE(*r, (ElementRef{PoolKind::Picture, 1}));
    const LabelElement &e = pools.element(*r);
    QCOMPARE(e.record.oBorder, 0);
    QCOMPARE(e.record.oRotation, 3);
    QCOMPARE(e.record.oValue, QStringLiteral("logo.png"));
    // The 97 x 64 box becomes 64 x 97.
    QCOMPARE(boxPixels(e), QSize(64, 97));
    QVERIFY(sameBytes(e.picture, turned(pools.element(old).picture, Turn::CounterClockwise)));
    QVERIFY(!pools.element(old).visible);
}

void RotationTest::toolLeavesOtherSelectionsAlone()
{
    ElementPools pools;
    const ElementRef text{PoolKind::Text, 0};
    pools.element(text).visible = true;
    const ElementRef image{PoolKind::Image, 0};
    pools.element(image).visible = true;
    const ElementRef deleted = placeBarcode(pools, 0, QStringLiteral("GONE"));
    pools.element(deleted).visible = false;
    const double front = pools.frontOrder();

    // Text and Image objects, and a hidden barcode, come back as the same reference, each reported
    // as a success.
    for (const ElementRef ref : {text, image, deleted}) {
        const Result<ElementRef> r = rotateSelectedObject(pools, ref, Turn::Clockwise, kScreen);
        QVERIFY(r.ok());
        QCOMPARE(*r, ref);
    }
    // Nothing was moved: the front order is unchanged, BarCode 1 stays hidden and the hidden
    // barcode keeps count 0.
    QCOMPARE(pools.frontOrder(), front);
    QVERIFY(!pools.element({PoolKind::BarCode, 1}).visible);
    QVERIFY(!pools.element(deleted).visible);
    QCOMPARE(pools.element(deleted).record.oRotation, 0);
}

void RotationTest::fullPool_data()
{
    QTest::addColumn<int>("freeIndex"); // -1: none free
    QTest::addColumn<int>("expected");
    QTest::newRow("0 to 29 in use") << -1 << -1;
    QTest::newRow("only 17 free") << 17 << 17;
    QTest::newRow("only 0 free") << 0 << 0;
}

void RotationTest::fullPool()
{
    // The barcode range is 0 to 29; element 30 is the height template and is
    // never taken, though it is hidden.
    QFETCH(int, freeIndex);
    QFETCH(int, expected);
    ElementPools pools;
    // Every index from 0 to 29 holds a visible barcode, so only the element hidden below can be
    // free.
    for (int i = Pools::BarCodes.first; i <= Pools::BarCodes.last; ++i)
        placeBarcode(pools, i, QStringLiteral("N%1").arg(i));
    if (freeIndex >= 0)
        pools.element({PoolKind::BarCode, freeIndex}).visible = false;
    const ElementRef selected{PoolKind::BarCode, 5};
    const double front = pools.frontOrder();
    const QImage before = pools.element(selected).picture;

    const Result<ElementRef> r = rotateSelectedObject(pools, selected, Turn::Clockwise, kScreen);
    // Whether the turn succeeds or fails, the template element stays hidden and unused.
    QVERIFY(!pools.element({PoolKind::BarCode, Pools::BarCodeTemplateIndex}).visible);
    if (expected < 0) {
        QVERIFY(!r.ok());
        QCOMPARE(r.errorMessage(), QStringLiteral("All 30 elements of BarCode are in use: the object cannot be turned."));
        // On failure the selected object keeps its element, picture, turn count and front order.
        QVERIFY(pools.element(selected).visible);
        QCOMPARE(pools.element(selected).picture, before);
        QCOMPARE(pools.element(selected).record.oRotation, 0);
        QCOMPARE(pools.frontOrder(), front);
        return;
    }
    QVERIFY(r.ok());
    QCOMPARE(*r, (ElementRef{PoolKind::BarCode, expected}));
    // The value of element 5 is carried to the free element.
    QCOMPARE(pools.element(*r).record.oValue, QStringLiteral("N5"));
    QVERIFY(!pools.element(selected).visible);
}

void RotationTest::tooLargeToTurn()
{
    ElementPools pools;
    const ElementRef old{PoolKind::Picture, 0};
    pools.element(old) = pictureElement(distinctImage(10, 10));
    // A width of 1e9 units makes the turned box too large to build.
    pools.element(old).record.oWidth = 1e9;

    const Result<ElementRef> r = rotateSelectedObject(pools, old, Turn::Clockwise, kScreen);
    QVERIFY(!r.ok());
    QVERIFY2(r.errorMessage().startsWith(QStringLiteral("The object is too large to turn")), qPrintable(r.errorMessage()));
    // The failure leaves the pool untouched: the old element stays visible, Picture 1 stays hidden
    // and the front order is still 0.
    QVERIFY(pools.element(old).visible);
    QVERIFY(!pools.element({PoolKind::Picture, 1}).visible);
    QCOMPARE(pools.frontOrder(), 0.0);
}

QTEST_MAIN(RotationTest)
#include "tst_rotation.moc"
