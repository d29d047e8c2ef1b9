#include "publish/LabelFolderReplace.h"

#include "core/Log.h"
#include "publish/PublishFiles.h"
#include "publish/PublishedSet.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

const QString kDatabaseName = QStringLiteral("data.mdb");

bool isFolder(const QString &path) { return QFileInfo(path).isDir(); }

} // namespace

LabelFolderReplace::LabelFolderReplace(QString publishFolder, QString labelsFolder)
    : m_publish(std::move(publishFolder)), m_labels(QDir::cleanPath(labelsFolder))
{
}

QString LabelFolderReplace::stagingFolder(const QString &labelsFolder)
{
    return QDir::cleanPath(labelsFolder) + QStringLiteral(".replacing");
}

QString LabelFolderReplace::oldFolder(const QString &labelsFolder)
{
    return QDir::cleanPath(labelsFolder) + QStringLiteral(".replaced");
}

Status LabelFolderReplace::reach(Step step) const { return checkpoint ? checkpoint(step) : Status(); }

Status LabelFolderReplace::run()
{
    // Leftovers of an earlier run first, so that both side names are free.
    if (const Result<QString> recovered = recover(m_labels); !recovered.ok())
        return recovered.error();
    // The swap always moves a folder aside, even the first time.
    if (!QDir().mkpath(m_labels))
        return Error{QStringLiteral("Cannot create the folder '%1'.").arg(QDir::toNativeSeparators(m_labels))};
    Status replaced = stage();
    if (replaced.ok())
        replaced = swap();
    if (!replaced.ok()) {
        (void)PublishFiles::removeTree(stagingFolder(m_labels));
        return replaced;
    }
    // The new folder is in place: clearing the old one away may fail without
    // undoing the replace (the next start finishes it).
    if (Status s = finish(m_labels); !s.ok())
        logLine(s.errorMessage());
    if (Status s = reach(Step::Finished); !s.ok())
        logLine(s.errorMessage());
    return {};
}

Status LabelFolderReplace::stage() const
{
    const QString staging = stagingFolder(m_labels);
    const PublishedSetFiles source = PublishedSetFiles::in(m_publish);
    const PublishedSetFiles target = PublishedSetFiles::in(staging, kDatabaseName);
    if (!QDir().mkpath(target.pictures))
        return Error{QStringLiteral("Cannot create the folder '%1'.").arg(QDir::toNativeSeparators(target.pictures))};
    if (Status s = PublishFiles::copyFilesInto(source.pictures, target.pictures); !s.ok())
        return s;
    if (Status s = reach(Step::Staging); !s.ok())
        return s;
    // The loose files of Publish may hold the connection string: owner-only.
    if (Status s = PublishFiles::copyFilesInto(m_publish, staging, kOwnerOnly); !s.ok())
        return s;
    if (Status s = PublishFiles::renameOver(QDir(staging).filePath(PublishedSetFiles::DatabaseName), target.database);
        !s.ok())
        return s;
    if (Result<PublishedSet> checked = PublishedSet::check(target); !checked.ok())
        return checked.error();
    QFile pending(QDir(staging).filePath(kSettingsPending));
    if (!pending.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(pending.fileName()), pending.errorString())};
    pending.close();
    return reach(Step::Staged);
}

Status LabelFolderReplace::swap() const
{
    const QString old = oldFolder(m_labels);
    const QString staging = stagingFolder(m_labels);
    if (Status s = PublishFiles::renameOver(m_labels, old); !s.ok())
        return s;
    Status s = reach(Step::MovedAside);
    if (s.ok())
        s = PublishFiles::renameOver(staging, m_labels);
    if (s.ok()) {
        s = reach(Step::Swapped);
        if (!s.ok())
            (void)PublishFiles::renameOver(m_labels, staging);
    }
    // Undo: the old folder back in its place (recover() does the same at the
    // next start should this fail too).
    if (!s.ok())
        (void)PublishFiles::renameOver(old, m_labels);
    return s;
}

Status LabelFolderReplace::finish(const QString &labelsFolder)
{
    const QString old = oldFolder(labelsFolder);
    if (!isFolder(old))
        return {};
    // Subfolders of the old folder other than Pictures belong to the user: keep them.
    const QDir oldDir(old);
    for (const QString &name : oldDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString kept = QDir(labelsFolder).filePath(name);
        if (name == PublishedSetFiles::PicturesName || QFileInfo::exists(kept))
            continue;
        if (Status s = PublishFiles::renameOver(oldDir.filePath(name), kept); !s.ok())
            return s;
    }
    return PublishFiles::removeTree(old);
}

Result<QString> LabelFolderReplace::recover(const QString &labelsFolder)
{
    const QString old = oldFolder(labelsFolder);
    const QString staging = stagingFolder(labelsFolder);
    QStringList done;
    if (!isFolder(labelsFolder) && isFolder(old)) {
        // Killed between the two renames: the old folder goes back.
        if (Status s = PublishFiles::renameOver(old, labelsFolder); !s.ok())
            return s.error();
        done << QStringLiteral("the label folder was put back");
    }
    if (QFileInfo::exists(staging)) {
        if (Status s = PublishFiles::removeTree(staging); !s.ok())
            return s.error();
        done << QStringLiteral("an unfinished replacement was deleted");
    }
    if (isFolder(old)) {
        if (Status s = finish(labelsFolder); !s.ok())
            return s.error();
        done << QStringLiteral("the replaced label folder was cleared away");
    }
    if (done.isEmpty())
        return QString();
    return QStringLiteral("Interrupted replace of the label database: %1.").arg(done.join(QStringLiteral("; ")));
}

} // namespace tavrin
