#pragma once

#include "core/Units.h"
#include "label/ElementPools.h"

#include <QWidget>

namespace tavrin {

// The design surface: the label at real size between the rulers, and the
// element pools of the label's objects.
class FrmLayout : public QWidget {
    Q_OBJECT
public:
    explicit FrmLayout(QWidget *parent = nullptr);
    ~FrmLayout() override;

    ElementPools &pools() { return m_pools; }
    const ElementPools &pools() const { return m_pools; }

    // The selected object and follow mode.
    std::optional<ElementRef> OBJEKT;
    bool Selektovan2Move = false;

    // Sizes the surface for a label of w x h in the given unit.
    void ResizeLayout(double width, double height, ScaleMode unit);

    double labelWidth() const { return m_width; }
    double labelHeight() const { return m_height; }
    ScaleMode unit() const { return m_unit; }

Q_SIGNALS:
    // The user closed the surface window.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ElementPools m_pools;
    double m_width = 0;
    double m_height = 0;
    ScaleMode m_unit = ScaleMode::Millimetres;
};

} // namespace tavrin
