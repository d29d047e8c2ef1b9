#pragma once

#include "barcode/PixelScale.h"
#include "core/Result.h"
#include "label/ElementPools.h"

#include <QList>
#include <QString>

class QMimeData;

namespace tavrin {

// Objects on the system clipboard: their rows as JSON under a type of this
// program, with the label's unit, so that a paste into a label measured in
// another unit keeps their real size; the texts go along as plain text.
inline const QString kObjectsMimeType = QStringLiteral("application/x-tavrin-objects+json");

// Objects as they travel: rows in the unit of the label they came from.
struct CopiedObjects {
    QList<LabelObjectRecord> rows;
    ScaleMode unit = ScaleMode::Millimetres;
};

// The rows of those objects, bottom to top; a text's row carries the text
// it shows.
CopiedObjects copyObjects(const ElementPools &pools, const QList<ElementRef> &refs, ScaleMode unit);

QByteArray objectsToJson(const CopiedObjects &objects);
Result<CopiedObjects> objectsFromJson(const QByteArray &json);

// The clipboard's data for the objects (JSON and plain text); the caller owns it.
QMimeData *mimeDataFor(const CopiedObjects &objects);
// The objects on the clipboard; an error when it holds none.
Result<CopiedObjects> objectsIn(const QMimeData *data);

// Creates the objects in free elements of their kinds, above the objects
// there, in the label's unit. Where they would lie exactly on objects of the
// same kind already there (a paste onto the label they came from) they are
// moved right and down by a few millimetres, as often as it takes. Returns
// the new objects; those without a free element are left out.
QList<ElementRef> pasteObjects(ElementPools &pools, const CopiedObjects &objects, const PixelScale &scale,
                               const QString &picturesDir);

} // namespace tavrin
