// The barcode frame of the property panel: choosing a type and its options
// draws the barcode object as that symbol, which reads back as its value; a
// value the type cannot encode is shown as a fault and draws no bars; the
// type and options are saved with the label; the surface marks a quiet zone
// that is not clear.

#include "DesignerFixture.h"
#include "ExternalTools.h"
#include "barcode/SymbolEncoder.h"
#include "barcode/SymbolPainter.h"
#include "core/UnitText.h"
#include "label/ElementPainter.h"
#include "label/LabelSaving.h"

#include <QPainter>

using namespace tavrin;
using namespace tavrin::test;

namespace {

constexpr int kReadDpi = 300;

QComboBox *typeList(const Designer &d) { return d.find<QComboBox>(QStringLiteral("barcodeType")); }
QLabel *problemLine(const Designer &d) { return d.find<QLabel>(QStringLiteral("barcodeError")); }

// Picks an entry of a list as a user does.
void choose(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// Typed into the Value box and left; keys that QTest cannot type are pasted.
void enterValue(const Designer &d, const QString &value)
{
    auto *box = d.find<QLineEdit>(QStringLiteral("bcText"));
    const bool typeable = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 128; });
    if (typeable) {
        Designer::type(box, value);
        return;
    }
    box->setFocus();
    box->setText(value);
    box->setModified(true);
    Q_EMIT box->editingFinished();
}

// The barcode tool, then a drop where the tool put it: a click on the left
// ruler, with no pointer move over the surface.
ElementRef placeBarcode(Designer &d, const QString &value)
{
    enterValue(d, value);
    d.tool(4);
    const ElementRef ref = *d.surface()->shownObject;
    const SurfaceGeometry &g = d.surface()->surfaceGeometry();
    d.clickSurface(QPointF(-g.margin() / 2, g.labelHeight() / 2));
    d.clickObject(ref);
    return ref;
}

// The object painted on its own at a printer's resolution, with room around it.
QImage printed(const LabelElement &e, ScaleMode unit)
{
    const int room = 120;
    const QRectF box = ElementPainter::deviceRect(e.record, unit, kReadDpi);
    QImage image(int(box.width()) + 2 * room, int(box.height()) + 2 * room, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kReadDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kReadDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    ElementPainter(painter, unit, kReadDpi, QPointF(room, room) - box.topLeft()).paint(e);
    return image;
}

// What a reader finds in the object: "TYPE:data" from zbarimg, the data from
// dmtxread for Data Matrix.
QString readBack(const LabelElement &e, ScaleMode unit, const QString &type)
{
    const QImage image = printed(e, unit);
    if (type == QLatin1String("Data Matrix"))
        return decodeDataMatrix(image);
    return decodeTypedBarcodes(image).join(QLatin1Char('|'));
}

bool hasNoBars(const LabelElement &e) { return !e.symbol && !e.barcode && e.picture.isNull(); }

} // namespace

class BarcodePanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"zbarimg", "dmtxread"})
            if (!hasTool(QLatin1String(tool)))
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }

    // Each type chosen before placing: the new barcode is that symbol, and
    // it is stored as that type.
    void eachTypeReadsBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // empty: PDF417, which no installed reader decodes
        QTest::newRow("Code 39") << "Code 39" << "tav-42" << "code39" << "CODE-39:TAV-42";
        QTest::newRow("Code 128") << "Code 128" << "Tavrin 128" << "code128" << "CODE-128:Tavrin 128";
        QTest::newRow("GS1-128") << "GS1-128" << "[01]09501101530003[10]AB12" << "gs1-128"
                                 << "CODE-128:010950110153000310AB12";
        QTest::newRow("EAN-13") << "EAN-13" << "950110153000" << "ean13" << "EAN-13:9501101530003";
        QTest::newRow("EAN-8") << "EAN-8" << "9638507" << "ean8" << "EAN-8:96385074";
        QTest::newRow("UPC-A") << "UPC-A" << "03600029145" << "upca" << "UPC-A:036000291452";
        QTest::newRow("QR Code") << "QR Code" << "https://example.org/tavrin?id=42" << "qr"
                                 << "QR-Code:https://example.org/tavrin?id=42";
        QTest::newRow("Data Matrix") << "Data Matrix" << "Tavrin DM 0123456789" << "datamatrix" << "Tavrin DM 0123456789";
        QTest::newRow("PDF417") << "PDF417" << "Tavrin PDF417 0123456789" << "pdf417" << "";
    }
    void eachTypeReadsBack()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Designer d;
        QVERIFY(d.start());
        choose(typeList(d), type);
        const ElementRef ref = placeBarcode(d, value);
        const LabelElement &e = d.element(ref);
        QCOMPARE(e.record.oReserved, stored);
        QCOMPARE(e.record.oValue, value);
        QVERIFY(e.symbol);
        QVERIFY(problemLine(d)->isHidden());
        QVERIFY(d.prompter.messages().isEmpty());
        // The box is fitted to the symbol: nothing of it is cut off on the surface.
        const double dpi = d.surface()->surfaceGeometry().dpi();
        QVERIFY(layoutSymbol(*e.symbol, ElementPainter::deviceRect(e.record, d.unit(), dpi), dpi, SymbolLook{}).fitsBox());
        if (expected.isEmpty()) {
            const Result<EncodedSymbol> again = encodeSymbol(*SymbolChoice::fromText(stored), value);
            QCOMPARE(e.symbol->rows, again->rows);
        } else {
            QCOMPARE(readBack(e, d.unit(), type), expected);
        }
    }

    // A selected barcode takes a new type at once; its options change the symbol.
    void optionsChangeTheSymbol()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef ref = placeBarcode(d, QStringLiteral("ABC"));
        const LabelElement &e = d.element(ref);
        QCOMPARE(readBack(e, d.unit(), QStringLiteral("Code 39")), QStringLiteral("CODE-39:ABC"));

        // The check character: A + B + C = 10 + 11 + 12 = 33, "X".
        auto *check = d.find<QCheckBox>(QStringLiteral("barcodeCheck"));
        QVERIFY(check->isVisible());
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(e.record.oReserved, QStringLiteral("code39;check"));
        QCOMPARE(readBack(e, d.unit(), QStringLiteral("Code 39")), QStringLiteral("CODE-39:ABCX"));

        // "May be empty" is stored with the other options, and taken back.
        auto *mayBeEmpty = d.find<QCheckBox>(QStringLiteral("barcodeMayBeEmpty"));
        QTest::mouseClick(mayBeEmpty, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(e.record.oReserved, QStringLiteral("code39;check;empty"));
        QTest::mouseClick(mayBeEmpty, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(e.record.oReserved, QStringLiteral("code39;check"));

        // QR Code: only its level is offered; a higher level makes a larger symbol.
        enterValue(d, QStringLiteral("https://example.org/tavrin?id=42"));
        choose(typeList(d), QStringLiteral("QR Code"));
        auto *level = d.find<QComboBox>(QStringLiteral("qrLevel"));
        QVERIFY(level->isVisible());
        QVERIFY(!check->isVisible());
        choose(level, QStringLiteral("L (7 %)"));
        QCOMPARE(e.record.oReserved, QStringLiteral("qr;ec=L"));
        const int sizeAtL = e.symbol->columns;
        choose(level, QStringLiteral("H (30 %)"));
        QCOMPARE(e.record.oReserved, QStringLiteral("qr;ec=H"));
        QVERIFY2(e.symbol->columns > sizeAtL, qPrintable(QStringLiteral("%1 / %2").arg(sizeAtL).arg(e.symbol->columns)));
        QCOMPARE(readBack(e, d.unit(), QStringLiteral("QR Code")), QStringLiteral("QR-Code:https://example.org/tavrin?id=42"));

        // The module width sets the size, whatever the height.
        Designer::type(d.find<QLineEdit>(QStringLiteral("xDimension")), QStringLiteral("0.5"));
        QCOMPARE(e.record.oReserved, QStringLiteral("qr;ec=H;x=0.5"));
        // The box holds the symbol and its quiet zones.
        const QuietZone &q = e.symbol->quietZone;
        QVERIFY(qAbs(e.record.oWidth - 0.5 * (q.left + e.symbol->columns + q.right)) < 1e-9);
        QVERIFY(qAbs(e.record.oHeight - 0.5 * (q.top + e.symbol->heightInModules() + q.bottom)) < 1e-9);
        QCOMPARE(readBack(e, d.unit(), QStringLiteral("QR Code")), QStringLiteral("QR-Code:https://example.org/tavrin?id=42"));
        // The size boxes show the size the symbol was fitted to.
        QVERIFY2(qAbs(d.box(3)->text().toDouble() - e.record.oHeight) < 0.006, qPrintable(d.box(3)->text()));
        QVERIFY2(qAbs(d.box(4)->text().toDouble() - e.record.oWidth) < 0.006, qPrintable(d.box(4)->text()));
        QVERIFY(d.prompter.messages().isEmpty());
    }

    // The module width is typed in the label's unit, and only a width is taken.
    void moduleWidthInInches()
    {
        Designer d(ScaleMode::Inches);
        QVERIFY(d.start());
        choose(typeList(d), QStringLiteral("Code 128"));
        const ElementRef ref = placeBarcode(d, QStringLiteral("TAVRIN"));
        const LabelElement &e = d.element(ref);
        auto *x = d.find<QLineEdit>(QStringLiteral("xDimension"));
        Designer::type(x, QStringLiteral("0.015"));
        QVERIFY2(problemLine(d)->isHidden(), qPrintable(problemLine(d)->text()));
        QCOMPARE(e.record.oReserved, QStringLiteral("code128;x=0.381"));
        QVERIFY(qAbs(e.record.oWidth - 0.015 * (e.symbol->quietZone.left + e.symbol->columns + e.symbol->quietZone.right)) < 1e-9);
        // The frame shows what the width prints as on the current printer:
        // the nearest whole dots at its resolution.
        auto *printed = d.find<QLabel>(QStringLiteral("printedXDimension"));
        static const QRegularExpression shown(QStringLiteral("^prints as ([0-9.]+) inch \\((\\d+) dots? at (\\d+) dpi\\)(.*)$"));
        QRegularExpressionMatch m = shown.match(printed->text());
        QVERIFY2(m.hasMatch(), qPrintable(printed->text()));
        const int dpi = m.captured(3).toInt();
        QCOMPARE(m.captured(2).toInt(), qRound(0.015 * dpi));
        QVERIFY(qAbs(m.captured(1).toDouble() - m.captured(2).toDouble() / dpi) < 0.00006);
        // 0.015 inch is within 10 % of whole dots at 203 (3.05), 300 (4.5 -> 5: 11 % off) is not.
        QCOMPARE(!m.captured(4).isEmpty(), qAbs(qRound(0.015 * dpi) / (0.015 * dpi) - 1) > 0.10);
        QCOMPARE(printed->styleSheet().isEmpty(), m.captured(4).isEmpty());
        // 0.002 inch (0.05 mm) is far from whole dots at any label printer's resolution: a warning.
        Designer::type(x, QStringLiteral("0.002"));
        m = shown.match(printed->text());
        QVERIFY2(m.hasMatch() && m.captured(4).contains(QStringLiteral("than typed")), qPrintable(printed->text()));
        QVERIFY(!printed->styleSheet().isEmpty());
        Designer::type(x, QStringLiteral("0.015"));
        const double width = e.record.oWidth;
        // The height does not change the module width ...
        d.typeBox(3, QStringLiteral("0.8"));
        QVERIFY(qAbs(e.record.oWidth - width) < 1e-9);
        // At 300 dpi 0.381 mm is 4.5 dots, painted as 5: wider than the box, and not cut.
        QCOMPARE(readBack(e, d.unit(), QStringLiteral("Code 128")), QStringLiteral("CODE-128:TAVRIN"));
        // ... and a width that is no width is refused and named.
        for (const QString &bad : {QStringLiteral("wide"), QStringLiteral("0.0001"), QStringLiteral("2")}) {
            Designer::type(x, bad);
            QCOMPARE(x->text(), QStringLiteral("0.015"));
            QVERIFY2(problemLine(d)->text().contains(QStringLiteral("inch")), qPrintable(problemLine(d)->text()));
            QCOMPARE(e.record.oReserved, QStringLiteral("code128;x=0.381"));
        }
    }

    // Values a type cannot encode: the frame says why in red, the object
    // shows no bars and its widget tells why; no message box, no crash. A
    // good value draws the symbol again.
    void valuesThatCannotBeEncoded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("fault");
        QTest::newRow("Code 39 star") << "Code 39" << "AB" << "AB*C" << "cannot encode \"*\"";
        QTest::newRow("Code 39 hash") << "Code 39" << "AB" << "A#1" << "cannot encode \"#\"";
        QTest::newRow("Code 128 euro") << "Code 128" << "20 EUR" << "20 €" << "Code 128";
        QTest::newRow("GS1-128 no brackets") << "GS1-128" << "[10]AB12" << "0109501101530003" << "GS1-128";
        QTest::newRow("EAN-13 wrong length") << "EAN-13" << "950110153000" << "12345" << "12 digits";
        QTest::newRow("EAN-13 wrong check digit") << "EAN-13" << "950110153000" << "9501101530004" << "EAN-13";
        QTest::newRow("EAN-8 letter") << "EAN-8" << "9638507" << "963850A" << "digits only";
        QTest::newRow("UPC-A wrong check digit") << "UPC-A" << "03600029145" << "036000291453" << "UPC-A";
        QTest::newRow("QR Code empty") << "QR Code" << "Q" << "" << "no value";
        QTest::newRow("Data Matrix too long") << "Data Matrix" << "D" << QString(4000, QLatin1Char('7')) << "Data Matrix";
    }
    void valuesThatCannotBeEncoded()
    {
        QFETCH(QString, type);
        QFETCH(QString, good);
        QFETCH(QString, bad);
        QFETCH(QString, fault);
        Designer d;
        QVERIFY(d.start());
        choose(typeList(d), type);
        const ElementRef ref = placeBarcode(d, good);
        const LabelElement &e = d.element(ref);
        QVERIFY(e.symbol);

        enterValue(d, bad);
        QLabel *problem = problemLine(d);
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains(fault), qPrintable(problem->text()));
        QCOMPARE(problem->palette().color(problem->foregroundRole()), QColor(0xd0, 0, 0));
        QVERIFY(hasNoBars(e));
        QCOMPARE(e.record.oValue, bad);
        QCOMPARE(d.view(ref).toolTip(), problem->text());
        QVERIFY(d.prompter.messages().isEmpty());
        // Nothing dark is painted for it.
        QCOMPARE(firstDarkPixel(printed(e, d.unit())), QPoint(-1, -1));

        // Selecting the object again shows the same fault.
        d.doubleClickSurface(QPointF(3, 40)); // on the ruler: the selection is cleared
        problem->clear();
        d.clickObject(ref);
        QVERIFY2(problem->text().contains(fault), qPrintable(problem->text()));

        enterValue(d, good);
        QVERIFY(problem->isHidden());
        QVERIFY(e.symbol);
        QCOMPARE(d.view(ref).toolTip(), QString());
    }

    // A value the type cannot encode, typed before placing: the new barcode
    // has no bars and the frame says why.
    void placingABadValue()
    {
        Designer d;
        QVERIFY(d.start());
        choose(typeList(d), QStringLiteral("EAN-8"));
        const ElementRef ref = placeBarcode(d, QStringLiteral("VALUE"));
        QVERIFY(hasNoBars(d.element(ref)));
        QVERIFY(problemLine(d)->text().contains(QStringLiteral("EAN-8")));
        QVERIFY(d.prompter.messages().isEmpty());
    }

    // Save and open again: every object keeps its type and options, draws
    // the same symbol, and shows them in the frame when selected.
    void typesAndOptionsAreSaved()
    {
        Designer d;
        QVERIFY(d.start());
        choose(typeList(d), QStringLiteral("QR Code"));
        choose(d.find<QComboBox>(QStringLiteral("qrLevel")), QStringLiteral("Q (25 %)"));
        Designer::type(d.find<QLineEdit>(QStringLiteral("xDimension")), QStringLiteral("0.6"));
        const ElementRef qr = placeBarcode(d, QStringLiteral("TAVRIN-QR"));
        d.typeBox(6, QStringLiteral("60"));
        d.doubleClickSurface(QPointF(3, 40)); // the next type is for the next barcode
        choose(typeList(d), QStringLiteral("Code 39"));
        QTest::mouseClick(d.find<QCheckBox>(QStringLiteral("barcodeCheck")), Qt::LeftButton, {}, QPoint(5, 5));
        Designer::type(d.find<QLineEdit>(QStringLiteral("xDimension")), QString());
        const ElementRef code39 = placeBarcode(d, QStringLiteral("SAVED"));
        QCOMPARE(d.element(qr).record.oReserved, QStringLiteral("qr;ec=Q;x=0.6"));
        QCOMPARE(d.element(code39).record.oReserved, QStringLiteral("code39;check")); // S+A+V+E+D = 96: "A"
        const QList<LabelObjectRecord> before = objectRows(d.pools(), d.unit());
        const QList<QByteArray> qrRows = d.element(qr).symbol->rows;

        d.save(QStringLiteral("Typed"));
        const StoredLabel stored = storedLabel(QStringLiteral("Typed"));
        QStringList reserved;
        for (const LabelObjectRecord &r : stored.objects)
            reserved << r.oReserved;
        reserved.sort();
        QCOMPARE(reserved, (QStringList{"code39;check", "qr;ec=Q;x=0.6"}));

        d.link(QStringLiteral("btnAction(2)"));
        QVERIFY(d.open(QStringLiteral("Typed")));
        QCOMPARE(objectRows(d.pools(), d.unit()).size(), before.size());
        for (const ElementRef ref : d.shown()) {
            const LabelElement &e = d.element(ref);
            QVERIFY(e.symbol);
            d.clickObject(ref);
            const bool isQr = e.record.oReserved.startsWith(QLatin1String("qr"));
            QCOMPARE(typeList(d)->currentText(), isQr ? QStringLiteral("QR Code") : QStringLiteral("Code 39"));
            if (isQr) {
                QCOMPARE(e.symbol->rows, qrRows);
                QCOMPARE(d.find<QComboBox>(QStringLiteral("qrLevel"))->currentText(), QStringLiteral("Q (25 %)"));
                QCOMPARE(d.find<QLineEdit>(QStringLiteral("xDimension"))->text(), QStringLiteral("0.6"));
            } else {
                QVERIFY(d.find<QCheckBox>(QStringLiteral("barcodeCheck"))->isChecked());
                QCOMPARE(d.find<QLineEdit>(QStringLiteral("xDimension"))->text(), QString());
                QCOMPARE(readBack(e, d.unit(), QStringLiteral("Code 39")), QStringLiteral("CODE-39:SAVEDA"));
            }
        }
    }

    // A fresh Code 39 where the tool puts it keeps its quiet zone on the
    // label; moved onto the edge or beside another object it is marked.
    void quietZoneMarks()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef bar = placeBarcode(d, QStringLiteral("CLEAR"));
        const ShownObject view = d.view(bar);
        QCOMPARE(view.toolTip(), QString());
        // The box holds the quiet zones: it may start at the label's edge, not before.
        const double left = d.element(bar).record.oLeft;
        QVERIFY(left >= 0);

        // Past the label's right edge, its quiet zone is cut.
        d.typeBox(6, formatFixed(d.surface()->surfaceGeometry().labelRect().width() - d.element(bar).record.oWidth / 2, 2));
        QVERIFY2(view.toolTip().contains(QStringLiteral("edge")), qPrintable(view.toolTip()));

        d.typeBox(6, QStringLiteral("30"));
        QCOMPARE(view.toolTip(), QString());
        // A text placed 1 mm from the bars' box's right edge, within its quiet
        // zone of ten modules (more than 2.5 mm).
        d.tool(0);
        const LabelObjectRecord &b = d.element(bar).record;
        // The text follows the pointer at 1 mm right of and below it.
        const QPointF pointer(b.oLeft + b.oWidth - 1 - 1, b.oTop - 1);
        d.moveTo(pointer);
        d.clickSurface(pointer);
        QVERIFY2(view.toolTip().contains(QStringLiteral("Text1.0")), qPrintable(view.toolTip()));
    }
};

QTEST_MAIN(BarcodePanelTest)
#include "tst_barcodepanel.moc"
