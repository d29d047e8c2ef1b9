#pragma once

#include "core/OwnerOnly.h"
#include "core/Result.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace tavrin {

// The plain file operations of publishing, merging and replacing. Every
// error names the file and says what failed.
namespace PublishFiles {

// An error unless the folder exists.
Status requireFolder(const QString &folder);
// The files (not folders) directly in a folder, by name.
Result<QStringList> filesIn(const QString &folder);
// Deletes every file directly in a folder, read-only ones included;
// subfolders and their content stay.
Status deleteFilesIn(const QString &folder);
// Copies a file over another: the copy is written under a temporary name
// beside the target and renamed over it, so the target is always either the
// old file or the whole new one. The copy has `permissions` (owner-only
// unless given), whatever the source's and the umask.
Status copyFileOver(const QString &from, const QString &to, QFile::Permissions permissions = kOwnerOnly);
// Copies every file directly in `from` into the folder `to`, overwriting.
Status copyFilesInto(const QString &from, const QString &to, QFile::Permissions permissions = kOwnerOnly);
// Renames a file or folder, replacing a file (or an empty folder) of the new name.
Status renameOver(const QString &from, const QString &to);
// Deletes a folder with everything in it; a missing folder is no error.
Status removeTree(const QString &folder);

} // namespace PublishFiles

} // namespace tavrin
