#pragma once

#include "barcode/PixelScale.h"
#include "barcode/SymbolChoice.h"
#include "core/Result.h"
#include "label/BarCode39.h"
#include "label/ElementPools.h"

#include <functional>
#include <optional>

namespace tavrin {

// Creates a stored label's objects in the element pools of a freshly reset
// design surface, in the order of the rows (ascending stacking key), each
// brought to the front, so the keys become 0, 1, 2, ... Their Top and Left
// count from the label's corner in the pools (StoredPosition.h).
class LabelLoader {
public:
    // Where an object's value comes from.
    enum class Values {
        Stored, // the stored oValue (editing)
        Bound,  // printing: a bound object takes its column of the record
    };

    // The value of a bound field in the current external record; nothing
    // when the record has no such column.
    using BoundLookup = std::function<std::optional<QString>(const QString &field)>;

    // The picture a file name of the pictures folder stands for (a null
    // image when there is none); by default read from the folder each time.
    using PictureSource = std::function<QImage(const QString &fileName)>;

    LabelLoader(ElementPools &pools, PixelScale scale, QString picturesDir);
    LabelLoader(ElementPools &pools, PixelScale scale, PictureSource pictures);

    // Whether barcodes also get a screen picture (the default), or only the
    // drawing a printer paints at its own resolution.
    void setBarcodeBitmap(BarcodeBitmap bitmap) { m_barcodeBitmap = bitmap; }
    // Whether a barcode of a chosen type without a value cannot be placed
    // (printing: the label would lack it) unless it is marked "may be
    // empty"; when editing it is an empty box. A Code 39 of a label stored
    // before types could be chosen is never an error: it draws nothing.
    void setBarcodesNeedValues(bool needed) { m_barcodesNeedValues = needed; }

    // Loads the rows. With Values::Bound, `record` looks values up in the
    // current external record, or is null when there is none. Every row and
    // attribute is applied on its own: a row that cannot be created (unknown
    // kind, full pool) is skipped and reported in skipped().
    void load(const QList<LabelObjectRecord> &rows, Values values, const BoundLookup *record = nullptr);
    // Rows whose Top and Left count from the label's corner already (objects
    // copied from element pools), not from the surface's as stored rows do.
    void setRowsFromLabelCorner(bool fromCorner) { m_rowsFromLabelCorner = fromCorner; }

    // The current object after loading: the last one created.
    std::optional<ElementRef> current() const { return m_current; }
    // Value and human-readable flag of the last barcode row (shown by the
    // barcode boxes of the main window).
    std::optional<std::pair<QString, bool>> lastBarcode() const { return m_lastBarcode; }
    const QStringList &skipped() const { return m_skipped; }
    // The objects of known kinds that could not be created, drawn or turned
    // (also listed in skipped()): printed, the label would lack them.
    const QStringList &unplaced() const { return m_unplaced; }

    // A picture from the pictures folder; a null image for "Nothing", a
    // missing or unreadable file, or a name that is not a plain file name.
    static QImage loadPicture(const QString &picturesDir, const QString &fileName);
    static bool isPlainFileName(const QString &name);

private:
    std::optional<QString> objectValue(const LabelObjectRecord &row) const;
    Result<QString> textValue(const LabelObjectRecord &row) const;
    void createText(const LabelObjectRecord &row);
    void createImage(const LabelObjectRecord &row);
    void createPicture(const LabelObjectRecord &row);
    void createBarcode(const LabelObjectRecord &row);
    void createSymbol(const LabelObjectRecord &row, const SymbolChoice &choice);
    void createShape(const LabelObjectRecord &row);
    std::optional<ElementRef> take(PoolKind kind, PoolRange range, const LabelObjectRecord &row);
    void copyCommon(LabelElement &e, const LabelObjectRecord &row);
    QImage pictureFor(const LabelObjectRecord &row) const;
    void turn(ElementRef &object, PoolRange range, int turns, bool pictureBox);

    ElementPools &m_pools;
    void reportUnplaced(const QString &reason);

    PixelScale m_scale;
    bool m_rowsFromLabelCorner = false;
    BarcodeBitmap m_barcodeBitmap = BarcodeBitmap::Screen;
    bool m_barcodesNeedValues = false;
    PictureSource m_pictures;
    Values m_values = Values::Stored;
    const BoundLookup *m_record = nullptr;
    std::optional<ElementRef> m_current;
    std::optional<std::pair<QString, bool>> m_lastBarcode;
    QStringList m_skipped;
    QStringList m_unplaced;
};

} // namespace tavrin
