#include "designer/ColourSwatch.h"

namespace tavrin {

ColourSwatch::ColourSwatch(const QString &objectName, const QString &caption, const QColor &colour, QWidget *parent)
    : QPushButton(caption, parent), m_colour(colour)
{
    setObjectName(objectName);
    setToolTip(caption);
    // Tab reaches it and Space opens the colour dialog; a click leaves the
    // keyboard where it was (a text being typed into keeps it).
    setFocusPolicy(Qt::TabFocus);
    restyle();
}

void ColourSwatch::setColour(const QColor &colour)
{
    m_colour = colour;
    restyle();
}

void ColourSwatch::setRaised(bool raised)
{
    m_raised = raised;
    restyle();
}

void ColourSwatch::restyle()
{
    // The caption stays readable on dark and light colours.
    const QColor text = m_colour.lightnessF() < 0.5 ? Qt::white : Qt::black;
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: %3; padding: 2px 6px; }"
                                 " QPushButton:focus { border: 2px solid palette(highlight); }")
                      .arg(m_colour.name(), text.name(),
                           m_raised ? QStringLiteral("2px outset lightgray") : QStringLiteral("1px solid gray")));
}

} // namespace tavrin
