#pragma once

#include <QCheckBox>
#include <QPointer>

namespace tavrin {

class DesignSurface;

// The check box of a selected text: whether a line whose ${column} fields
// are all empty is left out when the label prints. Enabled only while a text
// is selected.
class EmptyLinesOption : public QCheckBox {
    Q_OBJECT
public:
    explicit EmptyLinesOption(QWidget *parent = nullptr);

    void attach(DesignSurface *surface);
    // Shows the setting of the surface's selected object.
    void showSelection();

private:
    void apply(bool drop);

    QPointer<DesignSurface> m_surface;
};

} // namespace tavrin
