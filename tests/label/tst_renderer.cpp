// The label renderer on its own: no window, no screen. Each case lays one
// object out on a label and paints it into an image at printer resolution.

#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "label/LabelRenderer.h"
#include "label/ObjectPlacement.h"
#include "label/ObjectLook.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QtTest>

using namespace tavrin;

namespace {

// Printer resolution used both to size the rendered page and, through kDpi / 25.4 dots per
// millimetre, to work out where each object is expected to land.
constexpr int kDpi = 300;

// Paints the whole label page into a fresh white RGB32 image at kDpi and hands back the image; the
// painter's status goes into status only when the caller passes one, so callers that need only
// pixels pass nullptr.
QImage render(const LabelRenderer &renderer, LabelRenderer::Values values, const LabelRenderer::FieldLookup *record,
              Status *status = nullptr)
{
    // The page size is in the document's unit and is converted to dots, truncated by int(): a 127
    // mm page at 300 dpi gives 127 / 25.4 * 300 = 1500 dots.
    const QSizeF page = renderer.pageSize(false);
    const ScaleMode unit = renderer.document().unit();
    QImage image(int(unitsToPixels(page.width(), unit, kDpi)), int(unitsToPixels(page.height(), unit, kDpi)),
                 QImage::Format_RGB32);
    // 300 / 0.0254 is about 11811 dots per metre; this makes the image report 300 dpi, so anything
    // the renderer sizes from the device's resolution is laid out for the printer and not for a
    // screen.
    image.setDotsPerMeterX(int(kDpi / 0.0254));
    image.setDotsPerMeterY(int(kDpi / 0.0254));
    // Starting from white means every dark pixel that inkBox later finds was painted by the
    // renderer.
    image.fill(Qt::white);
    QPainter painter(&image);
    const Status painted = renderer.paint(painter, kDpi, values, record, false);
    // Written only on request, so a nullptr status is allowed.
    if (status)
        *status = painted;
    return image;
}

// The bounding box of every pixel darker than mid-grey.
QRect inkBox(const QImage &image)
{
    // A default QRect is empty, and uniting it with each dark 1 x 1 rectangle grows it; a page
    // with no dark pixel returns an empty box, which several tests use to mean that nothing
    // printed.
    QRect box;
    // One byte per pixel, so a single comparison against 128 decides what counts as ink.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Light anti-aliased edges fall outside the box, while the marked picture's grey of 90
            // or 100 still counts as ink.
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A 40 x 20 picture, dark grey with a black block in its top-left quarter,
// so that a turn shows where that corner went.
void writeMarkedPicture(const QString &name, int grey = 100)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(QColor(grey, grey, grey));
    // The temporary painter is destroyed at the end of this statement, before the save; the 20 x
    // 10 block is exactly the top-left quarter of the 40 x 20 picture.
    QPainter(&picture).fillRect(0, 0, 20, 10, Qt::black);
    // Written into the pictures folder that init creates, which is also the folder each renderer
    // below is given.
    QVERIFY(picture.save(QDir(ProgramFolder::picturesDir()).filePath(name)));
}

LabelObjectRecord scaled(LabelObjectRecord row, ScaleMode unit)
{
    if (unit == ScaleMode::Inches) {
        for (double *v : {&row.oLeft, &row.oTop, &row.oWidth, &row.oHeight})
            *v /= 25.4;
    }
    return row;
}

} // namespace

