#include "designer/DesignSurface.h"

#include "barcode/PixelScale.h"
#include "core/UnitText.h"
#include "designer/TextKeys.h"
#include "label/ElementPainter.h"
#include "label/SurfacePainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QRegion>
#include <QSet>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

// Fixed controls of the surface, in twips as they are laid out.
constexpr double kZeroPointTwips = 135;
constexpr double kMarkerLengthTwips = 227;
constexpr double kMarkerStartTwips = 283;

const QColor kMarkerColour(255, 0, 0);

// The selection frame: its distance from the object and the half side of
// its handles, in pixels.
constexpr int kFrameGap = 4;
constexpr int kHandleHalf = 2;
// How far from a handle's centre a press still takes it, in pixels.
constexpr int kHandleGrip = 4;

// Width 0: a cosmetic pen, one pixel wide at any scale.
QPen linePen(const QColor &colour, Qt::PenStyle style = Qt::SolidLine) { return QPen(colour, 0, style); }

} // namespace

DesignSurface::DesignSurface(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLayout"));
    setMouseTracking(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Its own white, not the role of the area it is shown in.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_geometry = SurfaceGeometry(0, 0, ScaleMode::Millimetres, designDpi(), QSizeF());
    m_zeroPoint = new QWidget(this);
    m_zeroPoint->setObjectName(QStringLiteral("ZeroPoint"));
    QPalette system = m_zeroPoint->palette();
    system.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    m_zeroPoint->setPalette(system);
    m_zeroPoint->setAutoFillBackground(true);
    const int side = qRound(m_geometry.twipsToPixels(kZeroPointTwips));
    m_zeroPoint->setGeometry(0, 0, side, side);
    m_zeroPoint->setFocusPolicy(Qt::ClickFocus);
    // A click on the bare surface gives it the keyboard (see mousePressEvent).
    setFocusPolicy(Qt::ClickFocus);
    m_hIdentifyX = m_vIdentifyY = m_geometry.twipsToPixels(kMarkerStartTwips);

    // Loading the surface disarms follow mode.
    following = false;
}

DesignSurface::~DesignSurface() = default;

void DesignSurface::syncElements()
{
    // A text typed into that is no longer an object is no longer typed into.
    if (m_typing && !m_pools.element(m_typing->ref).visible)
        m_typing.reset();
    m_marks.refresh(m_pools, m_geometry);
    m_zeroPoint->raise();
    updateSelectionFrame();
    update();
}

void DesignSurface::refreshElement(ElementRef) { syncElements(); }

QRect DesignSurface::objectRect(ElementRef ref) const
{
    const LabelElement &e = m_pools.element(ref);
    if (!e.visible)
        return {};
    // Nonsense sizes from a damaged row must not overflow the geometry.
    const QRectF limit(-kMaxBoxPixels, -kMaxBoxPixels, 2.0 * kMaxBoxPixels, 2.0 * kMaxBoxPixels);
    const QRect box = ElementPainter::deviceRect(e.record, unit(), m_geometry.dpi(), m_geometry.labelCornerPixels())
                          .intersected(limit)
                          .toAlignedRect();
    return QRect(box.topLeft(), QSize(std::clamp(box.width(), 1, kMaxBoxPixels), std::clamp(box.height(), 1, kMaxBoxPixels)));
}

std::optional<ElementRef> DesignSurface::objectAt(QPoint pixel) const
{
    const QList<ElementRef> order = m_pools.paintingOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (objectRect(*it).contains(pixel))
            return *it;
    }
    return std::nullopt;
}

QString DesignSurface::objectToolTip(ElementRef ref) const { return m_marks.reasonFor(ref); }

