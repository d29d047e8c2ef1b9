/*
 * Turns a label's object rows into visible elements taken from the shared ElementPools. load()
 * dispatches each row by its kind name to a create function. Each create function takes a free
 * element in the kind's index range, copies the row's common attributes, brings the element to the
 * front and fills in its content. In Bound mode a bound object's value comes from the record
 * lookup. Rotation is made by moving the drawn content through further free elements, one per
 * clockwise turn. Problems are collected in m_skipped and m_unplaced instead of stopping the load.
 */
#include "label/LabelLoader.h"

#include "barcode/SymbolEncoder.h"
#include "label/BarCode39.h"
#include "label/ElementRotation.h"
#include "label/FieldTemplate.h"
#include "label/ObjectPlacement.h"
#include "label/PictureFile.h"
#include "label/ShapeStyle.h"
#include "label/StoredPosition.h"
#include "core/Log.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {
// The stored picture name that means "no picture".
const QString kNothing = QStringLiteral("Nothing");

// A barcode without a value, named by its column when it is bound to one.
QString noValueMessage(const LabelObjectRecord &row, const SymbolChoice &choice)
{
    const QString type = symbologyName(choice.symbology);
    const QString what = row.oDataField.isEmpty()
                           ? QStringLiteral("the %1 barcode").arg(type)
                           : QStringLiteral("the %1 barcode of column \"%2\"").arg(type, row.oDataField);
    return QStringLiteral("%1 has no value (a barcode marked \"may be empty\" would be left out)").arg(what);
}
} // namespace

// Wraps a pictures folder into a PictureSource. The lambda owns its copy of the folder path.
LabelLoader::LabelLoader(ElementPools &pools, PixelScale scale, QString picturesDir)
    : LabelLoader(pools, scale, [dir = std::move(picturesDir)](const QString &name) { return loadPicture(dir, name); })
{
}

LabelLoader::LabelLoader(ElementPools &pools, PixelScale scale, PictureSource pictures)
    : m_pools(pools), m_scale(scale), m_pictures(std::move(pictures))
{
}

// An unplaced object is also a skipped one, so m_skipped holds every problem, while m_unplaced
// holds only those from recognised kinds.
void LabelLoader::reportUnplaced(const QString &reason)
{
    m_skipped << reason;
    m_unplaced << reason;
}

// Rejects names with a path separator, ".", "..", a NUL or nothing at all, so the joined path
// always names a file directly inside the pictures folder.
bool LabelLoader::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

// A missing file yields a null image without a log line. A file that cannot be read is logged and
// also yields a null image.
QImage LabelLoader::loadPicture(const QString &picturesDir, const QString &fileName)
{
    if (fileName == kNothing || !isPlainFileName(fileName))
        return {};
    const QString path = QDir(picturesDir).filePath(fileName);
    if (!QFileInfo::exists(path))
        return {};
    const Result<QImage> image = PictureFile::read(path);
    if (!image.ok()) {
        logLine(QStringLiteral("Picture \"%1\" not shown: %2").arg(fileName, image.errorMessage()));
        return {};
    }
    return image->convertToFormat(QImage::Format_ARGB32);
}

// The mode and the record pointer apply to every row of this call, so the lookup must stay valid
// until load returns.
void LabelLoader::load(const QList<LabelObjectRecord> &rows, Values values, const BoundLookup *record)
{
    m_values = values;
    m_record = record;
    for (const LabelObjectRecord &row : rows) {
        // An unrecognised name maps to PoolKind(-1) and falls through to default, so it takes no
        // element.
        switch (Pools::kindFromName(row.oName).value_or(PoolKind(-1))) {
        case PoolKind::Text: createText(row); break;
        case PoolKind::Image: createImage(row); break;
        case PoolKind::Picture: createPicture(row); break;
        case PoolKind::BarCode: createBarcode(row); break;
        case PoolKind::Shape: createShape(row); break;
        default: m_skipped << QStringLiteral("unknown object kind \"%1\"").arg(row.oName); break;
        }
    }
}

// A stored value serves unbound objects and Stored mode. A bound object without a usable record
// has no value at all (nullopt), which differs from an empty one.
std::optional<QString> LabelLoader::objectValue(const LabelObjectRecord &row) const
{
    if (m_values == Values::Stored || row.oDataField.isEmpty())
        return row.oValue;
    if (!m_record || !*m_record)
        return std::nullopt;
    return (*m_record)(row.oDataField);
}

