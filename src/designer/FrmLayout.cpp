#include "designer/FrmLayout.h"

#include "designer/ElementView.h"
#include "designer/QuietZoneMarks.h"
#include "core/UnitText.h"
#include "label/SurfacePainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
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

FrmLayout::FrmLayout(QWidget *parent) : QWidget(parent)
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
    m_marks = new QuietZoneMarks(this);

    // Loading the surface disarms follow mode.
    Selektovan2Move = false;
}

FrmLayout::~FrmLayout()
{
    // The object widgets read the pools (a text that loses the focus, say)
    // until they are gone: they go first, while the pools still exist.
    qDeleteAll(m_views);
    m_views.clear();
}

void FrmLayout::syncElements()
{
    // Widgets that stay visible are never hidden on the way, so a text being
    // typed into keeps the keyboard focus.
    QSet<ElementView *> shown;
    for (const ElementRef &ref : m_pools.paintingOrder()) {
        ElementView *&v = m_views[ElementView::objectNameFor(ref)];
        if (!v)
            v = new ElementView(this, ref);
        v->refresh();
        v->raise(); // painting order: each one above the previous
        shown.insert(v);
    }
    for (ElementView *v : std::as_const(m_views)) {
        if (!shown.contains(v))
            v->hide();
    }
    m_marks->refresh();
    m_zeroPoint->raise();
    updateSelectionFrame();
}

void FrmLayout::refreshElement(ElementRef ref)
{
    if (ElementView *v = view(ref); v && v->isVisible() == m_pools.element(ref).visible) {
        v->refresh();
        m_marks->refresh();
        updateSelectionFrame();
    } else {
        syncElements();
    }
}

void FrmLayout::setFollowMode(bool on)
{
    Selektovan2Move = on;
    Q_EMIT followModeChanged(on);
    if (on)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void FrmLayout::markSelection(bool selected)
{
    QPalette p = m_zeroPoint->palette();
    p.setColor(QPalette::Window, selected ? QColor(Qt::white) : QColor(0, 255, 0));
    m_zeroPoint->setPalette(p);
    updateSelectionFrame();
}

const QColor &FrmLayout::selectionFrameColour()
{
    static const QColor colour(0, 120, 215);
    return colour;
}

QRect FrmLayout::selectionFrame() const { return OBJEKT ? selectionFrameOf(*OBJEKT) : QRect(); }

QRect FrmLayout::selectionFrameOf(ElementRef ref) const
{
    if (!m_pools.element(ref).visible)
        return {};
    const ElementView *v = view(ref);
    if (!v)
        return {};
    return v->geometry().adjusted(-kFrameGap, -kFrameGap, kFrameGap, kFrameGap);
}

QList<ElementRef> FrmLayout::selection() const
{
    QList<ElementRef> refs;
    if (OBJEKT && m_pools.element(*OBJEKT).visible)
        refs.append(*OBJEKT);
    for (const ElementRef &ref : m_alsoSelected) {
        if (m_pools.element(ref).visible && !refs.contains(ref))
            refs.append(ref);
    }
    return refs;
}

bool FrmLayout::isSelected(ElementRef ref) const { return selection().contains(ref); }

void FrmLayout::setAlsoSelected(const QList<ElementRef> &refs)
{
    m_alsoSelected = refs;
    if (OBJEKT)
        m_alsoSelected.removeAll(*OBJEKT);
    updateSelectionFrame();
}

void FrmLayout::selectAmong(const QList<ElementRef> &refs)
{
    if (refs.isEmpty())
        return;
    const bool keepsPrimary = OBJEKT && refs.contains(*OBJEKT) && m_pools.element(*OBJEKT).visible;
    const ElementRef primary = keepsPrimary ? *OBJEKT : refs.first();
    m_alsoSelected = refs;
    m_alsoSelected.removeAll(primary);
    // A move of the new selection is a step of its own.
    Q_EMIT editGestureEnded();
    if (!keepsPrimary)
        Q_EMIT objectPressed(primary);
    // Several objects take the keys together: the arrows and Delete.
    if (selection().size() > 1)
        setFocus(Qt::OtherFocusReason);
    updateSelectionFrame();
}

void FrmLayout::selectAll() { selectAmong(m_pools.paintingOrder()); }

void FrmLayout::pressObject(ElementRef ref, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        toggleSelected(ref);
        return;
    }
    if (!isSelected(ref))
        m_alsoSelected.clear();
    else if (OBJEKT && *OBJEKT != ref)
        m_alsoSelected.prepend(*OBJEKT);
    Q_EMIT objectPressed(ref);
}

