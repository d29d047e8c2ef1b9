#include "publish/PublishedSetCommands.h"

#include "label/LabelDatabase.h"
#include "publish/LabelFolderReplace.h"
#include "publish/LabelMerge.h"
#include "publish/PublishFiles.h"
#include "publish/PublishIni.h"
#include "publish/PublishedSet.h"

#include <QDir>

namespace tavrin {

Status mergePublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local)
{
    const PublishedSetFiles source = PublishedSetFiles::in(publishFolder);
    const PublishedSetFiles target = PublishedSetFiles::in(labelsFolder);
    const Result<PublishedSet> set = PublishedSet::check(source);
    if (!set.ok())
        return set.error();
    if (Status s = PublishFiles::copyFilesInto(source.pictures, target.pictures); !s.ok())
        return s;
    if (Status s = PublishFiles::copyFileOver(source.ini, target.ini, kOwnerOnly); !s.ok())
        return s;
    const Result<int> merged = MergeItem(local, set->rows);
    return merged.ok() ? Status() : Status(merged.error());
}

Status applyPublishedSettings(const QString &iniPath, const SettingsStore &store)
{
    const Result<RuntimeSettings> settings = PublishIni::read(iniPath);
    if (!settings.ok())
        return settings.error();
    settings->save(store);
    return {};
}

Status mergePublishedSetAndSettings(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                                    const SettingsStore &store)
{
    if (Status merged = mergePublishedSet(publishFolder, labelsFolder, local); !merged.ok())
        return merged;
    return applyPublishedSettings(PublishedSetFiles::in(labelsFolder).ini, store);
}

Status replaceWithPublishedSet(const QString &publishFolder, const QString &labelsFolder, LabelDatabase &local,
                               const SettingsStore &store)
{
    // The file is swapped under the connection: let go of it, and come back
    // to whichever database is in place afterwards (the old one on failure).
    local.close();
    const Status replaced = LabelFolderReplace(publishFolder, labelsFolder).run();
    (void)local.open();
    if (!replaced.ok())
        return replaced;
    return applyPublishedSettings(PublishedSetFiles::in(labelsFolder).ini, store);
}

} // namespace tavrin
