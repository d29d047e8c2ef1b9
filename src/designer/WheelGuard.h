#pragma once

class QScrollArea;

namespace tavrin {

// The controls of a scrolled panel (combo boxes, spin boxes, scroll bars)
// change with the mouse wheel only while they have the keyboard focus: a
// wheel over one without it scrolls the panel, as over its bare background,
// so that scrolling down a panel never changes a value on the way. Covers
// the controls the panel holds when this is called.
void scrollPanelOnWheel(QScrollArea *panel);

} // namespace tavrin
