/*
 * Edits the look of the shape selected on a DesignSurface. showSelection copies the shape's
 * settings into the controls with their signals blocked. Any change in the controls goes through
 * applyToSelected, which rebuilds the settings from all controls and writes them to the selected
 * record. The line width is held in millimetres and converted to the label's unit only for display
 * and for the record, so a unit change just redisplays it. Nothing is applied while no visible
 * shape is selected.
 */
#include "shell/ShapeOptions.h"

#include "core/Named.h"
#include "core/Numbers.h"
#include "core/UnitText.h"
#include "designer/ColourSwatch.h"
#include "designer/DesignSurface.h"
#include "label/ObjectLook.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrin {

namespace {

using Direction = ShapeStyle::Direction;

// The direction list, in the order of its entries.
const Direction kDirections[] = {Direction::Horizontal, Direction::Vertical, Direction::DiagonalDown, Direction::DiagonalUp};

// A cancelled QColorDialog returns an invalid colour, which becomes nullopt so that pickColour
// leaves the swatch unchanged.
std::optional<QColor> colourDialog(const QColor &initial, QWidget *parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

bool crosswise(Direction a, Direction b)
{
    // Only a change between horizontal and vertical counts; a change to or from a diagonal
    // direction leaves the box as it is.
    return (a == Direction::Horizontal && b == Direction::Vertical) || (a == Direction::Vertical && b == Direction::Horizontal);
}

} // namespace

// The width starts at the millimetre default and m_chooseColour starts as colourDialog; pickColour
// asks for colours only through that member.
ShapeOptions::ShapeOptions(QWidget *parent)
    : QGroupBox(QStringLiteral("Shape"), parent),
      m_lineWidthMm(defaultLineWidth(ScaleMode::Millimetres)),
      m_chooseColour(&colourDialog),
      m_direction(named<QComboBox>(QStringLiteral("shapeDirection"), this)),
      m_lineWidth(named<QLineEdit>(QStringLiteral("shapeLineWidth"), this)),
      m_lineColour(new ColourSwatch(QStringLiteral("shapeLineColour"), QStringLiteral("Line colour"), Qt::black, this)),
      m_fill(named<QCheckBox>(QStringLiteral("shapeFill"), QStringLiteral("Fill"), this)),
      m_fillColour(new ColourSwatch(QStringLiteral("shapeFillColour"), QStringLiteral("Fill colour"), Qt::white, this))
{
    setObjectName(QStringLiteral("shapeFrame"));
    // The order of the entries must match kDirections, since indexes map between the two.
    m_direction->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical"), QStringLiteral("Diagonal down"),
                           QStringLiteral("Diagonal up")});
    m_direction->setToolTip(QStringLiteral("Where a line runs in its box"));
    m_lineWidth->setToolTip(QStringLiteral("Line width, in the label's unit"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("Line:"), this), 0, 0);
    grid->addWidget(m_direction, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), this), 1, 0);
    grid->addWidget(m_lineWidth, 1, 1);
    grid->addWidget(m_lineColour, 2, 0, 1, 2);
    grid->addWidget(m_fill, 3, 0);
    grid->addWidget(m_fillColour, 3, 1);
    showLineWidth();

    connect(m_direction, &QComboBox::currentIndexChanged, this, &ShapeOptions::applyToSelected);
    connect(m_fill, &QCheckBox::toggled, this, &ShapeOptions::applyToSelected);
    connect(m_lineWidth, &QLineEdit::editingFinished, this, &ShapeOptions::lineWidthTyped);
    connect(m_lineColour, &QPushButton::clicked, this, [this] { pickColour(m_lineColour); });
    connect(m_fillColour, &QPushButton::clicked, this, [this] { pickColour(m_fillColour); });
}

void ShapeOptions::attach(DesignSurface *surface)
{
    m_surface = surface;
    showSelection();
}

void ShapeOptions::setLabelUnit(ScaleMode unit)
{
    m_unit = unit;
    showLineWidth();
}

