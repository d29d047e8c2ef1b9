/*
 * Takes a published label set from the publish folder into the Labels folder and the local label
 * database, then writes the runtime settings from the publish.ini now in the Labels folder. A
 * merge writes its own pending marker before its first change and removes it only once the
 * settings are saved. The replace marker, LabelFolderReplace::kSettingsPending, is removed the
 * same way by takeOverSettings. At start-up completeInterruptedTakeover looks for both markers:
 * the replace marker leads only to the settings being taken over, while the merge marker reruns
 * the whole merge. The optional checkpoint is called at each TakeoverPoint between steps.
 */
#include "publish/PublishedSetCommands.h"

#include "label/LabelDatabase.h"
#include "publish/LabelFolderReplace.h"
#include "publish/LabelMerge.h"
#include "publish/PublishFiles.h"
#include "publish/PublishIni.h"
#include "publish/PublishedSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

Status mergePublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                         const std::function<void()> &filesCopied)
{
    const PublishedSetFiles source = PublishedSetFiles::in(publishFolder);
    const PublishedSetFiles target = PublishedSetFiles::in(labelsFolder);
    // The check comes before any copy, so an unsound set returns here without touching the Labels
    // folder or the database.
    const Result<PublishedSet> set = PublishedSet::check(source);
    if (!set.ok())
        return set.error();
    // Pictures go first, then publish.ini. A failure in either returns before the database is
    // touched, and this function does not undo copies already made.
    if (Status s = PublishFiles::copyFilesInto(source.pictures, target.pictures); !s.ok())
        return s;
    if (Status s = PublishFiles::copyFileOver(source.ini, target.ini, kOwnerOnly); !s.ok())
        return s;
    // An empty std::function means no callback, so it is skipped.
    if (filesCopied)
        filesCopied();
    // The count that MergeItem returns is dropped; only its error reaches the caller.
    const Result<int> merged = MergeItem(local, set->rows);
    return merged.ok() ? Status() : Status(merged.error());
}

Status applyPublishedSettings(const QString &iniPath, const SettingsStore &store)
{
    const Result<RuntimeSettings> settings = PublishIni::read(iniPath);
    if (!settings.ok())
        return settings.error();
    // The store is written only after the whole file has been read.
    settings->save(store);
    return {};
}

namespace {

// Says that a merge is under way; removed once its settings are written.
const QString kMergePending = QStringLiteral(".merge-pending");

QString markerIn(const QString &labelsFolder, const QString &name) { return QDir(labelsFolder).filePath(name); }

// Opening for writing creates an empty file. Only its existence matters, because
// completeInterruptedTakeover checks it with QFileInfo::exists.
Status writeMarker(const QString &path)
{
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(path), marker.errorString())};
    return {};
}

// Lets callers pass an empty checkpoint, which is the default outside tests.
void reach(const TakeoverCheckpoint &checkpoint, TakeoverPoint point)
{
    if (checkpoint)
        checkpoint(point);
}

// The settings from the publish.ini in the Labels folder, then the marker goes.
Status takeOverSettings(const QString &labelsFolder, const QString &marker, const SettingsStore &store)
{
    if (Status s = applyPublishedSettings(PublishedSetFiles::in(labelsFolder).ini, store); !s.ok())
        return s;
    // The marker goes only after the settings are saved, so a kill before this point leaves it for
    // the next start. The result of the removal is ignored.
    QFile::remove(markerIn(labelsFolder, marker));
    return {};
}

} // namespace

Status mergePublishedSetAndSettings(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                                    const SettingsStore &store, const TakeoverCheckpoint &checkpoint)
{
    // The marker exists before the first change, so a kill at any later step leaves it behind.
    if (Status s = writeMarker(markerIn(labelsFolder, kMergePending)); !s.ok())
        return s;
    const Status merged = mergePublishedSet(publishFolder, labelsFolder, local, [&] { reach(checkpoint, TakeoverPoint::FilesCopied); });
    if (!merged.ok()) {
        // The label went in whole or not at all (one transaction); the
        // settings stay as they were.
        QFile::remove(markerIn(labelsFolder, kMergePending));
        return merged;
    }
    reach(checkpoint, TakeoverPoint::LabelMerged);
    // Settings are taken over only after the label merged; takeOverSettings then removes the
    // marker.
    return takeOverSettings(labelsFolder, kMergePending, store);
}

Status replaceWithPublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                               const SettingsStore &store, const TakeoverCheckpoint &checkpoint)
{
    // The file is swapped under the connection: let go of it, and come back
    // to whichever database is in place afterwards (the old one on failure).
    local.close();
    // Runs with the connection closed. The result of reopening is ignored, so `local` may stay
    // closed.
    const Status replaced = LabelFolderReplace(publishFolder, labelsFolder).run();
    (void)local.open();
    if (!replaced.ok())
        return replaced;
    reach(checkpoint, TakeoverPoint::FolderReplaced);
    // This marker differs from the merge marker, which lets completeInterruptedTakeover take over
    // only the settings rather than redo the replace.
    return takeOverSettings(labelsFolder, LabelFolderReplace::kSettingsPending, store);
}

Result<QString> completeInterruptedTakeover(const QString &publishFolder, const QString &labelsFolder,
                                            const QString &databaseFile, const SettingsStore &store)
{
    QStringList done;
    if (QFileInfo::exists(markerIn(labelsFolder, LabelFolderReplace::kSettingsPending))) {
        if (Status s = takeOverSettings(labelsFolder, LabelFolderReplace::kSettingsPending, store); !s.ok())
            return s.error();
        done << QStringLiteral("the runtime settings of the new label set were taken over");
    }
    if (QFileInfo::exists(markerIn(labelsFolder, kMergePending))) {
        // Nothing is connected this early at start-up, so the merge opens its own connection on
        // databaseFile.
        LabelDatabase local(databaseFile);
        if (Status s = local.open(); !s.ok())
            return s.error();
        // The rerun writes the marker again over the existing one, and removes it whether it
        // succeeds or fails.
        if (Status s = mergePublishedSetAndSettings(publishFolder, labelsFolder, local, store); !s.ok())
            return Error{QStringLiteral("An interrupted merge of the label database could not be completed: %1").arg(s.errorMessage())};
        done << QStringLiteral("the interrupted merge was completed with its runtime settings");
    }
    // An empty string means there was nothing to finish; the caller logs only a non-empty text.
    if (done.isEmpty())
        return QString();
    // With both markers present, the two phrases are joined by "; " into one sentence.
    return QStringLiteral("Interrupted takeover of a published label set: %1.").arg(done.join(QStringLiteral("; ")));
}

} // namespace tavrin
