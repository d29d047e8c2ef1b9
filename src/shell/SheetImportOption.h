#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The command-line option --import-sheets FILE...: label sheet templates read
// into the user's own sheet list (sheets.json in the program folder), without
// a window. What happened goes to standard error; returns the exit status
// (0 when every file was read, 1 otherwise, 2 when no file is named). The
// program folder must be prepared.
int runSheetImportOption(const QStringList &paths, const QString &programName);

} // namespace tavrin