LabelElement *ShapeOptions::selectedShape() const
{
    // Only a visible element of the Shape pool counts as selected; no surface or no shown object
    // gives null.
    if (!m_surface || !m_surface->shownObject || m_surface->shownObject->kind != PoolKind::Shape)
        return nullptr;
    LabelElement &e = m_surface->pools().element(*m_surface->shownObject);
    return e.visible ? &e : nullptr;
}

void ShapeOptions::showSelection()
{
    if (const LabelElement *e = selectedShape())
        showLook(shapeLookOf(e->record));
}

void ShapeOptions::showLook(const ShapeSettings &look)
{
    // The blockers keep these setters from firing applyToSelected back into the record being
    // shown; the width text needs none, as setText does not emit editingFinished.
    const QSignalBlocker quietDirection(m_direction);
    const QSignalBlocker quietFill(m_fill);
    // A direction not in kDirections leaves the list where it was.
    for (int i = 0; i < int(std::size(kDirections)); ++i) {
        if (kDirections[i] == look.style.direction)
            m_direction->setCurrentIndex(i);
    }
    m_fill->setChecked(look.style.filled);
    m_lineColour->setColour(colourFromValue(look.lineColour));
    m_fillColour->setColour(colourFromValue(look.fillColour));
    // The record's width is in the label's unit; it is kept here in millimetres.
    m_lineWidthMm = convertUnits(look.style.lineWidth, m_unit, ScaleMode::Millimetres);
    showLineWidth();
}

ShapeSettings ShapeOptions::settings() const
{
    ShapeSettings look;
    // max guards against the -1 of a list with no current entry.
    look.style.direction = kDirections[std::max(0, m_direction->currentIndex())];
    look.style.lineWidth = convertUnits(m_lineWidthMm, ScaleMode::Millimetres, m_unit);
    look.style.filled = m_fill->isChecked();
    look.lineColour = valueFromColour(m_lineColour->colour());
    look.fillColour = valueFromColour(m_fillColour->colour());
    return look;
}

void ShapeOptions::showLineWidth()
{
    m_lineWidth->setText(plainNumberText(convertUnits(m_lineWidthMm, ScaleMode::Millimetres, m_unit)));
}

// A width that cannot be drawn puts the last good one back.
void ShapeOptions::lineWidthTyped()
{
    // A width that fails to parse or is not acceptable in the unit is dropped; the old width is
    // shown again and still applied.
    const std::optional<double> width = readNumber(m_lineWidth->text());
    if (width && acceptableLineWidth(*width, m_unit))
        m_lineWidthMm = convertUnits(*width, m_unit, ScaleMode::Millimetres);
    showLineWidth();
    applyToSelected();
}

void ShapeOptions::pickColour(ColourSwatch *swatch)
{
    // The swatch stays raised while the modal dialog is open.
    swatch->setRaised(true);
    const std::optional<QColor> chosen = m_chooseColour(swatch->colour(), window());
    swatch->setRaised(false);
    if (!chosen)
        return;
    swatch->setColour(*chosen);
    applyToSelected();
}

// The selected shape keeps its form and takes the rest of the frame. A line
// turned from across to down (or back) turns its box with it.
void ShapeOptions::applyToSelected()
{
    LabelElement *e = selectedShape();
    if (!e)
        return;
    const ShapeSettings before = shapeLookOf(e->record);
    ShapeSettings after = settings();
    // The form is never taken from the controls, which have no form setting.
    after.style.form = before.style.form;
    LabelObjectRecord &r = e->record;
    if (after.style.form == ShapeStyle::Form::Line && crosswise(before.style.direction, after.style.direction)) {
        // For example, a horizontal line in a 40 by 2 box turned vertical gives longAcross true,
        // which matches Vertical, so the box becomes 2 by 40; a box already 2 by 40 is left alone.
        const bool longAcross = r.oWidth > r.oHeight;
        if (longAcross == (after.style.direction == Direction::Vertical))
            std::swap(r.oWidth, r.oHeight);
    }
    giveShapeLook(r, after);
    // The surface redraws the element before shapeChanged reaches listeners.
    m_surface->refreshElement(*m_surface->shownObject);
    Q_EMIT shapeChanged();
}

} // namespace tavrin
