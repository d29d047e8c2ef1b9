/*
 * Creates, places, styles and removes designer objects held in the element pools. A new object
 * takes two steps. First takeNewElement claims a free element of the tool's kind, sizes it on
 * first use, places it and shows it. Then fillNewObject sets its content and size for the tool and
 * brings it to the front. followPointer and dropObject move an object with the pointer while it is
 * being placed. The picture helpers fit elements to their pictures and copy picture files into the
 * pictures folder.
 */
#include "designer/ObjectEditing.h"

#include "core/OwnerOnly.h"
#include "designer/BarcodeObject.h"
#include "label/LabelLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

struct ToolInfo {
    PoolKind kind;
    PoolRange range;
    const char *name;     // in messages
    QSizeF initialTwips;  // an element's size before its first use
    int initialBorder;
};

const ToolInfo &info(ObjectTool tool)
{
    // The table is indexed by int(tool) without a bounds check, so its rows must follow the order
    // of ObjectTool's enumerators.
    static const ToolInfo tools[] = {
        {PoolKind::Text, Pools::SingleLineText, "single-line texts", {2655, 285}, 0},
        {PoolKind::Text, Pools::MultiLineText, "multi-line texts", {2655, 1485}, 0},
        {PoolKind::Image, Pools::Images, "images", {2295, 1455}, 1},
        {PoolKind::Picture, Pools::Pictures, "picture boxes", {2295, 1455}, 1},
        {PoolKind::BarCode, Pools::BarCodes, "barcodes", {3465, 1065}, 0},
        {PoolKind::Shape, Pools::Shapes, "shapes", {1701, 1134}, 0},
        {PoolKind::Shape, Pools::Shapes, "shapes", {1701, 1134}, 0},
        {PoolKind::Shape, Pools::Shapes, "shapes", {1701, 113}, 0},
    };
    return tools[int(tool)];
}

// The twips are turned into inches through kTwipsPerInch, and fromInches then converts those
// inches into the requested unit.
double fromTwips(double twips, ScaleMode unit) { return fromInches(twips / kTwipsPerInch, unit); }

// A new multi-line text: 50 x 20 mm, in the surface's unit.
constexpr double kMultiLineWidthMm = 50;
constexpr double kMultiLineHeightMm = 20;

// A record with zero width and height has never been used. deleteObject keeps the record, so a
// reused element keeps its last size.
bool neverSized(const LabelObjectRecord &r) { return r.oWidth == 0 && r.oHeight == 0; }

// A new shape's box, in millimetres: the long side and the short side of a
// line's box across or down.
constexpr double kShapeWidthMm = 30;
constexpr double kShapeHeightMm = 20;
constexpr double kLineBoxMm = 2;

QSizeF newShapeSizeMm(ObjectTool tool, ShapeStyle::Direction direction)
{
    if (tool != ObjectTool::Line || direction == ShapeStyle::Direction::DiagonalDown
        || direction == ShapeStyle::Direction::DiagonalUp)
        return {kShapeWidthMm, kShapeHeightMm};
    const QSizeF across(kShapeWidthMm, kLineBoxMm);
    return direction == ShapeStyle::Direction::Vertical ? across.transposed() : across;
}

ShapeStyle::Form formOf(ObjectTool tool)
{
    switch (tool) {
    case ObjectTool::Ellipse: return ShapeStyle::Form::Ellipse;
    case ObjectTool::Line: return ShapeStyle::Form::Line;
    default: return ShapeStyle::Form::Box;
    }
}

} // namespace

PoolKind poolOf(ObjectTool tool) { return info(tool).kind; }
PoolRange rangeOf(ObjectTool tool) { return info(tool).range; }

// Inches give 0.5 and any other unit gives 5; the follow distance and the placing step are chosen
// the same way.
double placementOffset(ScaleMode unit) { return unit == ScaleMode::Inches ? 0.5 : 5.0; }
double followDistance(ScaleMode unit) { return unit == ScaleMode::Inches ? 0.1 : 1.0; }
double placingStep(ScaleMode unit) { return unit == ScaleMode::Inches ? 0.05 : 1.0; }