void DesignSurface::setFollowMode(bool on)
{
    following = on;
    Q_EMIT followModeChanged(on);
    if (on)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void DesignSurface::markSelection(bool selected)
{
    // Only the one object shown in the panel can be typed into.
    if (m_typing && shownObject != std::optional(m_typing->ref))
        endTyping();
    QPalette p = m_zeroPoint->palette();
    p.setColor(QPalette::Window, selected ? QColor(Qt::white) : QColor(0, 255, 0));
    m_zeroPoint->setPalette(p);
    updateSelectionFrame();
}

const QColor &DesignSurface::selectionFrameColour()
{
    static const QColor colour(0, 120, 215);
    return colour;
}

QRect DesignSurface::selectionFrame() const { return shownObject ? selectionFrameOf(*shownObject) : QRect(); }

QRect DesignSurface::selectionFrameOf(ElementRef ref) const
{
    const QRect box = objectRect(ref);
    if (box.isNull())
        return {};
    return box.adjusted(-kFrameGap, -kFrameGap, kFrameGap, kFrameGap);
}

QList<ElementRef> DesignSurface::selection() const
{
    QList<ElementRef> refs;
    if (shownObject && m_pools.element(*shownObject).visible)
        refs.append(*shownObject);
    for (const ElementRef &ref : m_alsoSelected) {
        if (m_pools.element(ref).visible && !refs.contains(ref))
            refs.append(ref);
    }
    return refs;
}

bool DesignSurface::isSelected(ElementRef ref) const { return selection().contains(ref); }

void DesignSurface::setAlsoSelected(const QList<ElementRef> &refs)
{
    m_alsoSelected = refs;
    if (shownObject)
        m_alsoSelected.removeAll(*shownObject);
    updateSelectionFrame();
}

void DesignSurface::selectAmong(const QList<ElementRef> &refs)
{
    if (refs.isEmpty())
        return;
    const bool keepsPrimary = shownObject && refs.contains(*shownObject) && m_pools.element(*shownObject).visible;
    const ElementRef primary = keepsPrimary ? *shownObject : refs.first();
    m_alsoSelected = refs;
    m_alsoSelected.removeAll(primary);
    // A move of the new selection is a step of its own.
    Q_EMIT editGestureEnded();
    if (!keepsPrimary)
        Q_EMIT objectPressed(primary);
    // Several objects take the keys together: the arrows and Delete.
    if (selection().size() > 1) {
        endTyping();
        setFocus(Qt::OtherFocusReason);
    }
    updateSelectionFrame();
}

void DesignSurface::selectAll() { selectAmong(m_pools.paintingOrder()); }

void DesignSurface::pressObject(ElementRef ref, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        toggleSelected(ref);
        return;
    }
    if (!isSelected(ref))
        m_alsoSelected.clear();
    else if (shownObject && *shownObject != ref)
        m_alsoSelected.prepend(*shownObject);
    Q_EMIT objectPressed(ref);
}

void DesignSurface::toggleSelected(ElementRef ref)
{
    QList<ElementRef> refs = selection();
    if (!refs.contains(ref)) {
        selectAmong(refs << ref);
        return;
    }
    refs.removeAll(ref);
    if (refs.isEmpty()) {
        m_alsoSelected.clear();
        Q_EMIT selectionEmptied();
        return;
    }
    selectAmong(refs);
}

QRect DesignSurface::rubberBand() const
{
    return m_bandStart ? QRect(*m_bandStart, m_bandEnd).normalized() : QRect();
}

void DesignSurface::updateRubberBand(QRect band)
{
    update(rubberBand().adjusted(-1, -1, 1, 1));
    m_bandEnd = band.bottomRight();
    update(rubberBand().adjusted(-1, -1, 1, 1));
}

// The objects the band touches join the selection with Ctrl, or replace it.
void DesignSurface::selectByBand(Qt::KeyboardModifiers modifiers)
{
    const QRect band = rubberBand();
    QList<ElementRef> touched = modifiers & Qt::ControlModifier ? selection() : QList<ElementRef>();
    for (const ElementRef &ref : m_pools.paintingOrder()) {
        if (objectRect(ref).intersects(band) && !touched.contains(ref))
            touched.append(ref);
    }
    selectAmong(touched);
}

// The area the selection frames cover.
QRect DesignSurface::frameArea() const
{
    QRect area;
    for (const ElementRef &ref : selection())
        area |= selectionFrameOf(ref).adjusted(-kHandleHalf, -kHandleHalf, kHandleHalf + 1, kHandleHalf + 1);
    return area;
}

// Asks for painting where the frames were and where they are now.
void DesignSurface::updateSelectionFrame()
{
    const QRect area = frameArea();
    if (area == m_paintedFrame)
        return;
    QRegion dirty(area);
    dirty += m_paintedFrame;
    update(dirty);
    m_paintedFrame = area;
}

