#pragma once

#include "label/ElementPools.h"

#include <QWidget>

namespace tavrin {

class FrmLayout;

// One object of the label on the design surface: a child widget named after
// its element ("Text1(5)", "BarCode(0)") that paints the element with the same
// routine the printer uses. It reports mouse-downs and double-clicks to the
// surface; a text object takes the keyboard focus and is typed into.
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isText() const { return m_ref.kind == PoolKind::Text; }
    LabelElement &element() const;
    QString typingGesture() const;

    FrmLayout *m_surface;
    ElementRef m_ref;
};

} // namespace tavrin