Result<ElementRef> takeNewElement(ElementPools &pools, ObjectTool tool, ScaleMode unit)
{
    const ToolInfo &t = info(tool);
    const std::optional<int> index = pools.pool(t.kind).findFreeIndex(t.range);
    if (!index)
        return Error{QStringLiteral("No more %1 can be placed: all %2 are in use. Delete one before placing another.")
                         .arg(QLatin1String(t.name))
                         .arg(t.range.last - t.range.first + 1)};
    const ElementRef ref{t.kind, *index};
    LabelObjectRecord &r = pools.element(ref).record;
    // The table's size and border apply only on an element's first use.
    if (neverSized(r)) {
        r.oWidth = fromTwips(t.initialTwips.width(), unit);
        r.oHeight = fromTwips(t.initialTwips.height(), unit);
        r.oBorder = t.initialBorder;
    }
    if (tool == ObjectTool::Barcode) {
        // Every new barcode is as high as the template element BarCode(30).
        r.oHeight = fromTwips(info(ObjectTool::Barcode).initialTwips.height(), unit);
        r.oWidth = 1;
    }
    // Every new object starts at the same offset from the label's corner, whatever position a
    // reused element had.
    r.oLeft = placementOffset(unit);
    r.oTop = placementOffset(unit);
    pools.element(ref).visible = true;
    return ref;
}

Status fillNewObject(ElementPools &pools, ElementRef ref, ObjectTool tool, const NewObjectSettings &settings,
                     const PixelScale &scale)
{
    LabelElement &e = pools.element(ref);
    switch (tool) {
    case ObjectTool::Text:
        e.text = kNewTextValue;
        break;
    case ObjectTool::MultiLineText:
        // Multi-line texts always get 50 x 20 mm here, which overrides the size set by
        // takeNewElement.
        e.record.oHeight = convertUnits(kMultiLineHeightMm, ScaleMode::Millimetres, scale.unit);
        e.record.oWidth = convertUnits(kMultiLineWidthMm, ScaleMode::Millimetres, scale.unit);
        e.text = kNewMultiLineValue;
        break;
    case ObjectTool::Image:
    case ObjectTool::PictureBox: {
        const QImage picture = LabelLoader::loadPicture(settings.programFolder, kDefaultPictureName);
        // A missing default picture ends the call with an error naming the full path, before the
        // element is brought to the front.
        if (picture.isNull())
            return Error{QStringLiteral("File not found: %1")
                             .arg(QDir::toNativeSeparators(QDir(settings.programFolder).filePath(kDefaultPictureName)))};
        if (tool == ObjectTool::PictureBox)
            e.record.oAutoSize = settings.autoSize;
        givePicture(e, picture, kDefaultPictureName, scale);
        break;
    }
    case ObjectTool::Barcode:
        break;
    case ObjectTool::Box:
    case ObjectTool::Ellipse:
    case ObjectTool::Line: {
        ShapeSettings shape = settings.shape;
        shape.style.form = formOf(tool);
        giveShapeLook(e.record, shape);
        // A line drawn across gets a 30 x 2 mm box, and a vertical line gets the same box
        // transposed to 2 x 30. Other shapes and diagonal lines get 30 x 20 mm.
        const QSizeF size = newShapeSizeMm(tool, shape.style.direction);
        e.record.oWidth = convertUnits(size.width(), ScaleMode::Millimetres, scale.unit);
        e.record.oHeight = convertUnits(size.height(), ScaleMode::Millimetres, scale.unit);
        break;
    }
    }
    // The element is brought to the front before the barcode is drawn, so it is on top even when
    // drawing fails.
    pools.bringToFront(ref);
    if (tool != ObjectTool::Barcode)
        return {};
    return drawBarcodeObject(e, settings.choice, settings.barcodeText, settings.line, settings.humanReadable, scale);
}

void giveShapeLook(LabelObjectRecord &record, const ShapeSettings &settings)
{
    record.oShape = settings.style.toText();
    record.oForeC = settings.lineColour;
    record.oBackC = settings.fillColour;
}

