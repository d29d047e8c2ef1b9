#pragma once

#include <QString>

namespace tavrin {

// One line on standard error for commands that run without a window:
// "<program>: <text>".
void printProgramLine(const QString &programName, const QString &text);

} // namespace tavrin