// The placement check runs before an element is taken, so an object that cannot be placed uses no
// element. Content left from the element's previous use is cleared.
std::optional<ElementRef> LabelLoader::take(PoolKind kind, PoolRange range, const LabelObjectRecord &row)
{
    if (const QString problem = placementProblem(row, m_scale.unit); !problem.isEmpty()) {
        reportUnplaced(QStringLiteral("the %1 object with key %2: %3").arg(Pools::name(kind)).arg(row.zOrder).arg(problem));
        return std::nullopt;
    }
    const std::optional<int> index = m_pools.pool(kind).findFreeIndex(range);
    if (!index) {
        reportUnplaced(QStringLiteral("no free %1 element for the object with key %2").arg(Pools::name(kind)).arg(row.zOrder));
        return std::nullopt;
    }
    const ElementRef ref{kind, *index};
    LabelElement &e = m_pools.element(ref);
    e.visible = true;
    e.text.clear();
    e.picture = QImage();
    e.barcode.reset();
    e.symbol.reset();
    m_current = ref;
    return ref;
}

// The attributes every kind takes from its row; bound field and stacking key too.
void LabelLoader::copyCommon(LabelElement &e, const LabelObjectRecord &row)
{
    // The element keeps its own pool index and name; only the row's other attributes replace the
    // record.
    const int index = e.record.oIndex;
    const QString name = e.record.oName;
    // Rows are converted to label-corner positions unless they already use them. storedCorner
    // keeps the original corner for the converted case.
    e.record = m_rowsFromLabelCorner ? row : atLabelCorner(row, m_scale.unit);
    e.storedCorner = m_rowsFromLabelCorner ? std::nullopt : std::optional(QPointF(row.oLeft, row.oTop));
    e.record.oIndex = index;
    e.record.oName = name;
    e.record.nullFields.clear();
    e.record.oWidth = std::max(0.0, row.oWidth);
    e.record.oHeight = std::max(0.0, row.oHeight);
    // Brings any rotation into 0 to 3 quarter turns: -1 gives 3, and 5 gives 1.
    e.record.oRotation = ((row.oRotation % 4) + 4) % 4;
    // A text size outside 0 to 1000 (exclusive of 0) falls back to 8.25.
    e.record.oTextSize = row.oTextSize > 0 && row.oTextSize <= 1000 ? row.oTextSize : 8.25;
}

QImage LabelLoader::pictureFor(const LabelObjectRecord &row) const
{
    const std::optional<QString> value = objectValue(row);
    return value ? m_pictures(*value) : QImage();
}

