#pragma once

#include "shell/CommandLine.h"

#include <QString>

namespace tavrin {

// The command-line options --merge-published and --replace-published: the
// tray menu's commands for a station without a tray, with the same checks and
// transactions, no question and no window. What happened goes to standard
// error; returns the exit status (0 done, 1 failed). The program folder must
// be prepared, and a core application must exist.
int runPublishedSetOption(CommandLine::PublishedSetCommand command, const QString &programName);

} // namespace tavrin
