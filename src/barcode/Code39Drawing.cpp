#include "barcode/Code39Drawing.h"

#include "barcode/DeviceDots.h"
#include "barcode/QuarterTurn.h"
#include "core/Numbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>

namespace tavrin {

namespace {

// Bars, spaces and text line in a frame at the origin that has the drawing's
// own orientation.
void paintUpright(QPainter &painter, const QSize &frame, const Code39Drawing &d, int barWidthAdjustment)
{
    const int narrow = int(std::max<qint64>(1, frame.width() / d.symbol.moduleCount()));
    const double scale = d.height > 0 ? double(frame.height()) / d.height : 1.0;
    const int barRows = int(std::clamp(roundHalfEven(d.barBottom() * scale), 0.0, double(frame.height())));

    painter.fillRect(QRect(QPoint(0, 0), frame), d.background);
    if (barRows > 0) {
        const QByteArray &m = d.symbol.modules;
        painter.fillRect(QRect(0, 0, int(m.size()) * narrow, barRows), Qt::white);
        // All bars in one call: a PDF page then gets one fill state for the
        // symbol instead of one per bar.
        QVarLengthArray<QRect, 128> bars;
        for (qsizetype i = 0; i < m.size();) {
            qsizetype end = i;
            while (end < m.size() && m[end] == m[i])
                ++end;
            if (m[i] == '1')
                bars.append(QRect(int(i) * narrow, 0, adjustedBarWidth(int(end - i) * narrow, barWidthAdjustment), barRows));
            i = end;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRects(bars.constData(), int(bars.size()));
    }
    if (d.humanReadable) {
        // Centred under the symbol as painted, a quarter of the measured text
        // height below the bars.
        const double symbolWidth = double(d.symbol.moduleCount()) * narrow;
        const double left = (symbolWidth - d.textWidth * scale) / 2;
        const double top = (d.barBottom() + 0.25 * d.textHeight) * scale;
        painter.setFont(d.font);
        painter.setPen(d.textColour);
        const double ascent = QFontMetricsF(d.font, painter.device()).ascent();
        painter.drawText(QPointF(left, top + ascent), d.symbol.text);
    }
}

} // namespace

void paintCode39(QPainter &painter, const QRect &target, const Code39Drawing &d, int barWidthAdjustment)
{
    painter.save();
    const QSize frame = turnOntoFootprint(painter, target, d.quarterTurns);
    painter.setClipRect(QRect(QPoint(0, 0), frame), Qt::IntersectClip);
    paintUpright(painter, frame, d, barWidthAdjustment);
    painter.restore();
}

} // namespace tavrin
