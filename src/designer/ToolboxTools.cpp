// The main window's object tools that act on the design surface.

#include "shell/FrmToolbox.h"

#include "barcode/Rotation.h"
#include "core/Prompter.h"

#include <QToolButton>

namespace tavrin {

// Finds the two rotate buttons by object name. If findChild finds no such child it returns null,
// and Qt then makes no connection for that button.
void FrmToolbox::connectTools()
{
    connect(findChild<QToolButton *>(QStringLiteral("Picture1(5)")), &QToolButton::clicked, this,
            [this] { rotateSelected(Turn::Clockwise); });
    connect(findChild<QToolButton *>(QStringLiteral("Picture1(6)")), &QToolButton::clicked, this,
            [this] { rotateSelected(Turn::CounterClockwise); });
}

// Does nothing without a layout or a selected object. When rotation fails it shows a warning and
// leaves the selection unchanged.
void FrmToolbox::rotateSelected(Turn turn)
{
    if (!m_layout || !m_layout->OBJEKT)
        return;
    const PixelScale scale{m_layout->unit(), m_layout->surfaceGeometry().dpi()};
    const Result<ElementRef> turned = rotateSelectedObject(m_layout->pools(), *m_layout->OBJEKT, turn, scale);
    if (!turned.ok()) {
        Prompter::current().warning(turned.errorMessage());
        return;
    }
    // The rotation returns its own element reference, so the selection is pointed at that
    // reference before syncElements runs.
    m_layout->OBJEKT = *turned;
    m_layout->syncElements();
}

} // namespace tavrin
