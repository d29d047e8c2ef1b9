/*
 * Keeps one fixed-size pool of elements per kind, each built hidden, with two stacking counters.
 * ElementPools builds its pools in kPoolKinds order and finds one by the kind's enum value, so
 * that order must match the enum. Writing through ElementPool::at raises a high-water mark, and
 * reset() then renews only the elements below it. bringToFront and sendToBack take keys from two
 * counters that move apart from zero, and paintingOrder sorts the visible elements by those keys,
 * with images beneath everything else.
 */
#include "label/ElementPools.h"

#include <algorithm>

namespace tavrin {

namespace Pools {

QString name(PoolKind kind)
{
    switch (kind) {
    case PoolKind::Text: return TextName;
    case PoolKind::Image: return ImageName;
    case PoolKind::Picture: return PictureName;
    case PoolKind::BarCode: return BarCodeName;
    case PoolKind::Shape: return ShapeName;
    }
    return {};
}

std::optional<PoolKind> kindFromName(const QString &oName)
{
    for (PoolKind k : kPoolKinds) {
        if (name(k) == oName)
            return k;
    }
    return std::nullopt;
}

// Each count is the highest index of the kind's ranges plus one: 200 texts (multi-line texts run
// to 199), 50 images, 50 pictures, 100 shapes, and 31 barcodes, so that the template at index 30
// has a slot.
int size(PoolKind kind)
{
    switch (kind) {
    case PoolKind::Text: return MultiLineText.last + 1;
    case PoolKind::Image: return Images.last + 1;
    case PoolKind::Picture: return Pictures.last + 1;
    case PoolKind::BarCode: return BarCodeTemplateIndex + 1;
    case PoolKind::Shape: return Shapes.last + 1;
    }
    return 0;
}

} // namespace Pools

namespace {

LabelElement initialElement(PoolKind kind, int index)
{
    LabelElement e;
    e.record.oName = Pools::name(kind);
    e.record.oIndex = index;
    // Only a text starts with a white background; the other kinds keep the record's default.
    if (kind == PoolKind::Text)
        e.record.oBackC = kColourWhite;
    return e;
}

} // namespace

ElementPool::ElementPool(PoolKind kind) : m_kind(kind) { reset(); }

void ElementPool::reset()
{
    const int n = Pools::size(m_kind);
    // A new pool (empty list), or one whose size differs, is rebuilt whole, and the mark is
    // cleared because every element is fresh.
    if (m_elements.size() != n) {
        m_elements.clear();
        m_elements.reserve(n);
        for (int i = 0; i < n; ++i)
            m_elements.append(initialElement(m_kind, i));
        m_touched = 0;
        return;
    }
    // A page of a print renews the few elements its objects used, not all 331.
    for (int i = 0; i < m_touched; ++i)
        m_elements[i] = initialElement(m_kind, i);
    m_touched = 0;
}

std::optional<int> ElementPool::findFreeIndex(int first, int last) const
{
    // The range is clamped to the pool, so a range running past the end is searched only up to the
    // last element, and an inverted or empty range gives nothing.
    first = std::max(first, 0);
    last = std::min(last, size() - 1);
    for (int i = first; i <= last; ++i) {
        if (!m_elements[i].visible)
            return i;
    }
    return std::nullopt;
}

ElementPools::ElementPools()
{
    for (PoolKind k : kPoolKinds)
        m_pools.append(ElementPool(k));
}

ElementPool &ElementPools::pool(PoolKind kind) { return m_pools[int(kind)]; }
const ElementPool &ElementPools::pool(PoolKind kind) const { return m_pools[int(kind)]; }

void ElementPools::reset()
{
    for (ElementPool &p : m_pools)
        p.reset();
    m_frontOrder = 0;
    m_backOrder = 0;
}

void ElementPools::detach()
{
    m_pools.detach();
    for (ElementPool &p : m_pools)
        p.detach();
}

void ElementPools::bringToFront(ElementRef ref)
{
    element(ref).record.zOrder = m_frontOrder;
    m_frontOrder += 1;
}

void ElementPools::sendToBack(ElementRef ref)
{
    m_backOrder -= 1;
    element(ref).record.zOrder = m_backOrder;
}

QList<ElementRef> ElementPools::paintingOrder() const
{
    QList<ElementRef> images, others;
    for (const ElementPool &p : m_pools) {
        for (int i = 0; i < p.size(); ++i) {
            if (!p.at(i).visible)
                continue;
            (p.kind() == PoolKind::Image ? images : others).append({p.kind(), i});
        }
    }
    const auto byKey = [this](ElementRef a, ElementRef b) {
        return element(a).record.zOrder < element(b).record.zOrder;
    };
    // Stable sorts keep pool and index order among equal keys: two texts that both have key 0
    // paint in index order.
    std::stable_sort(images.begin(), images.end(), byKey);
    std::stable_sort(others.begin(), others.end(), byKey);
    return images + others;
}

QString elementName(ElementRef ref) { return QStringLiteral("%1(%2)").arg(Pools::name(ref.kind)).arg(ref.index); }

} // namespace tavrin