void LabelLoader::createText(const LabelObjectRecord &row)
{
    // The stored index chooses the pool range: below the first multi-line index means a
    // single-line text.
    const PoolRange range = row.oIndex < Pools::MultiLineText.first ? Pools::SingleLineText : Pools::MultiLineText;
    const std::optional<ElementRef> ref = take(PoolKind::Text, range, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    m_pools.bringToFront(*ref);
    // When the template cannot be expanded, the element stays visible with empty text and the
    // problem is reported.
    if (const Result<QString> text = textValue(row))
        e.text = *text;
    else
        reportUnplaced(QStringLiteral("the text \"%1\": %2").arg(row.oValue.left(40), text.errorMessage()));
}

// A text bound to one field shows that field; an unbound text printed with a
// record has its ${column} fields filled from the record.
Result<QString> LabelLoader::textValue(const LabelObjectRecord &row) const
{
    // Template fields are filled only when printing with a usable record; otherwise an unbound
    // text shows its stored value as written.
    const bool withRecord = m_values == Values::Bound && m_record && *m_record;
    if (!withRecord || !row.oDataField.isEmpty())
        return objectValue(row).value_or(QString());
    const FieldTemplate text(row.oValue);
    if (!text.hasFields())
        return row.oValue;
    return text.expand(*m_record, row.oDropEmptyLines);
}

void LabelLoader::createImage(const LabelObjectRecord &row)
{
    const std::optional<ElementRef> ref = take(PoolKind::Image, Pools::Images, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    // An image's rotation is forced to 0, so the turn step below is never applied to images.
    e.record.oRotation = 0; // images are never turned
    e.picture = pictureFor(row);
    m_pools.bringToFront(*ref);
}

void LabelLoader::createPicture(const LabelObjectRecord &row)
{
    std::optional<ElementRef> ref = take(PoolKind::Picture, Pools::Pictures, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    e.picture = pictureFor(row);
    // Auto-size replaces the stored box with the picture's pixel size converted to label units.
    if (e.record.oAutoSize && !e.picture.isNull()) {
        e.record.oWidth = m_scale.toUnits(e.picture.width());
        e.record.oHeight = m_scale.toUnits(e.picture.height());
    }
    m_pools.bringToFront(*ref);
    turn(*ref, Pools::Pictures, e.record.oRotation, true);
}

void LabelLoader::createBarcode(const LabelObjectRecord &row)
{
    // An unreadable type description reports the problem before any element is taken.
    const Result<SymbolChoice> choice = SymbolChoice::fromText(row.oReserved);
    if (!choice) {
        reportUnplaced(choice.errorMessage());
        return;
    }
    // Any choice other than the legacy one goes through encodeSymbol; only the legacy choice is
    // drawn here as Code 39.
    if (*choice != SymbolChoice::storedBeforeTypes()) {
        createSymbol(row, *choice);
        return;
    }
    std::optional<ElementRef> ref = take(PoolKind::BarCode, Pools::BarCodes, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    m_lastBarcode = std::make_pair(row.oValue, row.oHumanRead != 0);
    m_pools.bringToFront(*ref);
    // The stored size of a turned barcode is the turned one: draw it upright first.
    if (e.record.oRotation % 2 == 1)
        std::swap(e.record.oWidth, e.record.oHeight);
    const std::optional<QString> value = objectValue(row);
    // With no value (bound but no record), no bars are drawn, yet the element is still taken and
    // turned.
    if (value) {
        const Code39TextLine line{row.oTextFont, e.record.oTextSize, row.oTextBold, row.oTextItalic, row.oForeC};
        if (Status drawn = DrawBarcode39(*value, e, line, row.oHumanRead != 0, m_scale, m_barcodeBitmap); !drawn.ok())
            reportUnplaced(drawn.errorMessage());
    }
    turn(*ref, Pools::BarCodes, e.record.oRotation, false);
}

// A shape draws nothing but its form: it has no value, and its turn is its
// form (a line across or down).
void LabelLoader::createShape(const LabelObjectRecord &row)
{
    // The style is validated before taking an element, so an invalid shape uses none.
    if (const Result<ShapeStyle> style = ShapeStyle::fromText(row.oShape); !style) {
        reportUnplaced(style.errorMessage());
        return;
    }
    const std::optional<ElementRef> ref = take(PoolKind::Shape, Pools::Shapes, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    e.record.oRotation = 0;
    m_pools.bringToFront(*ref);
}

// A barcode of a chosen type keeps its stored box (the turned one when it is
// turned) and is encoded here, so that a value the type cannot encode is
// known before anything prints.
void LabelLoader::createSymbol(const LabelObjectRecord &row, const SymbolChoice &choice)
{
    const std::optional<ElementRef> ref = take(PoolKind::BarCode, Pools::BarCodes, row);
    if (!ref)
        return;
    LabelElement &e = m_pools.element(*ref);
    copyCommon(e, row);
    m_lastBarcode = std::make_pair(row.oValue, row.oHumanRead != 0);
    m_pools.bringToFront(*ref);
    e.text = objectValue(row).value_or(QString());
    // The empty value is reported only when values are required and the choice neither allows
    // empty nor skips unencodable values.
    if (e.text.isEmpty()) {
        // No value: a box without bars, which is only printed when allowed.
        if (m_barcodesNeedValues && !choice.mayBeEmpty && !choice.skipUnencodable)
            reportUnplaced(noValueMessage(row, choice));
        return;
    }
    Result<EncodedSymbol> encoded = encodeSymbol(choice, e.text);
    if (!encoded) {
        reportUnplaced(QStringLiteral("the value \"%1\" cannot be a %2: %3")
                           .arg(e.text.left(40), symbologyName(choice.symbology), encoded.errorMessage()));
        return;
    }
    e.symbol = std::move(*encoded);
}

// Turns the current object clockwise `turns` times; every turn moves it to a
// newly taken element and frees the previous one.
void LabelLoader::turn(ElementRef &object, PoolRange range, int turns, bool pictureBox)
{
    // Each iteration copies the element into a newly taken free one, rotates it once and hides the
    // source. Three turns therefore need three free elements beyond the first.
    const int rotation = m_pools.element(object).record.oRotation;
    for (int i = 0; i < turns; ++i) {
        const std::optional<int> free = m_pools.pool(object.kind).findFreeIndex(range);
        if (!free) {
            reportUnplaced(QStringLiteral("no free %1 element to turn into").arg(Pools::name(object.kind)));
            return;
        }
        const ElementRef target{object.kind, *free};
        LabelElement &from = m_pools.element(object);
        LabelElement &to = m_pools.element(target);
        // The target keeps its own pool index after the whole element is copied over it.
        const int index = to.record.oIndex;
        to = from;
        to.record.oIndex = index;
        to.picture = QImage();
        // The border is zeroed for the rotation and restored afterwards from the source.
        if (pictureBox)
            to.record.oBorder = 0;
        if (Status turned = RotatePictureCW(from, to, m_scale); !turned.ok()) {
            // A failed rotation hides the target. object still names the last good element, so the
            // turns done so far remain.
            to.visible = false;
            reportUnplaced(turned.errorMessage());
            return;
        }
        if (pictureBox) {
            to.record.oBorder = from.record.oBorder;
            to.record.oAutoSize = from.record.oAutoSize;
        }
        from.picture = QImage();
        from.visible = false;
        from.record.oRotation = 0;
        from.record.oValue.clear();
        object = target;
        m_current = target;
    }
    // The final element records the row's original rotation, whatever the rotation steps left in
    // it.
    m_pools.element(object).record.oRotation = rotation;
}

} // namespace tavrin
