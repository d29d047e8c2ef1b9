#pragma once

#include "label/ElementPools.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace tavrin {

class SurfaceGeometry;

// What the design surface draws over barcodes a reader may fail on: a red
// dashed outline around a quiet zone that runs past the label's edge or under
// another object, and a red cross over a barcode whose value its type cannot
// encode, with the reason as the barcode's tool tip. Never printed: printing
// paints the label, not the surface.
class QuietZoneMarks {
public:
    // Checks every barcode of the pools again, for the surface's geometry.
    void refresh(const ElementPools &pools, const SurfaceGeometry &geometry);
    void paint(QPainter &painter) const;
    // Why a barcode is marked; empty for one that is not.
    QString reasonFor(ElementRef ref) const;

private:
    struct Mark {
        QRectF area; // in surface pixels
        bool cross = false;
    };

    QList<Mark> m_marks;
    QHash<int, QString> m_reasons; // by barcode element index
};

} // namespace tavrin