ShapeSettings shapeLookOf(const LabelObjectRecord &record)
{
    ShapeSettings look;
    // A shape text that fails to parse leaves the default style, but the colours still come from
    // the record.
    if (const Result<ShapeStyle> style = ShapeStyle::fromText(record.oShape))
        look.style = *style;
    look.lineColour = record.oForeC;
    look.fillColour = record.oBackC;
    return look;
}

void deleteObject(LabelElement &element)
{
    // Only barcodes drop their drawn picture and symbol data. Other elements keep their picture
    // and record, and a later takeNewElement reuses them.
    if (element.record.oName == Pools::BarCodeName) {
        element.picture = QImage();
        element.barcode.reset();
        element.symbol.reset();
    }
    element.text.clear();
    element.visible = false;
}

void followPointer(LabelObjectRecord &record, QPointF pointer, ScaleMode unit)
{
    // The object sits a little right of and below the pointer. dropObject with correct set takes
    // the same distance back, so in millimetres a pointer at (10, 10) gives (11, 11), and the drop
    // returns the object to (10, 10).
    record.oLeft = pointer.x() + followDistance(unit);
    record.oTop = pointer.y() + followDistance(unit);
}

void dropObject(LabelElement &element, bool correct, ScaleMode unit)
{
    if (correct) {
        element.record.oLeft -= followDistance(unit);
        element.record.oTop -= followDistance(unit);
    }
    // Starter texts beginning with "Type your" are emptied when the object is dropped.
    if (element.text.startsWith(QLatin1String("Type your")))
        element.text.clear();
}

void fitToPicture(LabelElement &element, const PixelScale &scale)
{
    const LabelObjectRecord &r = element.record;
    // Only unstretched images and auto-sized picture boxes take the picture's pixel size,
    // converted into the unit by the scale.
    const bool fits = (r.oName == Pools::ImageName && !r.oStretch) || (r.oName == Pools::PictureName && r.oAutoSize);
    if (!fits || element.picture.isNull())
        return;
    element.record.oWidth = scale.toUnits(element.picture.width());
    element.record.oHeight = scale.toUnits(element.picture.height());
}

void givePicture(LabelElement &element, const QImage &picture, const QString &storedValue, const PixelScale &scale)
{
    // A null picture keeps the element's old picture, but the stored value changes anyway.
    if (!picture.isNull()) {
        element.picture = picture;
        fitToPicture(element, scale);
    }
    element.record.oValue = storedValue;
}

Result<QString> copyPictureInto(const QString &sourcePath, const QString &picturesDir)
{
    const QFileInfo source(sourcePath);
    const QString name = source.fileName();
    if (!LabelLoader::isPlainFileName(name))
        return Error{QStringLiteral("\"%1\" is not a plain file name: a picture must be named without folders or \"..\".")
                         .arg(name)};
    if (!source.isFile())
        return Error{QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(sourcePath))};
    const QDir dir(picturesDir);
    if (!dir.mkpath(QStringLiteral(".")))
        return Error{QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(picturesDir))};
    const QString target = dir.filePath(name);
    // The source exists, so its canonical path is non-empty, and a target that does not exist
    // cannot match it.
    if (source.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return name; // chosen from the pictures folder itself
    // Copy beside the target first, so a failed copy leaves the old file.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // A copy takes its source's permissions: pictures of the program folder
    // are owner-only, whatever the file they came from.
    if (!QFile::copy(sourcePath, part) || !QFile::setPermissions(part, kOwnerOnly)) {
        QFile::remove(part);
        return Error{QStringLiteral("Cannot copy %1 into %2")
                         .arg(QDir::toNativeSeparators(sourcePath), QDir::toNativeSeparators(picturesDir))};
    }
    // QFile::rename does not overwrite an existing file, so the old picture is removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return Error{QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target))};
    }
    return name;
}

// Text that is empty or only whitespace becomes the placeholder; any other text is kept untrimmed.
QString textAfterLeaving(const QString &text) { return text.trimmed().isEmpty() ? kTextPlaceholder : text; }

} // namespace tavrin
