#include "publish/PublishedSetCommands.h"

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

} // namespace tavrin
