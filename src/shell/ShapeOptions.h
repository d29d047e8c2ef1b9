#pragma once

#include "core/Units.h"
#include "designer/ObjectEditing.h"

#include <QColor>
#include <QGroupBox>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tavrin {

class ColourSwatch;
class DesignSurface;

// The "Shape" frame: the line direction, line width (in the label's unit),
// line colour and fill of a box, ellipse or line. It shows the selected
// shape and changes it; with anything else selected it holds the look of
// the next shape placed.
class ShapeOptions : public QGroupBox {
    Q_OBJECT
public:
    explicit ShapeOptions(QWidget *parent = nullptr);

    void attach(DesignSurface *surface);
    // The label's unit: the line width is shown and typed in it.
    void setLabelUnit(ScaleMode unit);
    // Shows the look of the surface's selected shape, if one is selected.
    void showSelection();
    // The look the frame holds (the tool chooses the form).
    ShapeSettings settings() const;

    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;
    // The colour dialog (replaced by tests).
    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }

Q_SIGNALS:
    // The frame has changed the selected shape (an edit to keep in the history).
    void shapeChanged();

private:
    LabelElement *selectedShape() const;
    void showLook(const ShapeSettings &look);
    void showLineWidth();
    void lineWidthTyped();
    void pickColour(ColourSwatch *swatch);
    void applyToSelected();

    QPointer<DesignSurface> m_surface;
    ScaleMode m_unit = ScaleMode::Millimetres;
    double m_lineWidthMm;
    ColourChooser m_chooseColour;
    QComboBox *m_direction;
    QLineEdit *m_lineWidth;
    ColourSwatch *m_lineColour;
    QCheckBox *m_fill;
    ColourSwatch *m_fillColour;
};

} // namespace tavrin
