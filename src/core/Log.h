#pragma once

#include <QString>

namespace tavrin {

// One time-stamped line on standard error ("2026-12-13 10:00:00.123 text").
void logLine(const QString &text);

} // namespace tavrin
