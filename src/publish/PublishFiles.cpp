/*
 * Wraps file copying, renaming and deleting for publishing, and turns each failure into an Error
 * that names the path with native separators. copyFileOver writes through copyContent into a
 * temporary file and then calls renameOver, which relies on std::filesystem::rename replacing an
 * existing target. copyFilesInto and deleteFilesIn walk the name-sorted list from filesIn and stop
 * at the first failure, leaving what was already done in place.
 */
#include "publish/PublishFiles.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace tavrin::PublishFiles {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// The path goes through QFile's file name encoding, so std::filesystem sees the same bytes Qt
// would use.
std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// Writes a file's content into a new file created with the given
// permissions; returns why it failed, or "" on success.
QString copyContent(const QString &from, const QString &to, QFile::Permissions wanted)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, wanted))
        return target.errorString();
    // The file is read 64 KiB at a time, so a large file is never held in memory whole.
    constexpr qint64 kChunk = 1 << 16;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (source.error() != QFile::NoError)
            return source.errorString();
        if (target.write(chunk) != chunk.size())
            return target.errorString();
    }
    // open() applied the permissions through the umask: set them exactly.
    if (!target.flush() || !target.setPermissions(wanted))
        return target.errorString();
    return {};
}

} // namespace

Status requireFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return Error{QStringLiteral("Path not found: '%1'.").arg(native(folder))};
    return {};
}

Result<QStringList> filesIn(const QString &folder)
{
    if (Status s = requireFolder(folder); !s.ok())
        return s.error();
    // Broken symbolic links are listed too: copying them must fail loudly.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

Status deleteFilesIn(const QString &folder)
{
    const Result<QStringList> files = filesIn(folder);
    if (!files.ok())
        return files.error();
    const QDir dir(folder);
    for (const QString &name : *files) {
        QFile file(dir.filePath(name));
        // Adding the owner's write permission lets a read-only file be removed. A failed
        // permission change is not checked; remove() then reports the failure.
        file.setPermissions(file.permissions() | QFile::WriteOwner);
        if (!file.remove())
            return Error{QStringLiteral("Cannot delete '%1': %2").arg(native(file.fileName()), file.errorString())};
    }
    return {};
}

Status copyFileOver(const QString &from, const QString &to, QFile::Permissions permissions)
{
    const QString temp = to + QStringLiteral(".copying");
    // A temporary file left by an earlier failed copy would make the NewOnly open in copyContent
    // fail, so it is removed first.
    QFile::remove(temp);
    // The copy has its final permissions from its first byte on: a private
    // file is never readable by others, not even under its temporary name.
    if (const QString failure = copyContent(from, temp, permissions); !failure.isEmpty()) {
        QFile::remove(temp);
        return Error{QStringLiteral("Cannot copy '%1' to '%2': %3").arg(native(from), native(to), failure)};
    }
    // On success the temporary name is gone; on failure the temporary file is removed and the
    // target is unchanged.
    const Status renamed = renameOver(temp, to);
    if (!renamed.ok())
        QFile::remove(temp);
    return renamed;
}

Status copyFilesInto(const QString &from, const QString &to, QFile::Permissions permissions)
{
    const Result<QStringList> files = filesIn(from);
    if (!files.ok())
        return files.error();
    if (Status s = requireFolder(to); !s.ok())
        return s;
    for (const QString &name : *files) {
        if (Status s = copyFileOver(QDir(from).filePath(name), QDir(to).filePath(name), permissions); !s.ok())
            return s;
    }
    return {};
}

Status renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    // The error_code overload reports failure instead of throwing.
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        return Error{QStringLiteral("Cannot rename '%1' to '%2': %3")
                         .arg(native(from), native(to), QString::fromStdString(ec.message()))};
    return {};
}

Status removeTree(const QString &folder)
{
    std::error_code ec;
    // remove_all on a missing path removes nothing and sets no error.
    std::filesystem::remove_all(fsPath(folder), ec);
    if (ec)
        return Error{QStringLiteral("Cannot delete '%1': %2").arg(native(folder), QString::fromStdString(ec.message()))};
    return {};
}

} // namespace tavrin::PublishFiles
