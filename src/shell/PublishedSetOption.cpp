/*
 * Runs a merge or a replace of the published set without any window. It first checks that every
 * part of the set is present, then calls the same functions as the tray commands, and reports the
 * outcome as one line on standard error.
 */
#include "shell/PublishedSetOption.h"

#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "label/LabelDatabase.h"
#include "publish/PublishedSet.h"
#include "publish/PublishedSetCommands.h"
#include "shell/ProgramLine.h"

#include <QDir>

namespace tavrin {

int runPublishedSetOption(CommandLine::PublishedSetCommand command, const QString &programName)
{
    const bool merge = command == CommandLine::PublishedSetCommand::Merge;
    // The native-separator form of the path is used only in the messages; the work itself uses
    // ProgramFolder::publishDir unchanged.
    const QString publish = QDir::toNativeSeparators(ProgramFolder::publishDir());
    LabelDatabase local(ProgramFolder::labelDatabase());
    SettingsStore settings;
    // Without a whole set there is nothing to take over: say what is missing
    // before anything is touched.
    Status done = checkPublishedSetParts(PublishedSetFiles::in(ProgramFolder::publishDir()));
    // Merge or replace runs only when the parts check passed; a failure from either the check or
    // the work is reported in the same line.
    if (done.ok() && merge)
        done = mergePublishedSetAndSettings(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), local, settings);
    else if (done.ok())
        done = replaceWithPublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), local, settings);
    if (!done.ok()) {
        printProgramLine(programName, QStringLiteral("%1 from %2 failed: %3")
                                    .arg(merge ? QStringLiteral("merging the published set") : QStringLiteral("replacing the label database"),
                                         publish, done.errorMessage()));
        return 1;
    }
    printProgramLine(programName, (merge ? QStringLiteral("the published set in %1 was merged into the label database.")
                                   : QStringLiteral("the label database was replaced by the published set in %1."))
                                .arg(publish)
                                + QLatin1Char(' ') + kRestartMessage);
    return 0;
}

} // namespace tavrin
