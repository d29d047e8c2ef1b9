#pragma once

#include <QIcon>

namespace tavrin {

// The program's own icon in every size it ships (16 to 256 pixels), for the
// windows, the tray icon and the About window.
QIcon programIcon();

} // namespace tavrin
