#pragma once

#include <QString>

namespace tavrin {

// The program version "major.minor.patch", each part a plain decimal number.
inline QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TAVRIN_VERSION_MAJOR).arg(TAVRIN_VERSION_MINOR).arg(TAVRIN_VERSION_PATCH);
}

// The caption of the main window and the tip of the tray icon.
inline QString programCaption() { return QStringLiteral("Pelagon ") + programVersion(); }

} // namespace tavrin
