#pragma once

#include "core/Units.h"
#include "designer/ObjectResize.h"
#include "designer/QuietZoneMarks.h"
#include "label/SurfaceGeometry.h"
#include "label/ElementPools.h"
#include "label/TextTurn.h"
#include "designer/EditableText.h"

#include <QWidget>
#include <optional>

namespace tavrin {

// The design surface: the label at real size between the rulers, shown in the
// main window, and the element pools of the label's objects. One widget paints
// it all: the rulers and edge lines, the objects with the element painter the
// printer uses (what the surface shows is what prints), and over them what is
// never printed: quiet-zone marks, selection frames with their handles, the
// rubber band, the pointer markers and the caret of a text being typed into.
// Objects are found under the pointer by their boxes, topmost first.
class DesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit DesignSurface(QWidget *parent = nullptr);
    ~DesignSurface() override;

    ElementPools &pools() { return m_pools; }
    const ElementPools &pools() const { return m_pools; }

    // The selected object and follow mode.
    std::optional<ElementRef> shownObject;
    bool following = false;

    // Follow mode on or off; the pointer is a crosshair while it is on.
    void setFollowMode(bool on);
    // The corner square is white while an object is selected, green once the
    // selection has been cleared. Call it once shownObject names the new selection:
    // the selection frame is painted for it.
    void markSelection(bool selected);
    // Where the selection frame is painted around the selected object, in
    // surface pixels: a dashed rectangle a few pixels outside the object,
    // with small handles. Empty while no visible object is selected.
    QRect selectionFrame() const;
    static const QColor &selectionFrameColour();

    // Several objects can be selected: shownObject, the one the panel shows, and
    // others selected along with it. Each shows the selection frame; a drag,
    // a nudge, Delete and the arrange commands act on all of them.
    // The selected visible objects, shownObject first.
    QList<ElementRef> selection() const;
    bool isSelected(ElementRef ref) const;
    // The objects selected along with shownObject (shownObject itself is left out).
    void setAlsoSelected(const QList<ElementRef> &refs);
    // A press on an object: Ctrl adds it to the selection or takes it out,
    // a plain press on an object outside the selection selects it alone,
    // one on a selected object keeps the others for a drag.
    void pressObject(ElementRef ref, Qt::KeyboardModifiers modifiers);
    // Selects those objects; the one shown in the panel stays so when it is
    // among them, otherwise the first is shown. Nothing changes for none.
    void selectAmong(const QList<ElementRef> &refs);
    // Every visible object, the one shown in the panel staying first.
    void selectAll();
    // The frame around one selected object (see selectionFrame()).
    QRect selectionFrameOf(ElementRef ref) const;
    // The rubber band being dragged on the bare surface, in surface pixels;
    // empty while there is none.
    QRect rubberBand() const;

    // Moving an object with the mouse: a press on it (or on its selection
    // frame) starts, every movement past the drag distance asks for the
    // object's new top-left corner (moveRequested), the release ends
    // (moveFinished, when it moved). Positions are global pointer positions,
    // so that the object moving under the pointer does not disturb them.
    // Follow mode starts no drag.
    void beginObjectDrag(ElementRef ref, QPointF globalPos);
    void dragObjectTo(QPointF globalPos);
    void endObjectDrag();
    bool isDraggingObject() const { return m_drag.has_value(); }

    // Resizing the one selected object with a handle of its selection frame:
    // every movement asks for its new box (resizeRequested, in the label's
    // unit; Shift keeps the proportions), the release ends (resizeFinished).
    std::optional<Handle> handleAt(QPoint pixel) const;
    // A handle's centre pixel on a selection frame.
    static QPoint handleOn(const QRect &frame, Handle handle);
    bool isResizing() const { return m_resize.has_value(); }

    // A pointer movement at a point of the surface, in surface pixels: the
    // markers, the readout and the follow step.
    void pointerMovedTo(QPointF pixels);

    // Lays the rulers out for a label of width x height in the given unit at
    // the present zoom and sizes the window to the label. Returns true,
    // leaving the window as it was, when the label is larger than any label
    // can be ("too long").
    bool layOutLabel(double width, double height, ScaleMode unit);

    // The scale the label is shown at: 1 shows it at its real size. Rulers,
    // objects and the window follow it; the label's measures do not.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The window's size for the label at its real size.
    QSize realSizePixels() const;
    // The screen's resolution: pictures and barcodes are measured with it at
    // their real size, whatever the zoom.
    double designDpi() const;

    // Paints the objects again as the pools hold them. Call after changing
    // the pools.
    void syncElements();
    // The same after one element changed.
    void refreshElement(ElementRef ref);

    // The box an object is painted in, in surface pixels; empty for an
    // element that is not an object.
    QRect objectRect(ElementRef ref) const;
    // The topmost object painted at a pixel of the surface.
    std::optional<ElementRef> objectAt(QPoint pixel) const;
    // Why a barcode may not scan (its tool tip); empty when it is fine.
    QString objectToolTip(ElementRef ref) const;

    // Typing into a text object: the keys go to it while the surface has
    // the keyboard, with a caret and a selection of letters. Starting on
    // another text puts the caret at its end; starting on anything but a
    // text, or ending, leaves the text (a placeholder fills an emptied one).
    void beginTyping(ElementRef ref);
    void endTyping();
    bool isTypingInto(ElementRef ref) const;
    // The caret and the other end of the selection of the text typed into,
    // in positions of the stored text.
    int caret() const { return m_typing ? m_typing->caret : 0; }
    int anchor() const { return m_typing ? m_typing->anchor : 0; }

