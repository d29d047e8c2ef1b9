#pragma once

#include <QStringList>
#include <chrono>

namespace tavrin {

// The built-in PDF printer writes each job as NAME.pdf.XXXXXX.part (earlier
// versions: NAME.pdf.part) and renames it to NAME.pdf once complete, so a
// print that was killed leaves its part file.
// Removes the part files directly in the output folder that nobody has
// written for `quiet` (a print of the other edition, running at this moment
// in the same program folder, keeps its own) and returns their names.
QStringList removeUnfinishedPdfs(const QString &outputFolder, std::chrono::seconds quiet);

} // namespace tavrin
