#include "label/SurfaceGeometry.h"

#include "core/Numbers.h"
#include "core/UnitText.h"
#include "label/LabelDocument.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// The window ends this far beyond the edge lines.
constexpr double kWindowPadTwips = 100;

// Millimetre ticks: 4 mm at 5, 15, 25 ..., 3 mm at 10, 20, 30 ..., else 1.5 mm.
double millimetreTickLength(int position)
{
    switch (position % 10) {
    case 5:
        return 4;
    case 0:
        return 3;
    default:
        return 1.5;
    }
}

// One millimetre ruler: a tick at every whole millimetre from 5 to
// rnd(roomExtent - 2), named after its position. The tick at rnd(labelExtent) + 5
// is the edge line and reaches rnd(crossExtent) + 9, across the label.
QList<RulerLine> millimetreRuler(const QString &prefix, double roomExtent, double labelExtent, double crossExtent)
{
    QList<RulerLine> ruler;
    const double last = roundHalfEven(roomExtent - 2);
    const double edgeAt = roundHalfEven(labelExtent) + 5;
    for (int i = 5; i <= last; ++i) {
        const bool edge = i == edgeAt;
        ruler.append({prefix + QString::number(i), double(i), edge ? roundHalfEven(crossExtent) + 9 : millimetreTickLength(i), edge});
    }
    return ruler;
}

constexpr double kInchOrigin = 0.1;
constexpr double kInchTick = 0.125;

// Inch ticks repeat every eight: a whole inch 0.2, quarters and the half 0.1,
// eighths 0.05.
double inchTickLength(int tick)
{
    if (tick % 8 == 0)
        return 0.2;
    return tick % 2 == 1 ? 0.05 : 0.1;
}

// The number of the first tick at or beyond the label's edge (tick k lies at
// 0.1 + k / 8, the edge at extent + 0.1). An edge within a billionth of a tick
// counts as lying on it.
std::optional<double> firstTickAtOrBeyond(double extent)
{
    if (!std::isfinite(extent))
        return std::nullopt;
    return std::max(0.0, std::ceil(extent / kInchTick - 1e-9));
}

// One inch ruler: a tick every eighth of an inch from 0.1 while it lies within
// roomExtent - 0.2, named with the running counter shared by both rulers. The
// first tick at or beyond the label's edge is the edge line and reaches
// crossExtent + 0.5, across the label.
QList<RulerLine> inchRuler(const QString &prefix, int &counter, double roomExtent, double labelExtent, double crossExtent)
{
    QList<RulerLine> ruler;
    const double limit = roomExtent - 0.2;
    const std::optional<double> edgeTick = firstTickAtOrBeyond(labelExtent);
    for (int k = 0; kInchOrigin + k * kInchTick <= limit; ++k) {
        const bool edge = edgeTick && k == *edgeTick;
        ruler.append({prefix + QString::number(++counter), kInchOrigin + k * kInchTick,
                      edge ? crossExtent + 0.5 : inchTickLength(k), edge});
    }
    return ruler;
}

} // namespace

SurfaceGeometry::SurfaceGeometry(double width, double height, ScaleMode unit, double dpi, QSizeF roomPixels)
    : m_width(width), m_height(height), m_unit(unit), m_dpi(dpi)
{
    m_room = QSizeF(toUnits(roomPixels.width()), toUnits(roomPixels.height()));
    if (unit == ScaleMode::Inches)
        buildInchRulers();
    else
        buildMillimetreRulers();
}

QSize SurfaceGeometry::roomOnScreen(QSize screen, int mainWindowWidth)
{
    return QSize(std::max(0, screen.width() - mainWindowWidth), int(0.94 * screen.height()));
}

SurfaceGeometry SurfaceGeometry::forLabel(double width, double height, ScaleMode unit, double dpi)
{
    // Beyond the label's far edge the rulers need room for the edge lines:
    // in millimetres the edge at rnd(side) + 5 within rnd(room - 2), in inches
    // the first eighth at or beyond side + 0.1 within room - 0.2.
    const double beyond = unit == ScaleMode::Inches ? 0.6 : 15.0;
    const double largest = convertUnits(LabelDocument::kMaxLabelSide, ScaleMode::Millimetres, unit);
    const auto room = [&](double side) {
        const bool drawable = std::isfinite(side) && side <= largest;
        return drawable ? unitsToPixels(std::max(side, 0.0) + beyond, unit, dpi) : 0.0;
    };
    return SurfaceGeometry(width, height, unit, dpi, QSizeF(room(width), room(height)));
}

void SurfaceGeometry::buildMillimetreRulers()
{
    m_left = millimetreRuler(QStringLiteral("vLine"), m_room.height(), m_height, m_width);
    m_top = millimetreRuler(QStringLiteral("hLine"), m_room.width(), m_width, m_height);
}

void SurfaceGeometry::buildInchRulers()
{
    int counter = 0;
    m_left = inchRuler(QStringLiteral("vLine"), counter, m_room.height(), m_height, m_width);
    m_top = inchRuler(QStringLiteral("hLine"), counter, m_room.width(), m_width, m_height);
}

std::optional<RulerLine> SurfaceGeometry::edgeOf(const QList<RulerLine> &ruler)
{
    const auto edge = std::find_if(ruler.cbegin(), ruler.cend(), [](const RulerLine &line) { return line.edge; });
    if (edge == ruler.cend())
        return std::nullopt;
    return *edge;
}

QSize SurfaceGeometry::windowPixels() const
{
    const std::optional<RulerLine> right = rightEdge();
    const std::optional<RulerLine> bottom = bottomEdge();
    if (!right || !bottom)
        return {};
    const double pad = twipsToPixels(kWindowPadTwips);
    return QSize(qRound(toPixels(right->position) + pad), qRound(toPixels(bottom->position) + pad));
}

QString SurfaceGeometry::readout(QPointF surfacePoint) const
{
    const QString suffix = m_unit == ScaleMode::Inches ? QStringLiteral(" ''") : QStringLiteral(" mm");
    return formatSize(surfacePoint.x() - margin(), m_unit) + suffix + QStringLiteral("  :  ")
        + formatSize(surfacePoint.y() - margin(), m_unit) + suffix;
}

} // namespace tavrin