void FrmLayout::toggleSelected(ElementRef ref)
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

QRect FrmLayout::rubberBand() const
{
    return m_bandStart ? QRect(*m_bandStart, m_bandEnd).normalized() : QRect();
}

void FrmLayout::updateRubberBand(QRect band)
{
    update(rubberBand().adjusted(-1, -1, 1, 1));
    m_bandEnd = band.bottomRight();
    update(rubberBand().adjusted(-1, -1, 1, 1));
}

// The objects the band touches join the selection with Ctrl, or replace it.
void FrmLayout::selectByBand(Qt::KeyboardModifiers modifiers)
{
    const QRect band = rubberBand();
    QList<ElementRef> touched = modifiers & Qt::ControlModifier ? selection() : QList<ElementRef>();
    for (const ElementRef &ref : m_pools.paintingOrder()) {
        if (const ElementView *v = view(ref); v && v->geometry().intersects(band) && !touched.contains(ref))
            touched.append(ref);
    }
    selectAmong(touched);
}

// The area the selection frames cover.
QRect FrmLayout::frameArea() const
{
    QRect area;
    for (const ElementRef &ref : selection())
        area |= selectionFrameOf(ref).adjusted(-kHandleHalf, -kHandleHalf, kHandleHalf + 1, kHandleHalf + 1);
    return area;
}

// Asks for painting where the frames were and where they are now.
void FrmLayout::updateSelectionFrame()
{
    const QRect area = frameArea();
    if (area == m_paintedFrame)
        return;
    QRegion dirty(area);
    dirty += m_paintedFrame;
    update(dirty);
    m_paintedFrame = area;
}

void FrmLayout::paintSelectionFrame(QPainter &painter, const QRect &frame) const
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
QPoint FrmLayout::handleOn(const QRect &frame, Handle handle)
{
    return handlePoint(QRectF(frame.adjusted(0, 0, -1, -1)), handle).toPoint();
}

std::optional<Handle> FrmLayout::handleAt(QPoint pixel) const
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

void FrmLayout::beginResize(Handle handle, QPointF globalPos)
{
    const LabelObjectRecord &r = m_pools.element(*OBJEKT).record;
    m_resize = ObjectResizing{*OBJEKT, handle, globalPos, QRectF(r.oLeft, r.oTop, r.oWidth, r.oHeight)};
}

void FrmLayout::resizeTo(QPointF globalPos, Qt::KeyboardModifiers modifiers)
{
    // The smallest box: one step of the position boxes each way.
    const double step = 1 / scrollStep(unit());
    const QRectF box = resizedBox(m_resize->startBox, m_resize->handle, m_geometry.toUnits(globalPos - m_resize->pressedAt),
                                  modifiers & Qt::ShiftModifier, QSizeF(step, step));
    Q_EMIT resizeRequested(m_resize->ref, box);
}

// The pointer over a handle shows the way it resizes.
void FrmLayout::showHandleCursor(QPoint pixel)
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
bool FrmLayout::onSelectionFrame(QPoint pixel) const
{
    const QRect frame = selectionFrame();
    if (frame.isNull())
        return false;
    const QRect band = frame.adjusted(-kHandleHalf, -kHandleHalf, kHandleHalf, kHandleHalf);
    return band.contains(pixel) && !frame.adjusted(kFrameGap, kFrameGap, -kFrameGap, -kFrameGap).contains(pixel);
}

void FrmLayout::beginObjectDrag(ElementRef ref, QPointF globalPos)
{
    if (Selektovan2Move)
        return;
    const LabelObjectRecord &r = m_pools.element(ref).record;
    m_drag = ObjectDrag{ref, globalPos, QPointF(r.oLeft, r.oTop)};
}

