#pragma once

#include "core/Result.h"

#include <QString>

namespace tavrin {

class LabelDatabase;
class SettingsStore;

// "Merge Label Database" once the user has agreed: checks the published set
// in the publish folder (nothing local changes when it is unsound), copies
// its pictures into the label pictures folder and its publish.ini into the
// Labels folder (an error there stops before the database), then merges its
// label into the local label database in one transaction (MergeItem).
Status mergePublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local);

// Reads the eight lines of a publish.ini into the runtime settings. Nothing
// is written unless all eight lines were read.
Status applyPublishedSettings(const QString &iniPath, const SettingsStore &store);

} // namespace tavrin
