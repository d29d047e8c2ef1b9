#pragma once

#include "core/Result.h"

#include <QString>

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
Status mergePublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local);

// Reads the eight lines of a publish.ini into the runtime settings. Nothing
// is written unless all eight lines were read.
Status applyPublishedSettings(const QString &iniPath, const SettingsStore &store);

// The two commands once the user has agreed, for the tray menu and the
// command line alike: merge (mergePublishedSet) or replace the Labels folder
// (LabelFolderReplace, with `local` closed meanwhile and opened again on
// whichever database is then in place), then take over the runtime settings
// from the publish.ini now in the Labels folder. The first error stops.
Status mergePublishedSetAndSettings(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                                    const SettingsStore &store);
Status replaceWithPublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                               const SettingsStore &store);

} // namespace tavrin