void DesignSurface::paintSelectionFrame(QPainter &painter, const QRect &frame) const
{
    if (frame.isNull())
        return;
    // A stroked rectangle covers one pixel more than its size: the lines
    // run along the frame's outermost pixels.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen(selectionFrameColour(), Qt::DashLine));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(linePen(selectionFrameColour()));
    painter.setBrush(Qt::white);
    for (const Handle h : kHandles) {
        const QPoint at = handleOn(frame, h);
        painter.drawRect(QRect(at - QPoint(kHandleHalf, kHandleHalf), QSize(2 * kHandleHalf, 2 * kHandleHalf)));
    }
}

// A handle's centre pixel on the frame's outermost pixels.
QPoint DesignSurface::handleOn(const QRect &frame, Handle handle)
{
    return handlePoint(QRectF(frame.adjusted(0, 0, -1, -1)), handle).toPoint();
}

std::optional<Handle> DesignSurface::handleAt(QPoint pixel) const
{
    if (selection().size() != 1)
        return std::nullopt;
    const QRect frame = selectionFrame();
    for (const Handle h : kHandles) {
        if ((handleOn(frame, h) - pixel).manhattanLength() <= kHandleGrip)
            return h;
    }
    return std::nullopt;
}

void DesignSurface::beginResize(Handle handle, QPointF globalPos)
{
    const LabelObjectRecord &r = m_pools.element(*shownObject).record;
    m_resize = ObjectResizing{*shownObject, handle, globalPos, QRectF(r.oLeft, r.oTop, r.oWidth, r.oHeight)};
}

void DesignSurface::resizeTo(QPointF globalPos, Qt::KeyboardModifiers modifiers)
{
    // The smallest box: one step of the position boxes each way.
    const double step = 1 / scrollStep(unit());
    const QRectF box = resizedBox(m_resize->startBox, m_resize->handle, m_geometry.toUnits(globalPos - m_resize->pressedAt),
                                  modifiers & Qt::ShiftModifier, QSizeF(step, step));
    Q_EMIT resizeRequested(m_resize->ref, box);
}

// The pointer over a handle shows the way it resizes.
void DesignSurface::showHandleCursor(QPoint pixel)
{
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    if (const std::optional<Handle> h = handleAt(pixel))
        setCursor(shapes[int(*h)]);
    else
        unsetCursor();
}

// Within the frame's band around the selected object, outside the object.
bool DesignSurface::onSelectionFrame(QPoint pixel) const
{
    const QRect frame = selectionFrame();
    if (frame.isNull())
        return false;
    const QRect band = frame.adjusted(-kHandleHalf, -kHandleHalf, kHandleHalf, kHandleHalf);
    return band.contains(pixel) && !frame.adjusted(kFrameGap, kFrameGap, -kFrameGap, -kFrameGap).contains(pixel);
}

void DesignSurface::beginObjectDrag(ElementRef ref, QPointF globalPos)
{
    if (following)
        return;
    const LabelObjectRecord &r = m_pools.element(ref).record;
    m_drag = ObjectDrag{ref, globalPos, QPointF(r.oLeft, r.oTop)};
}

