#include "designer/FrmLayout.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

namespace tavrin {

FrmLayout::FrmLayout(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLayout"));
    setWindowTitle(tr("Label"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Loading the surface disarms follow mode.
    Selektovan2Move = false;
}

FrmLayout::~FrmLayout() = default;

void FrmLayout::ResizeLayout(double width, double height, ScaleMode unit)
{
    m_width = width;
    m_height = height;
    m_unit = unit;
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const double margin = rulerMargin(unit);
    resize(int(unitsToPixels(width + 2 * margin, unit, dpi)) + 1, int(unitsToPixels(height + 2 * margin, unit, dpi)) + 1);
    update();
}

void FrmLayout::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closedByUser();
}

void FrmLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const double margin = unitsToPixels(rulerMargin(m_unit), m_unit, dpi);
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawRect(QRectF(margin, margin, unitsToPixels(m_width, m_unit, dpi), unitsToPixels(m_height, m_unit, dpi)));
}

} // namespace tavrin
