/*
 * Moves label objects through the system clipboard as JSON. copyObjects takes a snapshot of the
 * chosen elements' rows in painting order, together with the label's unit. objectsToJson and
 * mimeDataFor encode that snapshot, and objectsIn with objectsFromJson decode it again.
 * pasteObjects converts the geometry into the target label's unit and shifts the set off any
 * identical objects already shown. It then loads the rows into free elements through LabelLoader
 * and returns the elements that became newly shown.
 */
#include "designer/ObjectClipboard.h"

#include "label/LabelLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSet>
#include <algorithm>

namespace tavrin {

namespace {

// Each paste onto the objects it came from moves this far right and down.
constexpr double kPasteOffsetMillimetres = 2.0;

// Colours are written as doubles, because a JSON number has no unsigned 32-bit type; rowFromJson
// casts them back.
QJsonObject rowToJson(const LabelObjectRecord &r)
{
    return QJsonObject{
        {QStringLiteral("zOrder"), r.zOrder},         {QStringLiteral("oName"), r.oName},
        {QStringLiteral("oIndex"), r.oIndex},         {QStringLiteral("oTop"), r.oTop},
        {QStringLiteral("oLeft"), r.oLeft},           {QStringLiteral("oValue"), r.oValue},
        {QStringLiteral("oBackC"), double(r.oBackC)}, {QStringLiteral("oForeC"), double(r.oForeC)},
        {QStringLiteral("oBorder"), r.oBorder},       {QStringLiteral("oTextFont"), r.oTextFont},
        {QStringLiteral("oTextBold"), r.oTextBold},   {QStringLiteral("oTextItalic"), r.oTextItalic},
        {QStringLiteral("oTextSize"), r.oTextSize},   {QStringLiteral("oTextAlign"), r.oTextAlign},
        {QStringLiteral("oStretch"), r.oStretch},     {QStringLiteral("oAutoSize"), r.oAutoSize},
        {QStringLiteral("oWidth"), r.oWidth},         {QStringLiteral("oHeight"), r.oHeight},
        {QStringLiteral("oHumanRead"), r.oHumanRead}, {QStringLiteral("oRotation"), r.oRotation},
        {QStringLiteral("oDataField"), r.oDataField}, {QStringLiteral("oReserved"), r.oReserved},
        {QStringLiteral("oDropEmptyLines"), r.oDropEmptyLines}, {QStringLiteral("oShape"), r.oShape},
    };
}

LabelObjectRecord rowFromJson(const QJsonObject &o)
{
    LabelObjectRecord r;
    // A missing or non-numeric key gives the fallback. For colours and text size the fallback is
    // the default of a fresh record, so a partial row keeps those defaults.
    const auto number = [&o](const char *key, double fallback) { return o.value(QLatin1String(key)).toDouble(fallback); };
    const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    const auto flag = [&o](const char *key) { return o.value(QLatin1String(key)).toBool(); };
    r.zOrder = number("zOrder", 0);
    r.oName = text("oName");
    r.oIndex = int(number("oIndex", 0));
    r.oTop = number("oTop", 0);
    r.oLeft = number("oLeft", 0);
    r.oValue = text("oValue");
    r.oBackC = quint32(number("oBackC", r.oBackC));
    r.oForeC = quint32(number("oForeC", r.oForeC));
    r.oBorder = int(number("oBorder", 0));
    r.oTextFont = text("oTextFont");
    r.oTextBold = flag("oTextBold");
    r.oTextItalic = flag("oTextItalic");
    r.oTextSize = number("oTextSize", r.oTextSize);
    r.oTextAlign = int(number("oTextAlign", 0));
    r.oStretch = flag("oStretch");
    r.oAutoSize = flag("oAutoSize");
    r.oWidth = number("oWidth", 0);
    r.oHeight = number("oHeight", 0);
    r.oHumanRead = int(number("oHumanRead", 0));
    r.oRotation = int(number("oRotation", 0));
    r.oDataField = text("oDataField");
    r.oReserved = text("oReserved");
    r.oDropEmptyLines = flag("oDropEmptyLines");
    r.oShape = text("oShape");
    return r;
}

void convertGeometry(LabelObjectRecord &r, ScaleMode from, ScaleMode to)
{
    // Only position and size change unit; text size and every other field pass through unchanged.
    for (double *measure : {&r.oTop, &r.oLeft, &r.oWidth, &r.oHeight})
        *measure = convertUnits(*measure, from, to);
}

bool liesOn(const LabelObjectRecord &a, const LabelObjectRecord &b)
{
    constexpr double kSame = 1e-6;
    // Two objects coincide when they are of the same kind and their top-left corners agree within
    // a millionth of the unit; sizes are not compared.
    return a.oName == b.oName && qAbs(a.oLeft - b.oLeft) < kSame && qAbs(a.oTop - b.oTop) < kSame;
}

bool anyLiesOnThose(const QList<LabelObjectRecord> &rows, const QList<LabelObjectRecord> &there)
{
    return std::any_of(rows.begin(), rows.end(), [&there](const LabelObjectRecord &row) {
        return std::any_of(there.begin(), there.end(), [&row](const LabelObjectRecord &t) { return liesOn(row, t); });
    });
}

QList<LabelObjectRecord> visibleRows(const ElementPools &pools)
{
    QList<LabelObjectRecord> rows;
    // The rows of every element in painting order stand for the objects already on the label.
    for (const ElementRef &ref : pools.paintingOrder())
        rows.append(pools.element(ref).record);
    return rows;
}

} // namespace

CopiedObjects copyObjects(const ElementPools &pools, const QList<ElementRef> &refs, ScaleMode unit)
{
    CopiedObjects copied{{}, unit};
    // Walking the painting order rather than refs keeps the rows bottom to top, whatever order the
    // selection was made in.
    for (const ElementRef &ref : pools.paintingOrder()) {
        if (!refs.contains(ref))
            continue;
        const LabelElement &e = pools.element(ref);
        LabelObjectRecord row = e.record;
        // Emptying nullFields means the copy carries no field marked as null.
        row.nullFields.clear();
        if (ref.kind == PoolKind::Text)
            row.oValue = e.text;
        copied.rows.append(row);
    }
    return copied;
}

QByteArray objectsToJson(const CopiedObjects &objects)
{
    QJsonArray rows;
    for (const LabelObjectRecord &r : objects.rows)
        rows.append(rowToJson(r));
    const QJsonObject all{{QStringLiteral("unit"), int(scaleModeCode(objects.unit))}, {QStringLiteral("objects"), rows}};
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

Result<CopiedObjects> objectsFromJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document that is not an object with an array under "objects" is refused. Entries in the
    // array that are not objects are skipped without an error.
    if (!document.isObject() || !document.object().value(QStringLiteral("objects")).isArray())
        return makeError(QStringLiteral("The clipboard holds no label objects."));
    const QJsonObject all = document.object();
    CopiedObjects objects{{}, scaleModeFromCode(all.value(QStringLiteral("unit")).toInt())};
    for (const QJsonValue &row : all.value(QStringLiteral("objects")).toArray()) {
        if (row.isObject())
            objects.rows.append(rowFromJson(row.toObject()));
    }
    return objects;
}

QMimeData *mimeDataFor(const CopiedObjects &objects)
{
    auto *data = new QMimeData;
    data->setData(kObjectsMimeType, objectsToJson(objects));
    QStringList texts;
    for (const LabelObjectRecord &r : objects.rows) {
        // Only texts go into the plain-text form, one per line, so other programs can paste the
        // words.
        if (r.oName == Pools::TextName)
            texts << r.oValue;
    }
    data->setText(texts.join(QLatin1Char('\n')));
    return data;
}

Result<CopiedObjects> objectsIn(const QMimeData *data)
{
    if (!data || !data->hasFormat(kObjectsMimeType))
        return makeError(QStringLiteral("The clipboard holds no label objects."));
    return objectsFromJson(data->data(kObjectsMimeType));
}

QList<ElementRef> pasteObjects(ElementPools &pools, const CopiedObjects &objects, const PixelScale &scale,
                               const QString &picturesDir)
{
    QList<LabelObjectRecord> rows = objects.rows;
    for (LabelObjectRecord &r : rows)
        convertGeometry(r, objects.unit, scale.unit);
    const QList<LabelObjectRecord> there = visibleRows(pools);
    const double offset = convertUnits(kPasteOffsetMillimetres, ScaleMode::Millimetres, scale.unit);
    // The whole set moves together by 2 mm each round until no row lies on an existing object. For
    // example, a first paste onto the source label lands 2 mm off and a second paste lands 4 mm
    // off.
    while (anyLiesOnThose(rows, there)) {
        for (LabelObjectRecord &r : rows) {
            r.oLeft += offset;
            r.oTop += offset;
        }
    }
    const QList<ElementRef> before = pools.paintingOrder();
    LabelLoader loader(pools, scale, picturesDir);
    loader.setRowsFromLabelCorner(true);
    loader.load(rows, LabelLoader::Values::Stored);
    QList<ElementRef> pasted;
    // New objects are found by comparing the painting order before and after loading. A row for
    // which no element was free adds nothing to the list.
    for (const ElementRef &ref : pools.paintingOrder()) {
        if (!before.contains(ref))
            pasted.append(ref);
    }
    return pasted;
}

} // namespace tavrin
