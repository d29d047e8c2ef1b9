#pragma once

#include "label/ElementPools.h"

#include <QWidget>

namespace tavrin {

class FrmLayout;

// One object of the label on the design surface: a child widget named after
// its element ("Text1(5)", "BarCode(0)") that paints the element with the same
// routine the printer uses.
class ElementView : public QWidget {
    Q_OBJECT
public:
    ElementView(FrmLayout *surface, ElementRef ref);

    ElementRef ref() const { return m_ref; }
    // Takes the element's geometry and repaints it.
    void refresh();

    static QString objectNameFor(ElementRef ref);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FrmLayout *m_surface;
    ElementRef m_ref;
};

} // namespace tavrin
