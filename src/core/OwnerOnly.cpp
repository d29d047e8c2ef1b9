/*
 * Makes new files owner-only through the umask, and checks or prepares a private folder with raw
 * POSIX calls.
 */
#include "core/OwnerOnly.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

void createOwnerOnlyFiles() { ::umask(077); }

Status ensureOwnerOnlyFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // An entry that already exists is not an error here; the lstat below decides whether it can be
    // used.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return makeError(QStringLiteral("Cannot create the folder %1: %2")
                             .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info {};
    // lstat does not follow links, so a link to a folder fails S_ISDIR and is refused.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return makeError(QStringLiteral("%1 is not a folder of this user; remove it.").arg(QDir::toNativeSeparators(path)));
    // 07777 covers the setuid, setgid and sticky bits, so any of these also triggers the chmod.
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return makeError(QStringLiteral("Cannot make the folder %1 owner-only.").arg(QDir::toNativeSeparators(path)));
    return {};
}

} // namespace tavrin