    // The part of the label the window shows, counted from the label's
    // corner in its unit; the whole label while the surface is not shown.
    QRectF visibleLabelArea() const;

    // The rulers, edge lines and scale of the label drawn last, at the zoom.
    const SurfaceGeometry &surfaceGeometry() const { return m_geometry; }
    double labelWidth() const { return m_geometry.labelWidth(); }
    double labelHeight() const { return m_geometry.labelHeight(); }
    ScaleMode unit() const { return m_geometry.unit(); }

    // The corner square where the rulers meet; its colour marks the selection.
    QWidget *zeroPoint() const { return m_zeroPoint; }
    // The red pointer markers on the rulers, in pixels: hIdentify is the
    // vertical one on the top ruler, vIdentify the horizontal one on the left.
    double hIdentifyX() const { return m_hIdentifyX; }
    double vIdentifyY() const { return m_vIdentifyY; }

Q_SIGNALS:
    // The pointer moved over the bare surface: the readout text for it, then
    // the point counted from the label's corner in the label's unit.
    void readoutChanged(const QString &text);
    void pointerMoved(const QPointF &surfacePoint);
    // Mouse-down (any button) on an object, or an object that
    // becomes the one shown of a new selection; double-click on an object.
    void objectPressed(tavrin::ElementRef ref);
    void objectDoubleClicked(tavrin::ElementRef ref);
    // Esc in a text object.
    void escapePressed();
    // A text object was left, or the selection changed: what is typed or
    // moved next is an edit of its own.
    void editGestureEnded();
    // Mouse-down and double-click on the bare surface.
    void surfacePressed();
    void surfaceDoubleClicked();
    // The last selected object was taken out of the selection.
    void selectionEmptied();

    // Edits asked for on the surface, which the property panel carries out
    // (so that every edit of an object passes one place): a text object's new
    // text, the dragged object's new top-left corner in the label's unit and
    // the end of that drag, the selected object nudged by scroll steps of the
    // position boxes, and the Delete key for the selected object.
    void textChangeRequested(tavrin::ElementRef ref, const QString &text);
    void moveRequested(tavrin::ElementRef ref, const QPointF &topLeft);
    void moveFinished(tavrin::ElementRef ref);
    void resizeRequested(tavrin::ElementRef ref, const QRectF &box);
    void resizeFinished(tavrin::ElementRef ref);
    // Follow mode was switched on or off.
    void followModeChanged(bool on);
    void nudgeRequested(int stepsRight, int stepsDown);
    void deleteRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct TypedText {
        ElementRef ref;
        int caret = 0;
        int anchor = 0;
    };

    struct ObjectDrag {
        ElementRef ref;
        QPointF pressedAt;      // global pointer position
        QPointF startTopLeft;   // the object's corner then, in the label's unit
        bool moving = false;    // past the drag distance
    };

    struct ObjectResizing {
        ElementRef ref;
        Handle handle;
        QPointF pressedAt;   // global pointer position
        QRectF startBox;     // the object's box then, in the label's unit
    };

    void beginResize(Handle handle, QPointF globalPos);
    void resizeTo(QPointF globalPos, Qt::KeyboardModifiers modifiers);
    void showHandleCursor(QPoint pixel);
    SurfaceGeometry geometryAt(double width, double height, ScaleMode unit, double zoom) const;
    void takeGeometry(SurfaceGeometry geometry);
    void updateMarkers();
    void updateSelectionFrame();
    QRect frameArea() const;
    void paintSelectionFrame(QPainter &painter, const QRect &frame) const;
    void toggleSelected(ElementRef ref);
    void selectByBand(Qt::KeyboardModifiers modifiers);
    void updateRubberBand(QRect band);
    bool onSelectionFrame(QPoint pixel) const;
    void pressOn(ElementRef ref, QMouseEvent *event, bool wasTyping);
    void paintObjects(QPainter &painter, const QRect &area) const;
    // The text typed into (DesignSurfaceTyping.cpp).
    bool isTyping() const { return m_typing && hasFocus(); }
    bool typeKey(QKeyEvent *event);
    void placeCaret(QPointF pixel, bool select);
    void takeTyped(const EditableText &edited);
    void leaveTypedText();
    EditableText typedText() const;
    TextTurn typedTurn() const;

    ElementPools m_pools;
    SurfaceGeometry m_geometry;
    double m_zoom = 1.0;
    QWidget *m_zeroPoint = nullptr;
    QuietZoneMarks m_marks;
    std::optional<TypedText> m_typing;
    // A drag inside the text typed into selects letters.
    bool m_selectingText = false;
    double m_hIdentifyX = 0;
    double m_vIdentifyY = 0;
    std::optional<ObjectDrag> m_drag;
    std::optional<ObjectResizing> m_resize;
    QRect m_paintedFrame;
    QList<ElementRef> m_alsoSelected;
    // The rubber band: where it was pressed and where the pointer is now.
    std::optional<QPoint> m_bandStart;
    QPoint m_bandEnd;
};

} // namespace tavrin