void DesignSurface::dragObjectTo(QPointF globalPos)
{
    if (!m_drag)
        return;
    const QPointF moved = globalPos - m_drag->pressedAt;
    if (!m_drag->moving && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    m_drag->moving = true;
    Q_EMIT moveRequested(m_drag->ref, m_drag->startTopLeft + m_geometry.toUnits(moved));
}

void DesignSurface::endObjectDrag()
{
    const std::optional<ObjectDrag> drag = std::exchange(m_drag, std::nullopt);
    if (drag && drag->moving)
        Q_EMIT moveFinished(drag->ref);
}

double DesignSurface::designDpi() const
{
    const QScreen *s = screen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

SurfaceGeometry DesignSurface::geometryAt(double width, double height, ScaleMode unit, double zoom) const
{
    return SurfaceGeometry::forLabel(width, height, unit, designDpi() * zoom);
}

bool DesignSurface::layOutLabel(double width, double height, ScaleMode unit)
{
    SurfaceGeometry geometry = geometryAt(width, height, unit, m_zoom);
    if (!geometry.fits())
        return true;
    takeGeometry(std::move(geometry));
    return false;
}

void DesignSurface::takeGeometry(SurfaceGeometry geometry)
{
    m_geometry = std::move(geometry);
    resize(m_geometry.windowPixels());
    m_marks.refresh(m_pools, m_geometry);
    update();
}

void DesignSurface::setZoom(double zoom)
{
    m_zoom = zoom;
    // Before the first label is drawn there is nothing to scale yet.
    if (!m_geometry.fits())
        return;
    takeGeometry(geometryAt(labelWidth(), labelHeight(), unit(), m_zoom));
    // The objects, their marks and the selection frame at the new scale.
    syncElements();
}

QRectF DesignSurface::visibleLabelArea() const
{
    const QRectF label(0, 0, labelWidth(), labelHeight());
    const QRect shown = visibleRegion().boundingRect();
    if (shown.isEmpty())
        return label;
    return QRectF(m_geometry.toLabel(shown.topLeft()), m_geometry.toLabel(shown.bottomRight())).intersected(label);
}

QSize DesignSurface::realSizePixels() const { return geometryAt(labelWidth(), labelHeight(), unit(), 1.0).windowPixels(); }

bool DesignSurface::event(QEvent *event)
{
    // Keys that edit a text typed into are not the window's shortcuts meanwhile.
    if (event->type() == QEvent::ShortcutOverride && isTyping() && isTypingKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<ElementRef> ref = objectAt(help->pos());
        const QString tip = ref ? objectToolTip(*ref) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, objectRect(*ref));
        return true;
    }
    return QWidget::event(event);
}

void DesignSurface::paintObjects(QPainter &p, const QRect &area) const
{
    ElementPainter painter(p, unit(), m_geometry.dpi(), m_geometry.labelCornerPixels());
    for (const ElementRef &ref : m_pools.paintingOrder()) {
        const QRect box = objectRect(ref);
        // A symbol of whole device dots may be a little wider than its box.
        if (!box.adjusted(-box.height(), -box.height(), box.height(), box.height()).intersects(area))
            continue;
        if (!isTyping() || m_typing->ref != ref) {
            painter.paint(m_pools.element(ref));
            continue;
        }
        painter.paint(m_pools.element(ref), ElementPainter::TextMarks{m_typing->caret, m_typing->anchor,
                                                                      palette().color(QPalette::Highlight),
                                                                      palette().color(QPalette::HighlightedText)});
        // The text being typed into: a dotted frame, never printed.
        p.setPen(linePen(palette().color(QPalette::Highlight), Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void DesignSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintRulers(p, m_geometry, m_geometry.dpi(), palette().color(QPalette::WindowText));
    paintObjects(p, event->rect());
    m_marks.paint(p);
    const double marker = m_geometry.twipsToPixels(kMarkerLengthTwips);
    p.setPen(linePen(kMarkerColour));
    p.drawLine(QPointF(m_hIdentifyX, 0), QPointF(m_hIdentifyX, marker));
    p.drawLine(QPointF(0, m_vIdentifyY), QPointF(marker, m_vIdentifyY));
    for (const ElementRef &ref : selection())
        paintSelectionFrame(p, selectionFrameOf(ref));
    if (const QRect band = rubberBand(); !band.isNull()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(selectionFrameColour(), Qt::DotLine));
        p.drawRect(band);
    }
}

void DesignSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resize) {
        resizeTo(event->globalPosition(), event->modifiers());
        pointerMovedTo(event->position());
        return;
    }
    if (m_selectingText && (event->buttons() & Qt::LeftButton)) {
        placeCaret(event->position(), true);
        return;
    }
    if (!following && !event->buttons())
        showHandleCursor(event->position().toPoint());
    dragObjectTo(event->globalPosition());
    if (m_bandStart && (event->buttons() & Qt::LeftButton))
        updateRubberBand(QRect(*m_bandStart, event->position().toPoint()));
    pointerMovedTo(event->position());
}

void DesignSurface::pointerMovedTo(QPointF pixels)
{
    m_hIdentifyX = pixels.x();
    m_vIdentifyY = pixels.y();
    updateMarkers();
    Q_EMIT readoutChanged(m_geometry.readout(m_geometry.toUnits(pixels)));
    Q_EMIT pointerMoved(m_geometry.toLabel(pixels));
}

void DesignSurface::mousePressEvent(QMouseEvent *event)
{
    // A text that had the keyboard before this press is being typed into.
    const std::optional<ElementRef> typedBefore = isTyping() ? std::optional(m_typing->ref) : std::nullopt;
    setFocus(Qt::MouseFocusReason);
    // A handle of the one selected object resizes it.
    if (const std::optional<Handle> h = handleAt(event->position().toPoint());
        h && !following && event->button() == Qt::LeftButton) {
        beginResize(*h, event->globalPosition());
        return;
    }
    // The keys go to the surface now: the arrows and Delete act on the
    // selected object.
    if (const std::optional<ElementRef> ref = objectAt(event->position().toPoint())) {
        pressOn(*ref, event, typedBefore == ref);
        return;
    }
    // Where no object lies, the selection frame is a handle to move the
    // object by, also a text being typed into (a drag inside it selects
    // letters). The text stays selected but is no longer typed into: the
    // keys act on the object (Ctrl+C copies it, not its letters).
    if (!following && event->button() == Qt::LeftButton && onSelectionFrame(event->position().toPoint())) {
        endTyping();
        beginObjectDrag(*shownObject, event->globalPosition());
        return;
    }
    endTyping();
    // A drag on the bare surface draws a rubber band around objects.
    if (!following && event->button() == Qt::LeftButton) {
        m_bandStart = event->position().toPoint();
        m_bandEnd = *m_bandStart;
    }
    Q_EMIT surfacePressed();
}

// A press on an object selects it (see pressObject); the left button then
// moves it, or in a text already typed into places the caret, and a drag
// there selects letters.
void DesignSurface::pressOn(ElementRef ref, QMouseEvent *event, bool wasTyping)
{
    // A press on another object leaves the text typed into.
    if (m_typing && m_typing->ref != ref)
        endTyping();
    pressObject(ref, event->modifiers());
    // Ctrl+click only adds the object to the selection or takes it out.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier))
        return;
    if (isTypingInto(ref))
        placeCaret(event->position(), wasTyping && (event->modifiers() & Qt::ShiftModifier));
    if (wasTyping) {
        m_selectingText = true;
        return;
    }
    beginObjectDrag(ref, event->globalPosition());
}

void DesignSurface::mouseReleaseEvent(QMouseEvent *event)
{
    m_selectingText = false;
    if (const std::optional<ObjectResizing> resize = std::exchange(m_resize, std::nullopt)) {
        Q_EMIT resizeFinished(resize->ref);
        return;
    }
    endObjectDrag();
    if (!m_bandStart)
        return;
    const QRect band = rubberBand();
    if (band.width() + band.height() >= QApplication::startDragDistance())
        selectByBand(event->modifiers());
    update(band.adjusted(-1, -1, 1, 1));
    m_bandStart.reset();
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<ElementRef> ref = objectAt(event->position().toPoint()))
        Q_EMIT objectDoubleClicked(*ref);
    else if (!onSelectionFrame(event->position().toPoint()))
        Q_EMIT surfaceDoubleClicked();
}

// With an object selected and the surface focused (a selected object that is
// not a text, or the surface clicked): the arrows nudge it by one scroll step
// of the position boxes, ten with Shift; Delete deletes it.
void DesignSurface::keyPressEvent(QKeyEvent *event)
{
    if (m_typing && event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    if (isTyping() && typeKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!shownObject || !m_pools.element(*shownObject).visible || (modifiers & ~Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int steps = modifiers & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left: Q_EMIT nudgeRequested(-steps, 0); break;
    case Qt::Key_Right: Q_EMIT nudgeRequested(steps, 0); break;
    case Qt::Key_Up: Q_EMIT nudgeRequested(0, -steps); break;
    case Qt::Key_Down: Q_EMIT nudgeRequested(0, steps); break;
    case Qt::Key_Delete:
        if (modifiers != Qt::NoModifier)
            return QWidget::keyPressEvent(event);
        Q_EMIT deleteRequested();
        break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void DesignSurface::updateMarkers()
{
    // The markers live on the ruler strips; only those need painting again.
    const int strip = qCeil(m_geometry.twipsToPixels(kMarkerLengthTwips)) + 1;
    update(0, 0, width(), strip);
    update(0, 0, strip, height());
}

} // namespace tavrin
