#pragma once

#include <QColor>
#include <QPushButton>

namespace tavrin {

// A colour swatch of the property panel ("ForeColor", "BackColor"): a caption
// on the colour it holds. It looks flat, and raised while its colour dialog
// is open.
class ColourSwatch : public QPushButton {
    Q_OBJECT
public:
    ColourSwatch(const QString &objectName, const QString &caption, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    void setRaised(bool raised);

private:
    void restyle();

    QColor m_colour;
    bool m_raised = false;
};

} // namespace tavrin
