#pragma once

#include <QFile>

namespace tavrin {

// Files that may hold a connection string with its password (the settings,
// the label databases, published sets) are readable by their owner only.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace tavrin