void FrmLayout::dragObjectTo(QPointF globalPos)
{
    if (!m_drag)
        return;
    const QPointF moved = globalPos - m_drag->pressedAt;
    if (!m_drag->moving && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    m_drag->moving = true;
    Q_EMIT moveRequested(m_drag->ref, m_drag->startTopLeft + m_geometry.toUnits(moved));
}

void FrmLayout::endObjectDrag()
{
    const std::optional<ObjectDrag> drag = std::exchange(m_drag, std::nullopt);
    if (drag && drag->moving)
        Q_EMIT moveFinished(drag->ref);
}

ElementView *FrmLayout::view(ElementRef ref) const { return m_views.value(ElementView::objectNameFor(ref)); }

double FrmLayout::designDpi() const
{
    const QScreen *s = screen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

SurfaceGeometry FrmLayout::geometryAt(double width, double height, ScaleMode unit, double zoom) const
{
    return SurfaceGeometry::forLabel(width, height, unit, designDpi() * zoom);
}

bool FrmLayout::CreateMeter(double width, double height, ScaleMode unit)
{
    SurfaceGeometry geometry = geometryAt(width, height, unit, m_zoom);
    if (!geometry.fits())
        return true;
    takeGeometry(std::move(geometry));
    return false;
}

void FrmLayout::takeGeometry(SurfaceGeometry geometry)
{
    m_geometry = std::move(geometry);
    resize(m_geometry.windowPixels());
    m_marks->refresh();
    update();
}

void FrmLayout::setZoom(double zoom)
{
    m_zoom = zoom;
    // Before the first label is drawn there is nothing to scale yet.
    if (!m_geometry.fits())
        return;
    takeGeometry(geometryAt(labelWidth(), labelHeight(), unit(), m_zoom));
    // The objects, their marks and the selection frame at the new scale.
    syncElements();
}

QRectF FrmLayout::visibleLabelArea() const
{
    const QRectF label(0, 0, labelWidth(), labelHeight());
    const QRect shown = visibleRegion().boundingRect();
    if (shown.isEmpty())
        return label;
    return QRectF(m_geometry.toLabel(shown.topLeft()), m_geometry.toLabel(shown.bottomRight())).intersected(label);
}

QSize FrmLayout::realSizePixels() const { return geometryAt(labelWidth(), labelHeight(), unit(), 1.0).windowPixels(); }

void FrmLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRulers(p, m_geometry, m_geometry.dpi(), palette().color(QPalette::WindowText));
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

void FrmLayout::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resize) {
        resizeTo(event->globalPosition(), event->modifiers());
        pointerMovedTo(event->position());
        return;
    }
    if (!Selektovan2Move && !event->buttons())
        showHandleCursor(event->position().toPoint());
    dragObjectTo(event->globalPosition());
    if (m_bandStart && (event->buttons() & Qt::LeftButton))
        updateRubberBand(QRect(*m_bandStart, event->position().toPoint()));
    pointerMovedTo(event->position());
}

void FrmLayout::pointerMovedTo(QPointF pixels)
{
    m_hIdentifyX = pixels.x();
    m_vIdentifyY = pixels.y();
    updateMarkers();
    Q_EMIT readoutChanged(m_geometry.readout(m_geometry.toUnits(pixels)));
    Q_EMIT pointerMoved(m_geometry.toLabel(pixels));
}

void FrmLayout::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A handle of the one selected object resizes it.
    if (const std::optional<Handle> h = handleAt(event->position().toPoint());
        h && !Selektovan2Move && event->button() == Qt::LeftButton) {
        beginResize(*h, event->globalPosition());
        return;
    }
    // The keys go to the surface now: the arrows and Delete act on the
    // selected object. The selection frame is a handle to move the object
    // by, also a text being typed into (a drag inside it selects letters).
    if (!Selektovan2Move && event->button() == Qt::LeftButton && onSelectionFrame(event->position().toPoint())) {
        beginObjectDrag(*OBJEKT, event->globalPosition());
        return;
    }
    // A drag on the bare surface draws a rubber band around objects.
    if (!Selektovan2Move && event->button() == Qt::LeftButton) {
        m_bandStart = event->position().toPoint();
        m_bandEnd = *m_bandStart;
    }
    Q_EMIT surfacePressed();
}

void FrmLayout::mouseReleaseEvent(QMouseEvent *event)
{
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

void FrmLayout::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!onSelectionFrame(event->position().toPoint()))
        Q_EMIT surfaceDoubleClicked();
}

// With an object selected and the surface focused (a selected object that is
// not a text, or the surface clicked): the arrows nudge it by one scroll step
// of the position boxes, ten with Shift; Delete deletes it.
void FrmLayout::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!OBJEKT || !m_pools.element(*OBJEKT).visible || (modifiers & ~Qt::ShiftModifier)) {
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

void FrmLayout::updateMarkers()
{
    // The markers live on the ruler strips; only those need painting again.
    const int strip = qCeil(m_geometry.twipsToPixels(kMarkerLengthTwips)) + 1;
    update(0, 0, width(), strip);
    update(0, 0, strip, height());
}

} // namespace tavrin
