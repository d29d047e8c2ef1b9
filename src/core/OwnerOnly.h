#pragma once

#include "core/Result.h"

#include <QFile>

namespace tavrin {

// Files that may hold a connection string with its password (the settings,
// the label databases, published sets) are readable by their owner only.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// From here on every file and folder this process creates with the usual
// modes is owner-only (0600, 0700), whatever umask it was started with.
void createOwnerOnlyFiles();

// A folder of this user that nobody else can enter: made 0700 when
// missing, narrowed to 0700 when wider; a link, or a folder of another
// user, is an error.
Status ensureOwnerOnlyFolder(const QString &path);

} // namespace tavrin
