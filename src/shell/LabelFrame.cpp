/*
 * Builds the LABEL frame and keeps the unit the window works in and the last size the design
 * surface accepted. The width and height boxes hold free text, so every read goes through size(),
 * which may fail. The unit switch converts the boxes and the accepted size together. The sheet
 * choice asks the frame for the label size in millimetres whenever it needs it. The unit button
 * and NEW only emit signals, so the owning window does the rebuilding.
 */
#include "shell/LabelFrame.h"

#include "core/Named.h"
#include "core/UnitText.h"
#include "label/LabelRecord.h"
#include "shell/PanelWidgets.h"
#include "shell/SheetChoice.h"
#include "shell/WidgetNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

// The sheet choice gets a callback rather than a fixed size, so it always sees the size as it
// stands when it asks.
LabelFrame::LabelFrame(QWidget *parent)
    : QGroupBox(QStringLiteral("LABEL [Metric]"), parent),
      m_width(named<QLineEdit>(WidgetName::labelWidth, this)),
      m_height(named<QLineEdit>(WidgetName::labelHeight, this)),
      m_unitButton(linkButton(WidgetName::unitButton, QStringLiteral("mm"), this)),
      m_newButton(linkButton(WidgetName::newLabelButton, QStringLiteral("NEW"), this)),
      m_sheet(new SheetChoice([this] { return labelSizeMm(); }, this))
{
    setObjectName(WidgetName::labelFrame);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(m_unitButton, 0, 2);
    grid->addWidget(m_newButton, 1, 2);
    grid->addWidget(m_sheet, 2, 0, 1, 3);
    connect(m_unitButton, &QPushButton::clicked, this, &LabelFrame::unitSwitchClicked);
    connect(m_newButton, &QPushButton::clicked, this, &LabelFrame::newLabelClicked);
}

void LabelFrame::showUnit(ScaleMode unit)
{
    m_unit = unit;
    setTitle(labelFrameCaption(unit));
    m_unitButton->setText(unitCaption(unit));
}

Result<QSizeF> LabelFrame::size() const { return readLabelSize(m_width->text(), m_height->text()); }

void LabelFrame::showSize(const QString &width, const QString &height)
{
    m_width->setText(width);
    m_height->setText(height);
}

void LabelFrame::restoreAcceptedSize() { showSize(sizeBoxText(m_accepted.width()), sizeBoxText(m_accepted.height())); }

Result<ScaleMode> LabelFrame::switchUnit()
{
    const Result<QSizeF> current = size();
    // An unreadable box returns before anything changes, so a refused switch leaves the unit and
    // the boxes as they were.
    if (!current)
        return current.error();
    const ScaleMode from = m_unit;
    // Only inches turns into millimetres; any other unit turns into inches.
    const ScaleMode to = from == ScaleMode::Inches ? ScaleMode::Millimetres : ScaleMode::Inches;
    showUnit(to);
    showSize(formatSize(convertUnits(current->width(), from, to), to), formatSize(convertUnits(current->height(), from, to), to));
    // The last size that fitted is the same label measured in the new unit.
    m_accepted = QSizeF(convertUnits(m_accepted.width(), from, to), convertUnits(m_accepted.height(), from, to));
    return to;
}

void LabelFrame::showRecord(const LabelRecord &record)
{
    if (record.has("frmScaleMode")) {
        m_unit = record.unit();
        m_unitButton->setText(m_unit == ScaleMode::Millimetres ? QStringLiteral("mm") : QStringLiteral("Inch"));
    }
    // A zero or negative stored size also leaves its box unchanged.
    if (record.has("lWidth") && record.lWidth > 0)
        m_width->setText(QString::number(record.lWidth));
    if (record.has("lHeight") && record.lHeight > 0)
        m_height->setText(QString::number(record.lHeight));
    m_sheet->showRecord(record);
}

QSizeF LabelFrame::labelSizeMm() const
{
    // When a box is unreadable, the accepted size is used. For example, inch boxes of 6 and 4
    // scale to 152.4 by 101.6 mm.
    const QSizeF shown = size().ok() ? *size() : m_accepted;
    const double toMm = convertUnits(1.0, m_unit, ScaleMode::Millimetres);
    return shown * toMm;
}

Status LabelFrame::writeRecord(LabelRecord &record) const
{
    const Result<QSizeF> current = size();
    // On error the record is left untouched, including its sheet.
    if (!current)
        return current.error();
    record.lWidth = current->width();
    record.lHeight = current->height();
    record.frmScaleMode = scaleModeCode(m_unit);
    m_sheet->writeRecord(record);
    return {};
}

} // namespace tavrin
