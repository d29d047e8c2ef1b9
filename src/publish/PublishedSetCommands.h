#pragma once

#include "core/Result.h"

#include <QString>
#include <functional>

namespace tavrin {

class LabelDatabase;
class SettingsStore;

// Shown after the label database or the runtime settings changed wholesale.
inline const QString kRestartMessage = QStringLiteral("You must to restart application to take changes.");

// "Merge Label Database" once the user has agreed: checks the published set
// in the publish folder (nothing local changes when it is unsound), copies
// its pictures into the label pictures folder and its publish.ini into the
// Labels folder (an error there stops before the database), then merges its
// label into the local label database in one transaction (MergeItem).
// `filesCopied` is called between the file copies and the database work.
Status mergePublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                         const std::function<void()> &filesCopied = {});

// Reads the eight lines of a publish.ini into the runtime settings. Nothing
// is written unless all eight lines were read.
Status applyPublishedSettings(const QString &iniPath, const SettingsStore &store);

// Points of a takeover at which a test may stop the process.
enum class TakeoverPoint {
    FilesCopied,     // merge: pictures and publish.ini copied, the label not merged yet
    LabelMerged,     // merge: the label merged, the settings not taken over yet
    FolderReplaced,  // replace: the new Labels folder in place, the settings not taken over yet
};
using TakeoverCheckpoint = std::function<void(TakeoverPoint)>;

// The two commands once the user has agreed, for the tray menu and the
// command line alike: merge (mergePublishedSet) or replace the Labels folder
// (LabelFolderReplace, with `local` closed meanwhile and opened again on
// whichever database is then in place), then take over the runtime settings
// from the publish.ini now in the Labels folder. The first error stops.
//
// Labels and settings change together or not at all, even when the process
// is killed: a marker file in the Labels folder says that a takeover is
// under way, from before its first change until the settings are written,
// and completeInterruptedTakeover() finishes the work at the next start.
Status mergePublishedSetAndSettings(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                                    const SettingsStore &store, const TakeoverCheckpoint &checkpoint = {});
Status replaceWithPublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                               const SettingsStore &store, const TakeoverCheckpoint &checkpoint = {});

// Completes a takeover that was cut short (the process killed): a replace
// whose new folder is in place gets its runtime settings; a merge is run
// again from the publish folder (merging the same label twice gives the
// same label). Run at start-up, after LabelFolderReplace::recover(), before
// anything reads the labels or the settings. Says what was done (empty
// when there was nothing to do).
Result<QString> completeInterruptedTakeover(const QString &publishFolder, const QString &labelsFolder,
                                            const QString &databaseFile, const SettingsStore &store);

} // namespace tavrin
