#pragma once

#include "barcode/Code39Drawing.h"
#include "barcode/EncodedSymbol.h"
#include "label/LabelRecord.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <optional>

namespace tavrin {

// One element of a pool on the design surface. An element is an object of the
// label exactly while it is visible; hiding it frees it.
struct LabelElement {
    bool visible = false;
    // Geometry, colours, font, value, binding and rotation as they are saved,
    // except that Top and Left count from the label's corner (StoredPosition.h).
    // record.zOrder is the element's stacking key.
    LabelObjectRecord record;
    // The stored Left and Top of the row the element was read from, written
    // back bit for bit while the object stays where it was read.
    std::optional<QPointF> storedCorner;
    // What the element shows: the text of a text box or the value a barcode
    // encodes. It differs from record.oValue when a bound value is printed.
    QString text;
    // The picture shown (image, picture box) or the drawn barcode bitmap.
    QImage picture;
    // For a barcode: what its picture shows, so that it can be painted again
    // at a printer's resolution.
    std::optional<Code39Drawing> barcode;
    // For a barcode of a type chosen in oReserved (anything but a Code 39 as
    // labels always stored it): the encoded symbol, painted at any device's
    // own resolution and turned by oRotation.
    std::optional<EncodedSymbol> symbol;
};

// The kinds of element pools and their ranges.
enum class PoolKind { Text, Image, Picture, BarCode, Shape };
// Every kind, in the order of the pools.
inline constexpr PoolKind kPoolKinds[] = {PoolKind::Text, PoolKind::Image, PoolKind::Picture, PoolKind::BarCode,
                                          PoolKind::Shape};

struct PoolRange {
    int first;
    int last;
};

namespace Pools {
inline const QString TextName = QStringLiteral("Text1");
inline const QString ImageName = QStringLiteral("Image1");
inline const QString PictureName = QStringLiteral("Picture1");
inline const QString BarCodeName = QStringLiteral("BarCode");
// Boxes, ellipses and lines (ShapeStyle); labels stored before them hold none.
inline const QString ShapeName = QStringLiteral("Shape1");

constexpr PoolRange SingleLineText{0, 99};
constexpr PoolRange MultiLineText{100, 199};
constexpr PoolRange Images{0, 49};
constexpr PoolRange Pictures{0, 49};
constexpr PoolRange BarCodes{0, 29};
constexpr PoolRange Shapes{0, 99};
// BarCode element 30 is never an object: it is the height template for new barcodes.
constexpr int BarCodeTemplateIndex = 30;

QString name(PoolKind kind);
std::optional<PoolKind> kindFromName(const QString &oName);
int size(PoolKind kind);
} // namespace Pools

class ElementPool {
public:
    explicit ElementPool(PoolKind kind);

    PoolKind kind() const { return m_kind; }
    QString name() const { return Pools::name(m_kind); }
    int size() const { return int(m_elements.size()); }
    bool contains(int index) const { return index >= 0 && index < size(); }

    // Writing access marks the element, so that reset() renews only what
    // may have changed.
    LabelElement &at(int index)
    {
        m_touched = std::max(m_touched, index + 1);
        return m_elements[index];
    }
    const LabelElement &at(int index) const { return m_elements[index]; }

    // The lowest index in [first, last] whose element is hidden; nothing when
    // the whole range is in use (a full pool never hands out a used element).
    std::optional<int> findFreeIndex(int first, int last) const;
    std::optional<int> findFreeIndex(PoolRange range) const { return findFreeIndex(range.first, range.last); }

    // Every element back to its initial state (hidden).
    void reset();
    // Elements of its own, no longer shared with the pool it was copied from.
    void detach() { m_elements.detach(); }

private:
    PoolKind m_kind;
    QList<LabelElement> m_elements;
    // Elements from this index on have not been written since the last reset.
    int m_touched = 0;
};

// Names one element: pool kind and index.
struct ElementRef {
    PoolKind kind;
    int index;
    friend bool operator==(const ElementRef &, const ElementRef &) = default;
};

// An element's name as messages and the surface's tests give it: its pool
// and index, "Text1(5)", "BarCode(0)".
QString elementName(ElementRef ref);

// The pools of the design surface with the stacking counters.
class ElementPools {
public:
    ElementPools();

    ElementPool &pool(PoolKind kind);
    const ElementPool &pool(PoolKind kind) const;
    LabelElement &element(ElementRef ref) { return pool(ref.kind).at(ref.index); }
    const LabelElement &element(ElementRef ref) const { return pool(ref.kind).at(ref.index); }

    // Every element back to its initial state (hidden); both counters 0.
    void reset();
    // Gives a copy elements of its own, no longer shared with the pools it
    // was copied from, so that a write into either leaves the other's
    // elements where they are and references into them stay good.
    void detach();

    double frontOrder() const { return m_frontOrder; }
    double backOrder() const { return m_backOrder; }
    // Gives the element the current front key, then raises the counter.
    void bringToFront(ElementRef ref);
    // Lowers the back counter, then gives the element that key.
    void sendToBack(ElementRef ref);

    // The visible elements, images first, each layer in ascending key order
    // (the painting order, bottom to top).
    QList<ElementRef> paintingOrder() const;

private:
    QList<ElementPool> m_pools;
    double m_frontOrder = 0;
    double m_backOrder = 0;
};

} // namespace tavrin
