// The object tools and the property panel's rules on the element pools,
// without windows.

#include "TestSupport.h"
#include "designer/ObjectEditing.h"
#include "designer/PanelLogic.h"
#include "label/ElementRotation.h"
#include "label/LabelSaving.h"
#include "shell/Application.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tavrin;

// These declarations let the enums and structs be data columns for QTest::addColumn and be read
// with QFETCH.
Q_DECLARE_METATYPE(tavrin::ObjectTool)
Q_DECLARE_METATYPE(tavrin::ScaleMode)
Q_DECLARE_METATYPE(tavrin::Geometry)
Q_DECLARE_METATYPE(tavrin::PoolKind)
Q_DECLARE_METATYPE(tavrin::PanelField)

namespace {

// 64 pixels at 96 per inch are 2/3 inch, about 16.93 mm.
constexpr double kDefaultPictureMm = 64 / 96.0 * 25.4; // the 64-pixel defaultPic.gif

NewObjectSettings settingsFor(const QString &programFolder)
{
    // The settings name the program folder and a barcode value of ABC; the barcode test rows rely
    // on this value.
    NewObjectSettings s;
    s.programFolder = programFolder;
    s.barcodeText = QStringLiteral("ABC");
    s.line = {QStringLiteral("DejaVu Sans"), 8, false, false, 0};
    return s;
}

// Taking an element and filling it are two calls, and a failure of either ends the whole run with
// qFatal, because QVERIFY can only return from a void function.
ElementRef placed(ElementPools &pools, ObjectTool tool, const PixelScale &scale, const NewObjectSettings &settings)
{
    const Result<ElementRef> ref = takeNewElement(pools, tool, scale.unit);
    if (!ref)
        qFatal("%s", qPrintable(ref.errorMessage()));
    if (Status s = fillNewObject(pools, *ref, tool, settings, scale); !s)
        qFatal("%s", qPrintable(s.errorMessage()));
    return *ref;
}

// Every value here differs from a newly placed object's, so each column that applyPanel writes can
// be seen to change.
PanelValues distinctPanel()
{
    PanelValues p;
    p.fontName = QStringLiteral("DejaVu Serif");
    p.fontSizeText = QStringLiteral("14");
    p.bold = true;
    p.italic = true;
    p.alignment = 2;
    p.foreColour = 0x0000FF;
    p.backColour = 0x00FF00;
    p.border = true;
    p.stretch = true;
    p.autoSize = false;
    p.barcodeText = QStringLiteral("NEW-1");
    p.humanReadable = true;
    return p;
}

} // namespace

class ObjectEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        // Each test gets its own program folder, created before prepareProgramFolder and removed
        // in cleanup, so a removed picture or a copied file never reaches the next test.
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        prepareProgramFolder();
    }
    void cleanup() { m_folder.reset(); }

    void placingTakesTheFirstFreeElement_data()
    {
        QTest::addColumn<ObjectTool>("tool");
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("corner");
        QTest::addColumn<QSizeF>("size");  // width x height; a negative width: fitted, not checked
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("border");
        // Each row gives the element index expected for the first object, its corner in the unit,
        // its size, and its value and border.
        const ScaleMode mm = ScaleMode::Millimetres;
        const ScaleMode in = ScaleMode::Inches;
        // One twip is 1/1440 inch, about 0.01764 mm: 2655 by 285 twips is about 46.83 by 5.03 mm,
        // or 1.84375 by 0.1979 inch.
        const double twip = 25.4 / 1440;
        QTest::newRow("text, mm") << ObjectTool::Text << mm << true << 0 << 5.0 << QSizeF(2655 * twip, 285 * twip)
                                  << kNewTextValue << 0;
        // A new object's corner is 5 mm in millimetres and 0.5 in inches.
        QTest::newRow("text, inches") << ObjectTool::Text << in << true << 0 << 0.5
                                      << QSizeF(2655 / 1440.0, 285 / 1440.0) << kNewTextValue << 0;
        // Multi-line texts count from index 100, after the single-line texts.
        QTest::newRow("multi-line, mm: 50 x 20") << ObjectTool::MultiLineText << mm << true << 100 << 5.0 << QSizeF(50, 20)
                                                 << kNewMultiLineValue << 0;
        QTest::newRow("multi-line, inches: 50 x 20 mm converted")
            << ObjectTool::MultiLineText << in << true << 100 << 0.5 << QSizeF(50 / 25.4, 20 / 25.4) << kNewMultiLineValue << 0;
        QTest::newRow("image: its picture's size") << ObjectTool::Image << mm << true << 0 << 5.0
                                                   << QSizeF(kDefaultPictureMm, kDefaultPictureMm) << kDefaultPictureName << 1;
        QTest::newRow("picture box with autosize") << ObjectTool::PictureBox << mm << true << 0 << 5.0
                                                   << QSizeF(kDefaultPictureMm, kDefaultPictureMm) << kDefaultPictureName << 1;
        // Without autosize a picture box takes a 2295 by 1455 twip box instead of its picture's
        // size.
        QTest::newRow("picture box without autosize") << ObjectTool::PictureBox << in << false << 0 << 0.5
                                                      << QSizeF(2295 / 1440.0, 1455 / 1440.0) << kDefaultPictureName << 1;
        QTest::newRow("barcode: template height") << ObjectTool::Barcode << mm << true << 0 << 5.0
                                                  << QSizeF(-1, 1065 * twip) << QStringLiteral("ABC") << 0;
    }
    void placingTakesTheFirstFreeElement()
    {
        QFETCH(ObjectTool, tool);
        QFETCH(ScaleMode, unit);
        QFETCH(bool, autoSize);
        QFETCH(int, index);
        QFETCH(double, corner);
        QFETCH(QSizeF, size);
        QFETCH(QString, value);
        QFETCH(int, border);
        ElementPools pools;
        NewObjectSettings settings = settingsFor(ProgramFolder::path());
        settings.autoSize = autoSize;
        const ElementRef first = placed(pools, tool, {unit, 96}, settings);
        const ElementRef second = placed(pools, tool, {unit, 96}, settings);
        QCOMPARE(first.index, index);
        // A second placement of the same tool takes the next index.
        QCOMPARE(second.index, index + 1);
        const LabelElement &e = pools.element(first);
        QVERIFY(e.visible);
        QCOMPARE(e.record.oLeft, corner);
        QCOMPARE(e.record.oTop, corner);
        if (size.width() >= 0)
            QVERIFY2(qAbs(e.record.oWidth - size.width()) < 1e-9, qPrintable(QString::number(e.record.oWidth)));
        QVERIFY2(qAbs(e.record.oHeight - size.height()) < 1e-9, qPrintable(QString::number(e.record.oHeight)));
        // Text kinds hold their words in the element's text; every other kind holds its value in
        // oValue.
        QCOMPARE(poolOf(tool) == PoolKind::Text ? e.text : e.record.oValue, value);
        QCOMPARE(e.record.oBorder, border);
        // Placed one after the other: keys 0 and 1.
        QCOMPARE(e.record.zOrder, 0.0);
        QCOMPARE(pools.element(second).record.zOrder, 1.0);
        // After two placements the next painting key to hand out is 2.
        QCOMPARE(pools.frontOrder(), 2.0);
        if (tool == ObjectTool::Barcode) {
            QVERIFY(e.barcode.has_value());
            QVERIFY(e.record.oWidth > 1); // fitted to the symbol
        }
    }

    void fullRangeRefusesAndChangesNothing_data()
    {
        QTest::addColumn<ObjectTool>("tool");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kind");
        // The pools hold 100 single-line texts, 100 multi-line texts, 50 images, 50 picture boxes
        // and 30 barcodes; one more is refused.
        QTest::newRow("101st single-line text") << ObjectTool::Text << 100 << "single-line texts";
        QTest::newRow("101st multi-line text") << ObjectTool::MultiLineText << 100 << "multi-line texts";
        QTest::newRow("51st image") << ObjectTool::Image << 50 << "images";
        QTest::newRow("51st picture box") << ObjectTool::PictureBox << 50 << "picture boxes";
        QTest::newRow("31st barcode") << ObjectTool::Barcode << 30 << "barcodes";
    }
    void fullRangeRefusesAndChangesNothing()
    {
        QFETCH(ObjectTool, tool);
        QFETCH(int, count);
        QFETCH(QString, kind);
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const NewObjectSettings settings = settingsFor(ProgramFolder::path());
        for (int i = 0; i < count; ++i)
            placed(pools, tool, scale, settings);
        const ElementRef first{poolOf(tool), rangeOf(tool).first};
        // A mark on the first element shows whether the refused placement took it over.
        pools.element(first).record.oLeft = 42;
        const Result<ElementRef> refused = takeNewElement(pools, tool, scale.unit);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.errorMessage(),
                 QStringLiteral("No more %1 can be placed: all %2 are in use. Delete one before placing another.")
                     .arg(kind)
                     .arg(count));
        // The first element was not taken over.
        QCOMPARE(pools.element(first).record.oLeft, 42.0);
        // The key to hand out and the painting order stay as they were after the last successful
        // placement.
        QCOMPARE(pools.frontOrder(), double(count));
        QCOMPARE(pools.paintingOrder().size(), count);
        // BarCode(30), the height template, is never handed out.
        QVERIFY(!pools.pool(PoolKind::BarCode).at(Pools::BarCodeTemplateIndex).visible);
    }

    void deletedElementIsTakenAgainWithWhatItHeld()
    {
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const ElementRef text = placed(pools, ObjectTool::Text, scale, settingsFor(ProgramFolder::path()));
        LabelElement &e = pools.element(text);
        e.record.oDataField = QStringLiteral("NAME");
        e.record.oBorder = 1;
        e.record.oWidth = 30;
        // deleteObject hides the element and empties its text but keeps the record, so the next
        // placement of that kind takes the same element with its data field, border and width, and
        // only the text is set to the new value.
        deleteObject(e);
        QVERIFY(!e.visible);
        QVERIFY(e.text.isEmpty());
        const ElementRef again = placed(pools, ObjectTool::Text, scale, settingsFor(ProgramFolder::path()));
        QCOMPARE(again, text);
        QCOMPARE(e.record.oDataField, QStringLiteral("NAME"));
        QCOMPARE(e.record.oBorder, 1);
        QCOMPARE(e.record.oWidth, 30.0);
        QCOMPARE(e.text, kNewTextValue);

        // A barcode loses its bars when deleted.
        const ElementRef bar = placed(pools, ObjectTool::Barcode, scale, settingsFor(ProgramFolder::path()));
        deleteObject(pools.element(bar));
        // Deleting a barcode drops its picture and its symbol.
        QVERIFY(pools.element(bar).picture.isNull());
        QVERIFY(!pools.element(bar).barcode);
    }

    void missingDefaultPictureLeavesThePlacedElementWithoutKey()
    {
        // With the default picture gone, taking an image element still works but filling it fails
        // with a file-not-found error.
        QVERIFY(QFile::remove(ProgramFolder::defaultPicture()));
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const Result<ElementRef> ref = takeNewElement(pools, ObjectTool::Image, scale.unit);
        QVERIFY(ref.ok());
        const Status filled = fillNewObject(pools, *ref, ObjectTool::Image, settingsFor(ProgramFolder::path()), scale);
        QVERIFY(!filled.ok());
        QVERIFY(filled.errorMessage().startsWith(QStringLiteral("File not found: ")));
        // The element stays visible with no file name, and no painting key has been handed out,
        // since the key stays 0.
        QVERIFY(pools.element(*ref).visible);
        QVERIFY(pools.element(*ref).record.oValue.isEmpty());
        QCOMPARE(pools.frontOrder(), 0.0);
    }

    void followAndDrop_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("corner");
        QTest::addColumn<QString>("dropped");
        // followDistance is 1 in millimetres and 0.1 in inches: 20 plus 1 gives the uncorrected
        // corner 21, and a corrected drop takes the distance back off to 20, 10.
        QTest::newRow("mm") << ScaleMode::Millimetres << false << "Type your text here" << QPointF(21, 11) << "";
        // A new object's starting text is emptied on the drop, while other text and the
        // placeholder stay.
        QTest::newRow("mm, corrected") << ScaleMode::Millimetres << true << "Type your MultiLine text here" << QPointF(20, 10)
                                       << "";
        QTest::newRow("inches, corrected") << ScaleMode::Inches << true << "hello" << QPointF(20, 10) << "hello";
        QTest::newRow("capital placeholder stays") << ScaleMode::Inches << false << kTextPlaceholder
                                                   << QPointF(20.1, 10.1) << kTextPlaceholder;
    }
    void followAndDrop()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(bool, correct);
        QFETCH(QString, text);
        QFETCH(QPointF, corner);
        QFETCH(QString, dropped);
        LabelElement e;
        e.text = text;
        followPointer(e.record, QPointF(20, 10), unit);
        QCOMPARE(e.record.oLeft, 20 + followDistance(unit));
        QCOMPARE(e.record.oTop, 10 + followDistance(unit));
        dropObject(e, correct, unit);
        QVERIFY(qAbs(e.record.oLeft - corner.x()) < 1e-12);
        QVERIFY(qAbs(e.record.oTop - corner.y()) < 1e-12);
        QCOMPARE(e.text, dropped);
    }

    void aTextLeftBlankShowsThePlaceholder()
    {
        // A text that is empty or only blanks shows the placeholder; any other text is kept with
        // its blanks.
        QCOMPARE(textAfterLeaving(QString()), kTextPlaceholder);
        QCOMPARE(textAfterLeaving(QStringLiteral("  ")), kTextPlaceholder);
        QCOMPARE(textAfterLeaving(QStringLiteral(" x ")), QStringLiteral(" x "));
    }

    void choosingAPictureCopiesItUnderItsOwnName()
    {
        QTemporaryDir outside;
        const QString source = QDir(outside.path()).filePath(QStringLiteral("logo.png"));
        QImage red(8, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // The source picture lies outside the program folder, in a temporary directory.
        QVERIFY(red.save(source));
        const QString pictures = ProgramFolder::picturesDir();
        // An older file of that name is replaced.
        QFile old(QDir(pictures).filePath(QStringLiteral("logo.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        // The copy keeps the source's file name, holds its red pixels, and leaves no .part file
        // behind.
        const Result<QString> name = copyPictureInto(source, pictures);
        QCOMPARE(name.errorMessage(), QString());
        QCOMPARE(*name, QStringLiteral("logo.png"));
        QCOMPARE(QImage(QDir(pictures).filePath(*name)).pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(!QFile::exists(QDir(pictures).filePath(QStringLiteral("logo.png.part"))));
        // Owner-only, although the source is readable by everyone.
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(copyPictureInto(source, pictures).ok());
        QCOMPARE(QFile::permissions(QDir(pictures).filePath(*name)) & 0x0077, QFile::Permissions()); // nothing for group and others

        // Choosing the copy itself leaves it intact.
        const Result<QString> again = copyPictureInto(QDir(pictures).filePath(*name), pictures);
        QVERIFY(again.ok());
        QCOMPARE(QImage(QDir(pictures).filePath(*name)).size(), QSize(8, 4));
    }

    void pictureNamesThatAreNoPlainFileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("backslashes") << "a\\..\\..\\evil.png";
        QTest::newRow("dot dot") << "sub/..";
        QTest::newRow("missing file") << "nothing-here.png";
    }
    void pictureNamesThatAreNoPlainFileNamesAreRefused()
    {
        QFETCH(QString, relative);
        QTemporaryDir outside;
        QDir(outside.path()).mkpath(QStringLiteral("sub"));
        const QString source = QDir(outside.path()).filePath(relative);
        // A file is written only for the backslash row; the missing file and the .. path get none.
        if (!relative.contains(QLatin1String("nothing")) && !relative.endsWith(QLatin1String(".."))) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QStringList before = QDir(ProgramFolder::picturesDir()).entryList(QDir::Files);
        const Result<QString> name = copyPictureInto(source, ProgramFolder::picturesDir());
        QVERIFY(!name.ok());
        // A refused name leaves the pictures folder as it was, and nothing reaches the labels
        // folder.
        QCOMPARE(QDir(ProgramFolder::picturesDir()).entryList(QDir::Files), before);
        QVERIFY(!QFile::exists(QDir(ProgramFolder::labelsDir()).filePath(QStringLiteral("evil.png"))));
    }

    void readingNumberBoxes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Geometry>("field");
        QTest::addColumn<ScaleMode>("unit");
        // Positions may be zero and sizes must be above zero; in millimetres 3276.7 is accepted
        // and 3276.8 refused, and 327.68 inches is refused too.
        QTest::addColumn<double>("value"); // -1: refused
        const ScaleMode mm = ScaleMode::Millimetres;
        QTest::newRow("plain") << "C" << "12.5" << Geometry::Top << mm << 12.5;
        QTest::newRow("blanks") << "C" << " 7 " << Geometry::Left << mm << 7.0;
        QTest::newRow("not a number") << "C" << "abc" << Geometry::Top << mm << -1.0;
        QTest::newRow("trailing letters") << "C" << "5mm" << Geometry::Width << mm << -1.0;
        QTest::newRow("empty") << "C" << "" << Geometry::Height << mm << -1.0;
        QTest::newRow("negative position") << "C" << "-1" << Geometry::Top << mm << -1.0;
        QTest::newRow("zero position") << "C" << "0" << Geometry::Left << mm << 0.0;
        QTest::newRow("zero size") << "C" << "0" << Geometry::Width << mm << -1.0;
        QTest::newRow("negative size") << "C" << "-3" << Geometry::Height << mm << -1.0;
        QTest::newRow("reach in mm") << "C" << "3276.7" << Geometry::Left << mm << 3276.7;
        QTest::newRow("beyond reach in mm") << "C" << "3276.8" << Geometry::Left << mm << -1.0;
        QTest::newRow("beyond reach in inches") << "C" << "327.68" << Geometry::Width << ScaleMode::Inches << -1.0;
        QTest::newRow("huge") << "C" << "1e308" << Geometry::Height << mm << -1.0;
        QTest::newRow("infinite") << "C" << "inf" << Geometry::Height << mm << -1.0;
        // A German user's comma is read, a point is still read in that locale, and two commas are
        // refused.
        QTest::newRow("german comma") << "de_DE" << "12,5" << Geometry::Top << mm << 12.5;
        QTest::newRow("german user, C text") << "de_DE" << "12.5" << Geometry::Top << mm << 12.5;
        QTest::newRow("two commas") << "de_DE" << "1,2,3" << Geometry::Top << mm << -1.0;
    }
    void readingNumberBoxes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(Geometry, field);
        QFETCH(ScaleMode, unit);
        QFETCH(double, value);
        // The locale set for a row stays until the next init puts back the C locale.
        QLocale::setDefault(QLocale(locale));
        const Result<double> read = readGeometry(text, field, unit);
        // A row expects a number exactly when its value is not negative.
        QCOMPARE(read.ok(), value >= 0);
        if (read.ok())
            QCOMPARE(*read, value);
    }

    void fontSizesAndCopies()
    {
        QCOMPARE(readFontSize(QStringLiteral("12")), std::optional<double>(12));
        QCOMPARE(readFontSize(QStringLiteral("8.25")), std::optional<double>(8.25));
        // A font size must be above zero and at most 1000; copies must be a whole number from 1 to
        // 9999.
        for (const char *bad : {"0", "-4", "abc", "1001", "1e300", ""})
            QVERIFY2(!readFontSize(QLatin1String(bad)), bad);
        QCOMPARE(readCopies(QStringLiteral("3")), std::optional<int>(3));
        QCOMPARE(readCopies(QStringLiteral("9999")), std::optional<int>(9999));
        for (const char *bad : {"0", "-1", "2.5", "10000", "x", "", "1e9"})
            QVERIFY2(!readCopies(QLatin1String(bad)), bad);
    }

    void scrollValues_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<ScaleMode>("unit");
        // A scroll value is tenths of a millimetre or hundredths of an inch, rounded half to even:
        // 24.46 mm gives 244.6, rounded to 245, and 0.125 inch gives 12.5, rounded to 12.
        QTest::addColumn<int>("value"); // -1: not written
        QTest::newRow("mm") << 24.46 << ScaleMode::Millimetres << 245;
        QTest::newRow("inches") << 1.234 << ScaleMode::Inches << 123;
        QTest::newRow("half to even, down") << 0.125 << ScaleMode::Inches << 12;
        QTest::newRow("half to even, up") << 0.375 << ScaleMode::Inches << 38;
        // 3276.7 mm gives 32767, the top of the range; 3276.8 mm gives 32768, which is beyond it,
        // so nothing is written.
        QTest::newRow("top of the range") << 3276.7 << ScaleMode::Millimetres << 32767;
        QTest::newRow("beyond the range") << 3276.8 << ScaleMode::Millimetres << -1;
        QTest::newRow("negative") << -0.5 << ScaleMode::Millimetres << -1;
    }
    void scrollValues()
    {
        QFETCH(double, length);
        QFETCH(ScaleMode, unit);
        QFETCH(int, value);
        QCOMPARE(scrollValue(length, unit).value_or(-1), value);
    }

    void applyPanelWritesWhatTheKindHas_data()
    {
        QTest::addColumn<ObjectTool>("tool");
        QTest::addColumn<bool>("font");
        QTest::addColumn<bool>("colours");
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("alignment");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("autoSize");
        // Each row says which groups of columns applyPanel writes for that kind; a barcode takes
        // none of them.
        QTest::newRow("text") << ObjectTool::Text << true << true << true << true << false << false;
        QTest::newRow("image") << ObjectTool::Image << false << false << true << false << true << false;
        QTest::newRow("picture box") << ObjectTool::PictureBox << true << true << true << false << false << true;
        QTest::newRow("barcode: nothing") << ObjectTool::Barcode << false << false << false << false << false << false;
    }
    void applyPanelWritesWhatTheKindHas()
    {
        QFETCH(ObjectTool, tool);
        QFETCH(bool, font);
        QFETCH(bool, colours);
        QFETCH(bool, border);
        QFETCH(bool, alignment);
        QFETCH(bool, stretch);
        QFETCH(bool, autoSize);
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const ElementRef ref = placed(pools, tool, scale, settingsFor(ProgramFolder::path()));
        LabelElement &e = pools.element(ref);
        const LabelObjectRecord before = e.record;
        const PanelValues p = distinctPanel();
        applyPanel(e, p, scale);
        const LabelObjectRecord &r = e.record;
        QCOMPARE(r.oTextFont == p.fontName, font);
        QCOMPARE(r.oTextSize == 14, font);
        QCOMPARE(r.oTextBold && r.oTextItalic, font);
        QCOMPARE(r.oBackC == p.backColour && r.oForeC == p.foreColour, colours);
        // Images and picture boxes are placed with border 1 already, so the border also counts as
        // written when it is still 1.
        QCOMPARE(r.oBorder != before.oBorder || (border && r.oBorder == 1), border);
        QCOMPARE(r.oTextAlign == 2, alignment);
        QCOMPARE(r.oStretch, stretch);
        // Only a picture box takes autosize: placed with it on, the panel's false changes it.
        QCOMPARE(r.oAutoSize != before.oAutoSize, autoSize);
        // The panel's barcode value NEW-1 does not reach a barcode through applyPanel; it keeps
        // ABC.
        if (tool == ObjectTool::Barcode)
            QCOMPARE(r.oValue, QStringLiteral("ABC"));

        // A font size that is no size leaves the size as it was.
        PanelValues bad = p;
        bad.fontSizeText = QStringLiteral("huge");
        applyPanel(e, bad, scale);
        QCOMPARE(e.record.oTextSize, r.oTextSize);
    }

    void pictureBoxWithAutosizeTakesItsPictureSize()
    {
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        NewObjectSettings s = settingsFor(ProgramFolder::path());
        // Placed without autosize and then widened to 80 mm, the box goes back to the picture's
        // 16.93 mm once the panel turns autosize on.
        s.autoSize = false;
        const ElementRef ref = placed(pools, ObjectTool::PictureBox, scale, s);
        LabelElement &e = pools.element(ref);
        e.record.oWidth = 80;
        PanelValues p = distinctPanel();
        p.autoSize = true;
        applyPanel(e, p, scale);
        QVERIFY(qAbs(e.record.oWidth - kDefaultPictureMm) < 1e-9);
    }

    void redrawingABarcode()
    {
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const ElementRef ref = placed(pools, ObjectTool::Barcode, scale, settingsFor(ProgramFolder::path()));
        LabelElement &e = pools.element(ref);
        // The width fitted to the three characters of ABC, for comparison after the redraw.
        const double narrow = e.record.oWidth;
        const Status drawn = redrawBarcode(e, distinctPanel(), scale);
        QVERIFY(drawn.ok());
        QCOMPARE(e.record.oValue, QStringLiteral("NEW-1"));
        QCOMPARE(e.record.oRotation, 0);
        // The redraw puts the panel's value into both the record and the symbol, and the symbol
        // stays upright.
        QCOMPARE(e.barcode->quarterTurns, 0);
        QCOMPARE(e.barcode->symbol.text, QStringLiteral("NEW-1"));
        QVERIFY(e.record.oWidth > narrow); // five characters instead of three
        // The text line takes the panel's font.
        QCOMPARE(e.record.oTextFont, QStringLiteral("DejaVu Serif"));
        QCOMPARE(e.record.oTextSize, 14.0);
        QCOMPARE(e.record.oHumanRead, 1);
    }

    // Turned a quarter counter-clockwise, a barcode stands on its side: a new
    // value keeps the turn and the length of its bars (the box's width), and
    // only the side along the symbol (the height) follows the longer value.
    void redrawingATurnedBarcode()
    {
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const ElementRef upright = placed(pools, ObjectTool::Barcode, scale, settingsFor(ProgramFolder::path()));
        // Later steps use the element returned by the rotation.
        const Result<ElementRef> turned = rotateSelectedObject(pools, upright, Turn::CounterClockwise, scale);
        QVERIFY(turned.ok());
        LabelElement &e = pools.element(*turned);
        QCOMPARE(e.record.oRotation, 3);
        const double bars = e.record.oWidth;
        const double along = e.record.oHeight;
        QVERIFY(redrawBarcode(e, distinctPanel(), scale).ok());
        QCOMPARE(e.record.oRotation, 3);
        QCOMPARE(e.barcode->quarterTurns, 3);
        QCOMPARE(e.record.oWidth, bars);
        QVERIFY(e.record.oHeight > along); // five characters instead of three
        // The picture is the box's size in whole pixels at the scale.
        QCOMPARE(e.picture.size(), QSize(scale.wholePixels(e.record.oWidth), scale.wholePixels(e.record.oHeight)));
        // An empty value draws nothing: the bars stay.
        const QImage shown = e.picture;
        PanelValues empty = distinctPanel();
        empty.barcodeText.clear();
        QVERIFY(redrawBarcode(e, empty, scale).ok());
        QVERIFY(e.picture == shown);
        // A value that cannot be drawn leaves the box standing on its side.
        PanelValues tooLong = distinctPanel();
        // A 4000-character value cannot be drawn: the redraw fails and leaves the box's width and
        // turn as they were.
        tooLong.barcodeText = QString(4000, QLatin1Char('A'));
        QVERIFY(!redrawBarcode(e, tooLong, scale).ok());
        QCOMPARE(e.record.oWidth, bars);
        QCOMPARE(e.record.oRotation, 3);
    }

    void selectionCopiesWhatTheKindShows_data()
    {
        QTest::addColumn<ObjectTool>("tool");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("font");
        QTest::addColumn<bool>("alignment");
        QTest::addColumn<bool>("autoSize");
        QTest::newRow("text") << ObjectTool::Text << true << true << true << true << false;
        QTest::newRow("image") << ObjectTool::Image << false << false << false << false << false;
        QTest::newRow("picture box") << ObjectTool::PictureBox << true << true << true << false << true;
        // A barcode's font and colour are those of its text line.
        QTest::newRow("barcode") << ObjectTool::Barcode << false << true << true << false << false;
        // A box shape shows no colour, font, alignment or autosize in the panel.
        QTest::newRow("shape") << ObjectTool::Box << false << false << false << false << false;
    }
    // Every kind shows its geometry, rounded to the unit's useful decimals.
    void selectionCopiesWhatTheKindShows()
    {
        QFETCH(ObjectTool, tool);
        QFETCH(bool, back);
        QFETCH(bool, fore);
        QFETCH(bool, font);
        QFETCH(bool, alignment);
        QFETCH(bool, autoSize);
        ElementPools pools;
        const ElementRef ref = placed(pools, tool, {ScaleMode::Millimetres, 96}, settingsFor(ProgramFolder::path()));
        LabelElement &e = pools.element(ref);
        e.record.oHeight = 12.3456;
        // 285 twips is about 5.027 mm, shown as 5.03.
        e.record.oWidth = 285 * 25.4 / 1440;
        e.record.oTop = 7.1;
        e.record.oLeft = -2; // off the scroll bar's range: the bar is not written
        const PanelCopy c = panelCopyOf(e, ScaleMode::Millimetres);
        QCOMPARE(c.backColour.has_value(), back);
        QCOMPARE(c.foreColour.has_value(), fore);
        QCOMPARE(c.fontName.has_value() && c.fontSizeText && c.bold && c.italic, font);
        if (tool == ObjectTool::Text) // placed with the tool it has no font of its own: the panel names the one it is drawn with
            QCOMPARE(*c.fontName, QGuiApplication::font().family());
        QCOMPARE(c.alignment.has_value(), alignment);
        QCOMPARE(c.autoSize.has_value(), autoSize);
        // In millimetres two decimals are shown: 12.3456 gives 12.35; the scroll values are 71 for
        // 7.1 and 123 for 123.456.
        QCOMPARE(c.heightText, QStringLiteral("12.35"));
        QCOMPARE(c.widthText, QStringLiteral("5.03"));
        QCOMPARE(c.topText, QStringLiteral("7.1"));
        QCOMPARE(c.leftText, QStringLiteral("-2"));
        QCOMPARE(c.scTop.value_or(-1), 71);
        QCOMPARE(c.scHeight.value_or(-1), 123);
        QVERIFY(!c.scLeft);
    }

    void geometryTextKeepsTheUnitsUsefulDecimals_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Millimetres keep two decimals and inches three, trailing zeros dropped, so 33.0000000004
        // shows as 33.
        QTest::newRow("mm: whole") << ScaleMode::Millimetres << 12.0 << "12";
        QTest::newRow("mm: tenths") << ScaleMode::Millimetres << 8.1 << "8.1";
        QTest::newRow("mm: hundredths rounded") << ScaleMode::Millimetres << 3.3549999 << "3.35";
        QTest::newRow("mm: pixel noise") << ScaleMode::Millimetres << 33.0000000004 << "33";
        QTest::newRow("inch: thousandths") << ScaleMode::Inches << 0.125 << "0.125";
        QTest::newRow("inch: rounded") << ScaleMode::Inches << 1.23456 << "1.235";
        QTest::newRow("zero") << ScaleMode::Inches << 0.0 << "0";
    }
    void geometryTextKeepsTheUnitsUsefulDecimals()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(geometryText(value, unit), text);
    }

    // A change of one control writes that value only: every other value is
    // the object's own, whatever else the panel shows.
    void oneFieldTakesOnlyThatValue_data()
    {
        QTest::addColumn<PanelField>("field");
        QTest::newRow("font size") << PanelField::FontSize;
        QTest::newRow("bold") << PanelField::Bold;
        QTest::newRow("barcode value") << PanelField::BarcodeText;
        QTest::newRow("type") << PanelField::SymbolChoice;
    }
    void oneFieldTakesOnlyThatValue()
    {
        QFETCH(PanelField, field);
        PanelValues object;
        object.fontSizeText = QStringLiteral("8");
        object.barcodeText = QStringLiteral("ABC");
        PanelValues panel;
        panel.fontSizeText = QStringLiteral("14");
        panel.bold = true;
        panel.barcodeText = QStringLiteral("OTHER");
        panel.symbolChoice.symbology = Symbology::QrCode;
        // withField starts from the object's values and takes only the named field from the panel.
        const PanelValues written = withField(object, panel, field);
        QCOMPARE(written.fontSizeText, field == PanelField::FontSize ? panel.fontSizeText : object.fontSizeText);
        // The object's bold is left false, so bold is true only when the Bold field is written.
        QCOMPARE(written.bold, field == PanelField::Bold);
        QCOMPARE(written.barcodeText, field == PanelField::BarcodeText ? panel.barcodeText : object.barcodeText);
        QCOMPARE(written.symbolChoice == panel.symbolChoice, field == PanelField::SymbolChoice);
    }

    void objectRowsAreTheVisibleElements()
    {
        ElementPools pools;
        const PixelScale scale{ScaleMode::Millimetres, 96};
        const NewObjectSettings s = settingsFor(ProgramFolder::path());
        const ElementRef text = placed(pools, ObjectTool::Text, scale, s);
        const ElementRef gone = placed(pools, ObjectTool::Text, scale, s);
        placed(pools, ObjectTool::Barcode, scale, s);
        pools.element(text).text = QStringLiteral("typed");
        deleteObject(pools.element(gone));
        // Only visible elements give rows: the deleted text is left out, and a text's row takes
        // its typed words as its value.
        const QList<LabelObjectRecord> rows = objectRows(pools, ScaleMode::Millimetres);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].oName, QStringLiteral("Text1"));
        QCOMPARE(rows[0].oIndex, 0);
        QCOMPARE(rows[0].oValue, QStringLiteral("typed"));
        QCOMPARE(rows[1].oName, QStringLiteral("BarCode"));
        QCOMPARE(rows[1].oValue, QStringLiteral("ABC"));
        // The barcode keeps key 2, the third handed out, although the text placed before it is
        // gone.
        QCOMPARE(rows[1].zOrder, 2.0);
    }

private:
    // Recreated in each init and dropped in each cleanup.
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
};

// QTEST_MAIN gives the test its own main function, which runs every slot in order.
QTEST_MAIN(ObjectEditingTest)
#include "tst_objectediting.moc"
