/*
 * Replaces a file in one step. create checks the target, then makes an exclusive, owner-only
 * temporary file beside it. The caller writes through writePath() and then calls commit(), which
 * checks that the temporary name still leads to that file and renames it over the target.
 * m_committed records that the temporary file's fate is settled, so the destructor removes the
 * file only when no commit was reached.
 */
#include "core/ReplacingFile.h"

#include "core/OwnerOnly.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tavrin {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

QString unreplaceableReason(const QString &path)
{
    struct stat info {};
    // A name that cannot be examined, such as a missing file, gives "" and so counts as
    // replaceable.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // A link is accepted because rename replaces the link itself instead of writing where it
    // points.
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is a special file, not a regular file");
}

ReplacingFile::ReplacingFile(QString target) : m_target(std::move(target)) {}

ReplacingFile::~ReplacingFile()
{
    if (m_file && !m_committed)
        m_file->remove();
}

Result<std::unique_ptr<ReplacingFile>> ReplacingFile::create(const QString &target)
{
    if (const QString reason = unreplaceableReason(target); !reason.isEmpty())
        return makeError(QStringLiteral("Cannot write %1: %2.").arg(native(target), reason));
    const QFileInfo folder(QFileInfo(target).absolutePath());
    // Checked here so that a missing folder gives this message before any temporary file is tried.
    if (!folder.isDir())
        return makeError(QStringLiteral("Cannot write %1: the folder %2 does not exist or cannot be written.")
                             .arg(native(target), native(folder.filePath())));
    std::unique_ptr<ReplacingFile> file(new ReplacingFile(target));
    // QTemporaryFile creates the name with O_CREAT | O_EXCL, mode 0600.
    file->m_file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.part"));
    // Removal is left to commit and the destructor, which decide by m_committed.
    file->m_file->setAutoRemove(false);
    if (!file->m_file->open())
        return makeError(QStringLiteral("Cannot write %1: the folder %2 does not exist or cannot be written.")
                             .arg(native(target), native(folder.filePath())));
    // Exactly owner-only, whatever the umask.
    if (!file->m_file->setPermissions(kOwnerOnly)) {
        file->m_file->remove();
        return makeError(QStringLiteral("Cannot write %1: %2").arg(native(target), file->m_file->errorString()));
    }
    return file;
}

QString ReplacingFile::temporaryPath() const { return m_file->fileName(); }

// Meaningful only while the file is open; once commit closes it, the descriptor number no longer
// names this file.
QString ReplacingFile::writePath() const { return QStringLiteral("/proc/self/fd/%1").arg(m_file->handle()); }

Status ReplacingFile::commit()
{
    const QByteArray temporary = QFile::encodeName(m_file->fileName());
    struct stat written {};
    struct stat named {};
    // Compares the device and inode of the open descriptor with those of the name; if they differ,
    // the name was swapped for another file. Setting m_committed then keeps the destructor from
    // removing that other file.
    if (::fstat(m_file->handle(), &written) != 0 || ::lstat(temporary.constData(), &named) != 0
        || written.st_dev != named.st_dev || written.st_ino != named.st_ino) {
        // Someone else's file under our name: leave it, drop ours.
        m_committed = true;
        return makeError(QStringLiteral("Cannot write %1: its temporary file %2 was replaced while it was written.")
                             .arg(native(m_target), native(m_file->fileName())));
    }
    // The target is checked again because it may have become a folder or special file since
    // create.
    if (const QString reason = unreplaceableReason(m_target); !reason.isEmpty()) {
        m_file->remove();
        m_committed = true;
        return makeError(QStringLiteral("Cannot write %1: %2.").arg(native(m_target), reason));
    }
    // Closing flushes anything still buffered to the file before its name changes.
    m_file->close();
    // rename(2) replaces an older file (or a link) of that name in one step.
    if (std::rename(temporary.constData(), QFile::encodeName(m_target).constData()) != 0) {
        // errno is read before remove, which could overwrite it.
        const QString why = systemError();
        m_file->remove();
        m_committed = true;
        return makeError(QStringLiteral("Cannot write %1: %2").arg(native(m_target), why));
    }
    m_committed = true;
    return {};
}

} // namespace tavrin