// Each test builds a LabelDocument in memory, wraps it in a LabelRenderer and checks the painted
// pixels, the returned Status or, where the external reader is installed, the decoded symbol.
class RendererTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every test function, so each one gets its own program-folder fixture
    // and an existing pictures folder.
    void init()
    {
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        QVERIFY(QDir().mkpath(ProgramFolder::picturesDir()));
    }
    // Destroying the fixture after each test function keeps pictures written by one test out of
    // the next.
    void cleanup() { m_folder.reset(); }

    // Each kind, turned or not, in both units, with its stored or its bound value.
    void objectsPrintWhereAndWhatTheyAre_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("expected"); // decoded barcode, or the corner the picture's mark lies in
        // The values 6 and 5 are cast to ScaleMode below and are named mm and in in the row names;
        // each unit gives 4 turns x 2 value sources x 2 kinds plus 3 rows, 19 rows, so 38 in all.
        for (int unit : {6, 5}) {
            const QString u = unit == 6 ? QStringLiteral("mm") : QStringLiteral("in");
            for (int rotation : {0, 1, 2, 3}) {
                for (bool bound : {false, true}) {
                    const QString name = QStringLiteral("%1 turn %2 %3").arg(u).arg(rotation).arg(bound ? "bound" : "stored");
                    QTest::newRow(qPrintable(QStringLiteral("barcode ") + name))
                        << "BarCode" << rotation << unit << bound << (bound ? "REC-7" : "STORED-1");
                    // Indexed by the turn: each quarter turn moves the picture's marked top-left
                    // corner one corner further clockwise, so a turn of 2 expects it at the bottom
                    // right.
                    const char *corners[] = {"top-left", "top-right", "bottom-right", "bottom-left"};
                    QTest::newRow(qPrintable(QStringLiteral("picture box ") + name))
                        << "Picture1" << rotation << unit << bound << corners[rotation];
                }
            }
            // Text rows are tested unturned only, and their expected column is not read, because
            // only barcodes and pictures check it.
            QTest::newRow(qPrintable(QStringLiteral("text %1 stored").arg(u))) << "Text1" << 0 << unit << false << "text";
            QTest::newRow(qPrintable(QStringLiteral("text %1 bound").arg(u))) << "Text1" << 0 << unit << true << "text";
            // The image kind is covered only stored and unturned.
            QTest::newRow(qPrintable(QStringLiteral("image %1 stored").arg(u))) << "Image1" << 0 << unit << false << "top-left";
        }
    }
    void objectsPrintWhereAndWhatTheyAre()
    {
        QFETCH(QString, kind);
        QFETCH(int, rotation);
        QFETCH(int, unit);
        QFETCH(bool, bound);
        QFETCH(QString, expected);
        const ScaleMode scale = ScaleMode(unit);
        // The two pictures differ only in their grey (100 and 90), so a bound picture page differs
        // in pixels from a stored one; the final comparison depends on this.
        writeMarkedPicture(QStringLiteral("stored.png"));
        writeMarkedPicture(QStringLiteral("bound.png"), 90);

        const bool barcode = kind == QLatin1String("BarCode");
        const bool picture = kind == QLatin1String("Picture1") || kind == QLatin1String("Image1");
        const QString stored = barcode ? QStringLiteral("STORED-1") : picture ? QStringLiteral("stored.png") : QStringLiteral("Stored text");
        const QString value = barcode ? QStringLiteral("REC-7") : picture ? QStringLiteral("bound.png") : QStringLiteral("Bound text");
        // Object at 10 mm / 8 mm from the label's corner (surface coordinates add the 5 mm margin).
        LabelObjectRecord row = test::objectRow(kind, 0, 0, stored, 15, 13, barcode ? 60 : 30, barcode ? (rotation % 2 ? 60 : 20) : 12);
        // For a turn of 1 or 3 the row is first made 60 x 60 and then narrowed to a 20 x 60 box,
        // while an unturned barcode has a 60 x 20 box.
        if (barcode && rotation % 2)
            row.oWidth = 20; // a turned barcode stores its turned size
        row.oRotation = rotation;
        // An empty data field leaves the object unbound, so it prints its stored value.
        row.oDataField = bound ? QStringLiteral("payload") : QString();
        if (kind == QLatin1String("Text1"))
            row.oBackC = kColourWhite;
        LabelDocument document;
        // Both units give the same physical label: 5 x 4 in is 127 x 101.6 mm.
        document.label = test::labelRecord(QStringLiteral("R"), scale, scale == ScaleMode::Inches ? 5.0 : 127.0,
                                           scale == ScaleMode::Inches ? 4.0 : 101.6);
        document.objects << scaled(row, scale);
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        // Only the "payload" column exists; any other name returns nullopt, just as a record
        // without that column would.
        const LabelRenderer::FieldLookup record = [&value](const QString &field) -> std::optional<QString> {
            if (field == QLatin1String("payload"))
                return value;
            return std::nullopt;
        };
        Status status;
        const QImage page = render(renderer, LabelRenderer::Values::Bound, &record, &status);
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        const QRect ink = inkBox(page);
        QVERIFY(!ink.isEmpty());
        // Where the object's top-left corner lies on the label, in device dots.
        const double margin = rulerMargin(scale) * (scale == ScaleMode::Inches ? 25.4 : 1.0);
        // About 11.81 dots per millimetre at 300 dpi.
        const double mm = kDpi / 25.4;
        const QPointF corner((15 - margin) * mm, (13 - margin) * mm);
        if (picture) {
            // The picture lies in a corner of its box, which a turn moves
            // with it: the box is 30 x 12 mm, 113 x 45 screen pixels.
            const double s = kDpi / 96.0;
            const QSizeF p(40 * s, 20 * s), box(113 * s, 45 * s);
            // Turned sizes swap the box's sides, so the picture's corner lands at (78.1, 0) dots
            // for a turn of 1, (228.1, 78.1) for 2 and (0, 228.1) for 3, measured from the box's
            // corner.
            const QPointF offsets[] = {{0, 0}, {box.height() - p.height(), 0}, {box.width() - p.width(), box.height() - p.height()},
                                       {0, box.width() - p.width()}};
            const QPointF expectedCorner = corner + offsets[rotation];
            // A 4-dot tolerance is about 0.34 mm at 300 dpi.
            QVERIFY2(qAbs(ink.left() - expectedCorner.x()) <= 4 && qAbs(ink.top() - expectedCorner.y()) <= 4,
                     qPrintable(QStringLiteral("ink at %1, %2 mm").arg(ink.left() / mm).arg(ink.top() / mm)));
            // The black quarter of the picture marks where its top-left corner went.
            const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
            const QPointF c = QRectF(ink).center();
            // Samples a point a quarter of the ink's width and height from its centre; a value
            // under 50 is met only by the black block, because the rest of the picture is grey 90
            // or 100.
            const auto black = [&](int dx, int dy) {
                return grey.pixelColor(int(c.x() + dx * ink.width() / 4.0), int(c.y() + dy * ink.height() / 4.0)).value() < 50;
            };
            // When none of the first three points is black the answer falls through to bottom-left
            // without that point being sampled.
            const QString found = black(-1, -1) ? "top-left" : black(1, -1) ? "top-right" : black(1, 1) ? "bottom-right" : "bottom-left";
            QCOMPARE(found, expected);
        } else {
            // Texts and symbols start within their box: a text after its inset,
            // a symbol after the band kept free for its text line (on the left
            // or at the top once turned).
            const double slack = barcode ? 8 * mm : 3 * mm;
            QVERIFY2(ink.left() >= corner.x() - 2 && ink.left() <= corner.x() + slack, qPrintable(QString::number(ink.left() / mm)));
            QVERIFY2(ink.top() >= corner.y() - 2 && ink.top() <= corner.y() + slack, qPrintable(QString::number(ink.top() / mm)));
        }
        if (barcode) {
            // QSKIP ends this row, so the orientation and stored-value checks below are also
            // skipped when the reader is missing.
            if (!test::hasTool(QStringLiteral("zbarimg")))
                QSKIP("zbarimg (zbar-tools) is not installed");
            // Exactly one symbol must be found, and it must carry the bound or the stored value as
            // the row expects.
            QCOMPARE(test::decodeBarcodes(page), QStringList{expected});
            // The symbol's long side runs along the axis its turn gives it.
            QCOMPARE(ink.width() > ink.height(), rotation % 2 == 0);
        }
        // Printed with stored values instead, only a bound object changes.
        QCOMPARE(render(renderer, LabelRenderer::Values::Stored, nullptr) != page, bound);
        // Rendering must not have opened any window.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Barcode types chosen in the spare column print with each record's value,
    // turned or not; a value the type cannot encode is an error, never a wrong symbol.
    void barcodeTypesPrintBoundValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("decoded"); // empty: refused
        QTest::newRow("Code 128") << "code128" << "Lot-42/b" << 0 << "CODE-128:Lot-42/b";
        QTest::newRow("EAN-13 turned") << "ean13" << "9501101530003" << 1 << "EAN-13:9501101530003";
        // The value has 11 digits and the decoded one has 12: the reader shows the check digit
        // that the symbol adds.
        QTest::newRow("UPC-A") << "upca" << "03600029145" << 2 << "UPC-A:036000291452";
        QTest::newRow("QR Code") << "qr;ec=H" << "https://example.org/p?id=7" << 3 << "QR-Code:https://example.org/p?id=7";
        QTest::newRow("Data Matrix") << "datamatrix" << "PART-0042" << 0 << "DataMatrix:PART-0042";
        QTest::newRow("Code 39 with check") << "code39;check" << "ABC-1" << 0 << "CODE-39:ABC-1R"; // zbar shows the check character
        // Differs from the valid EAN-13 row above only in its last digit, so the check digit does
        // not match.
        QTest::newRow("EAN-13 wrong check digit") << "ean13" << "9501101530004" << 0 << QString();
        // In Code 39 the star is the start and stop character, so it cannot appear inside a value.
        QTest::newRow("Code 39 star inside") << "code39" << "AB*C" << 0 << QString();
    }
    void barcodeTypesPrintBoundValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(int, rotation);
        QFETCH(QString, decoded);
        // A square 50 x 50 box holds the symbol at every turn.
        LabelObjectRecord bar = test::objectRow("BarCode", 0, 0, "stored", 15, 15, 50, 50);
        bar.oReserved = type;
        bar.oRotation = rotation;
        bar.oHumanRead = 1;
        bar.oDataField = QStringLiteral("payload");
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Types"), ScaleMode::Millimetres, 80, 80);
        document.objects << bar;
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        // Every field name returns the row's value, so whichever column is asked for is bound.
        const LabelRenderer::FieldLookup record = [&value](const QString &) { return std::optional<QString>(value); };
        Status status;
        const QImage page = render(renderer, LabelRenderer::Values::Bound, &record, &status);
        if (decoded.isEmpty()) {
            QVERIFY(!status.ok());
            // The refusal must name the value it could not encode.
            QVERIFY2(status.errorMessage().contains(value), qPrintable(status.errorMessage()));
            return;
        }
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        // Data Matrix is read with a different tool whose output carries no type, so the prefix is
        // added here to match the expected text.
        if (type == QLatin1String("datamatrix")) {
            if (!test::hasTool(QStringLiteral("dmtxread")))
                QSKIP("dmtxread (dmtx-utils) is not installed");
            QCOMPARE(QStringLiteral("DataMatrix:") + test::decodeDataMatrix(page), decoded);
        } else {
            if (!test::hasTool(QStringLiteral("zbarimg")))
                QSKIP("zbarimg (zbar-tools) is not installed");
            QCOMPARE(test::decodeTypedBarcodes(page), QStringList{decoded});
        }
    }

    // A barcode of a chosen type without a value is an error, bound or not,
    // unless it is marked "may be empty"; a Code 39 stored before types could
    // be chosen prints nothing for an empty value, as it always did.
    void emptyBarcodes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("error"); // empty: printed without the barcode
        QTest::newRow("stored empty") << "code128" << "" << false << "the Code 128 barcode has no value";
        QTest::newRow("bound empty") << "ean13" << "payload" << false << "the EAN-13 barcode of column \"payload\" has no value";
        QTest::newRow("bound NULL") << "qr" << "payload" << true << "the QR Code barcode of column \"payload\" has no value";
        QTest::newRow("may be empty, bound NULL") << "qr;empty" << "payload" << true << "";
        QTest::newRow("may be empty, stored") << "code39;empty" << "" << false << "";
        // An empty type is a barcode of a label stored before types could be chosen; here it is
        // bound and the column is NULL.
        QTest::newRow("stored before types") << "" << "payload" << true << "";
    }
    void emptyBarcodes()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(bool, null);
        QFETCH(QString, error);
        LabelObjectRecord bar = test::objectRow("BarCode", 0, 0, "", 15, 15, 50, 30);
        bar.oReserved = type;
        bar.oDataField = field;
        LabelObjectRecord text = test::objectRow("Text1", 0, 1, "STAYS", 15, 50, 50, 10);
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Empty"), ScaleMode::Millimetres, 80, 70);
        document.objects << bar << text;
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        // A null QString stands for a NULL column and "" for an empty one, so both cases are
        // exercised.
        const LabelRenderer::FieldLookup record = [null](const QString &) {
            return std::optional<QString>(null ? QString() : QStringLiteral(""));
        };
        Status status;
        const QImage page = render(renderer, LabelRenderer::Values::Bound, &record, &status);
        if (!error.isEmpty()) {
            QVERIFY(!status.ok());
            QVERIFY2(status.errorMessage().contains(error), qPrintable(status.errorMessage()));
            // Besides the object, the error must name the label.
            QVERIFY2(status.errorMessage().contains(QStringLiteral("\"Empty\"")), qPrintable(status.errorMessage()));
            return;
        }
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        // Only the text is printed.
        QVERIFY(inkBox(page).top() > unitsToPixels(40, ScaleMode::Millimetres, kDpi));
    }

    // A symbol that would not print whole on the label at the printer's
    // resolution is an error, never a cut symbol; an automatic module width
    // that finds no readable size names the box it needs.
    void barcodesThatDoNotFit_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("boxWidth");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("error"); // empty: printed, and it reads
        const QString wide = QStringLiteral("TAVRIN-0123456789");
        // Each of the 3 resolutions gets the same 6 rows, 18 rows in all.
        for (int dpi : {203, 300, 600}) {
            QTest::addRow("Code 128, x=0.5, wider than the label, %d dpi", dpi)
                << "code128;x=0.5" << wide << 45.0 << 0 << dpi << "runs past the label's edge";
            QTest::addRow("Code 128, x=0.5, turned, higher than the label, %d dpi", dpi)
                << "code128;x=0.5" << wide << 45.0 << 1 << dpi << "runs past the label's edge";
            QTest::addRow("Code 128, x=0.25, fits, %d dpi", dpi) << "code128;x=0.25" << wide << 45.0 << 0 << dpi << QString();
            QTest::addRow("Code 128, automatic, box too small, %d dpi", dpi)
                << "code128" << wide << 20.0 << 0 << dpi << "needs a box of at least";
            QTest::addRow("Code 128, automatic, fits, %d dpi", dpi) << "code128" << wide << 70.0 << 0 << dpi << QString();
            QTest::addRow("EAN-13, automatic, box too small, %d dpi", dpi)
                << "ean13" << "9501101530003" << 25.0 << 0 << dpi << "needs a box of at least";
        }
    }
    void barcodesThatDoNotFit()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(double, boxWidth);
        QFETCH(int, rotation);
        QFETCH(int, dpi);
        QFETCH(QString, error);
        // An 80 x 50 mm label; the box's corner 2.5 mm inside it.
        LabelObjectRecord bar = rotation % 2 ? test::objectRow("BarCode", 0, 0, value, 7.5, 7.5, 20, boxWidth)
                                             : test::objectRow("BarCode", 0, 0, value, 7.5, 7.5, boxWidth, 20);
        bar.oReserved = type;
        bar.oRotation = rotation;
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Fit"), ScaleMode::Millimetres, 80, 50);
        document.objects << bar;
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        // The page is built at the row's resolution instead of kDpi, so that whether the symbol
        // fits is decided at 203, 300 or 600 dpi.
        QImage page(int(unitsToPixels(80, ScaleMode::Millimetres, dpi)), int(unitsToPixels(50, ScaleMode::Millimetres, dpi)),
                    QImage::Format_RGB32);
        page.setDotsPerMeterX(int(dpi / 0.0254));
        page.setDotsPerMeterY(int(dpi / 0.0254));
        page.fill(Qt::white);
        QPainter painter(&page);
        const Status status = renderer.paint(painter, dpi, LabelRenderer::Values::Stored, nullptr, false);
        // Ending the painter before the image is read makes sure all painting has reached the
        // page.
        painter.end();
        if (!error.isEmpty()) {
            QVERIFY(!status.ok());
            QVERIFY2(status.errorMessage().contains(error), qPrintable(status.errorMessage()));
            // The error must name the resolution, for example "203 dpi".
            QVERIFY2(status.errorMessage().contains(QStringLiteral("%1 dpi").arg(dpi)), qPrintable(status.errorMessage()));
            return;
        }
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbarimg (zbar-tools) is not installed");
        // Without a type prefix the decoded text is the bare value, which must match the value the
        // row stored.
        QCOMPARE(test::decodeBarcodes(page), QStringList{value});
    }

    // A bound object whose column the record lacks prints without a value.
    void missingColumnLeavesTheObjectEmpty()
    {
        // The lookup below returns nullopt for every field, so the bound column is never found.
        LabelObjectRecord bar = test::objectRow("BarCode", 0, 0, "STORED", 15, 13, 60, 20);
        bar.oDataField = QStringLiteral("nosuchcolumn");
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("M"), ScaleMode::Millimetres, 100, 50);
        document.objects << bar;
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        const LabelRenderer::FieldLookup record = [](const QString &) { return std::optional<QString>(); };
        Status status;
        // The bound page must be blank, yet the paint still succeeds.
        QVERIFY(inkBox(render(renderer, LabelRenderer::Values::Bound, &record, &status)).isEmpty());
        QVERIFY(status.ok());
        // The stored value is printed when the label is printed with stored values.
        QVERIFY(!inkBox(render(renderer, LabelRenderer::Values::Stored, nullptr)).isEmpty());
    }

    // Nothing that would print a blank or broken label is reported as success.
    void unprintableLabelsAreErrors_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("barcode");
        QTest::newRow("no width") << 0.0 << 50.0 << QString();
        QTest::newRow("negative height") << 100.0 << -3.0 << QString();
        QTest::newRow("not a number") << qQNaN() << 50.0 << QString();
        // 100000 mm is 100 metres.
        QTest::newRow("beyond any printer") << 100000.0 << 50.0 << QString();
        // Only this row adds a barcode: 500 characters in a 50 x 900 mm box on an otherwise valid
        // label.
        QTest::newRow("symbol wider than a page can hold") << 100.0 << 50.0 << QString(500, QLatin1Char('W'));
    }
    void unprintableLabelsAreErrors()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, barcode);
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Broken"), ScaleMode::Millimetres, width, height);
        if (!barcode.isEmpty())
            document.objects << test::objectRow("BarCode", 0, 0, barcode, 10, 10, 50, 900);
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        // The image's size plays no part: the paint must fail, and its error must name the label
        // "Broken".
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        const Status status = renderer.paint(painter, kDpi, LabelRenderer::Values::Stored, nullptr, false);
        QVERIFY(!status.ok());
        QVERIFY2(status.errorMessage().contains(QStringLiteral("Broken")), qPrintable(status.errorMessage()));
    }

    // An object placed or sized out of every range is an error naming it,
    // for every kind and unit, never an overflow; one at the limit prints.
    void objectsOutOfRangeAreErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QList<double>>("box"); // left, top, width, height
        QTest::addColumn<bool>("prints");
        // The same extent limit, in millimetres and in inches.
        const double mm = kMaxObjectExtentMm, in = kMaxObjectExtentMm / 25.4;
        const int millimetres = int(ScaleMode::Millimetres), inches = int(ScaleMode::Inches);
        QTest::newRow("barcode far left") << "BarCode" << millimetres << QList<double>{1e12, 10, 50, 20} << false;
        // The kind's first word is the object kind; the " turned" suffix only sets a turn of 1.
        QTest::newRow("turned barcode far up") << "BarCode turned" << millimetres << QList<double>{10, -1e12, 50, 20} << false;
        QTest::newRow("text of endless width") << "Text1" << millimetres << QList<double>{10, 10, qInf(), 8} << false;
        QTest::newRow("picture box at NaN") << "Picture1" << inches << QList<double>{qQNaN(), 0.5, 1, 1} << false;
        QTest::newRow("shape just past the limit") << "Shape1" << millimetres << QList<double>{mm + 0.01, 10, 5, 5} << false;
        QTest::newRow("barcode just past the limit in inches") << "BarCode" << inches << QList<double>{0.5, 0.5, 2, in * 1.001} << false;
        // Exactly minus the limit still prints, so the limit itself is allowed.
        QTest::newRow("text at the limit") << "Text1" << millimetres << QList<double>{-mm, 10, 40, 8} << true;
    }
    void objectsOutOfRangeAreErrors()
    {
        QFETCH(QString, kind);
        QFETCH(int, unit);
        QFETCH(QList<double>, box);
        QFETCH(bool, prints);
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Far"), ScaleMode(unit), 50, 30);
        const bool turned = kind.endsWith(QLatin1String(" turned"));
        // The 7 passed here is the key the expected error names.
        LabelObjectRecord row = test::objectRow(kind.section(QLatin1Char(' '), 0, 0), 0, 7, QStringLiteral("A1"), box[0], box[1], box[2], box[3]);
        row.oRotation = turned ? 1 : 0;
        // Gives the shape a box outline with a 0.3 line to draw.
        if (row.oName == QLatin1String("Shape1"))
            row.oShape = QStringLiteral(R"({"line":0.3,"shape":"box"})");
        document.objects << row;
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        const Status status = renderer.paint(painter, kDpi, LabelRenderer::Values::Stored, nullptr, false);
        if (prints) {
            QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
            return;
        }
        QVERIFY(!status.ok());
        QVERIFY2(status.errorMessage().contains(QStringLiteral("object with key 7: its position")), qPrintable(status.errorMessage()));
    }

    // Pictures are read once per renderer, not once per page.
    void picturesAreReadOncePerLabel()
    {
        writeMarkedPicture(QStringLiteral("once.png"));
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("P"), ScaleMode::Millimetres, 60, 40);
        document.objects << test::objectRow("Picture1", 0, 0, "once.png", 10, 10, 20, 10);
        const LabelRenderer renderer(document, ProgramFolder::picturesDir());
        QVERIFY(!inkBox(render(renderer, LabelRenderer::Values::Stored, nullptr)).isEmpty());
        // Once the file is deleted, the second render can print the picture only if the renderer
        // already holds it.
        QVERIFY(QFile::remove(QDir(ProgramFolder::picturesDir()).filePath(QStringLiteral("once.png"))));
        QVERIFY(!inkBox(render(renderer, LabelRenderer::Values::Stored, nullptr)).isEmpty());
    }

private:
    // Owns the per-test fixture; init makes it and cleanup drops it.
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
};

// Provides main, which creates the application object that the top-level-widget check above relies
// on.
QTEST_MAIN(RendererTest)
#include "tst_renderer.moc"
