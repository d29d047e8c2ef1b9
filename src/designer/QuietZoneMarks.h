#pragma once

#include <QWidget>

namespace tavrin {

class FrmLayout;

// A see-through layer over the design surface's objects that marks barcodes
// a reader may fail on: a red dashed outline around a quiet zone that runs
// past the label's edge or under another object, and a red cross over a
// barcode whose value its type cannot encode. The barcode's own widget tells
// why in its tool tip. Never printed: printing paints the label, not the surface.
class QuietZoneMarks : public QWidget {
    Q_OBJECT
public:
    explicit QuietZoneMarks(FrmLayout *surface);

    // Checks every barcode again and repaints; call after objects changed.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Mark {
        QRectF area; // in surface pixels
        bool cross = false;
    };

    FrmLayout *m_surface;
    QList<Mark> m_marks;
};

} // namespace tavrin
