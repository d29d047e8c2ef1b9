#include "designer/FrmLayout.h"

#include "designer/ElementView.h"
#include "label/SurfacePainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QtMath>

namespace tavrin {

namespace {

// Fixed controls of the surface, in twips as they are laid out.
constexpr double kZeroPointTwips = 135;
constexpr double kMarkerLengthTwips = 227;
constexpr double kMarkerStartTwips = 283;

const QColor kMarkerColour(255, 0, 0);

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
    m_hIdentifyX = m_vIdentifyY = m_geometry.twipsToPixels(kMarkerStartTwips);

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
    m_zeroPoint->raise();
}

void FrmLayout::refreshElement(ElementRef ref)
{
    if (ElementView *v = view(ref); v && v->isVisible() == m_pools.element(ref).visible)
        v->refresh();
    else
        syncElements();
}

void FrmLayout::setFollowMode(bool on)
{
    Selektovan2Move = on;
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
    update();
}

void FrmLayout::setZoom(double zoom)
{
    m_zoom = zoom;
    // Before the first label is drawn there is nothing to scale yet.
    if (!m_geometry.fits())
        return;
    takeGeometry(geometryAt(labelWidth(), labelHeight(), unit(), m_zoom));
    for (ElementView *v : std::as_const(m_views))
        v->refresh();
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
}

void FrmLayout::mouseMoveEvent(QMouseEvent *event)
{
    m_hIdentifyX = event->position().x();
    m_vIdentifyY = event->position().y();
    updateMarkers();
    const QPointF point = m_geometry.toUnits(event->position());
    Q_EMIT readoutChanged(m_geometry.readout(point));
    Q_EMIT pointerMoved(point);
}

void FrmLayout::mousePressEvent(QMouseEvent *) { Q_EMIT surfacePressed(); }

void FrmLayout::mouseDoubleClickEvent(QMouseEvent *) { Q_EMIT surfaceDoubleClicked(); }

void FrmLayout::updateMarkers()
{
    // The markers live on the ruler strips; only those need painting again.
    const int strip = qCeil(m_geometry.twipsToPixels(kMarkerLengthTwips)) + 1;
    update(0, 0, width(), strip);
    update(0, 0, strip, height());
}

} // namespace tavrin
