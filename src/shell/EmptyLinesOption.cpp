/*
 * A check box that shows and edits the oDropEmptyLines flag of the text object selected on an
 * attached DesignSurface; showSelection reads the flag into the box, and the toggled signal writes
 * it back through apply.
 */
#include "shell/EmptyLinesOption.h"

#include "designer/DesignSurface.h"

#include <QSignalBlocker>

namespace tavrin {

EmptyLinesOption::EmptyLinesOption(QWidget *parent)
    : QCheckBox(QStringLiteral("Leave out empty field lines"), parent)
{
    setObjectName(QStringLiteral("dropEmptyLines"));
    setToolTip(QStringLiteral("When printed with a record: a line whose ${column} fields are all empty is left out"));
    connect(this, &QCheckBox::toggled, this, &EmptyLinesOption::apply);
    showSelection();
}

void EmptyLinesOption::attach(DesignSurface *surface)
{
    m_surface = surface;
    showSelection();
}

void EmptyLinesOption::showSelection()
{
    const bool text = m_surface && m_surface->shownObject && m_surface->shownObject->kind == PoolKind::Text;
    // Signals are blocked so that showing the selection does not fire toggled and write the shown
    // value back into the record.
    const QSignalBlocker quiet(this);
    setEnabled(text);
    setChecked(text && m_surface->pools().element(*m_surface->shownObject).record.oDropEmptyLines);
}

void EmptyLinesOption::apply(bool drop)
{
    // With no surface, no selection or a selection that is not a text, the toggle changes nothing.
    if (m_surface && m_surface->shownObject && m_surface->shownObject->kind == PoolKind::Text)
        m_surface->pools().element(*m_surface->shownObject).record.oDropEmptyLines = drop;
}

} // namespace tavrin
