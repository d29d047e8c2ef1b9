#pragma once

#include "core/Result.h"

#include <QStringList>

namespace tavrin {

// A folder only this user can enter, for files nobody else may read while
// they exist (a print job's document on its way to CUPS):
// $XDG_RUNTIME_DIR/tavrin, with runtime-<uid> in the temporary folder
// standing in for that variable when it is not set. Both are made 0700 when
// missing; one that is a link or belongs to another user is refused, one of
// ours with a wider mode is narrowed.
class PrivateFolder {
public:
    static Result<QString> path();
    // The folder that stands in for $XDG_RUNTIME_DIR: the one Qt would take.
    static QString fallbackRuntimeFolder();

    // The template of a temporary file of this process in the folder:
    // "<stem>-<pid>-XXXXXX<suffix>" (QTemporaryFile fills the Xs).
    static QString fileTemplate(const QString &folder, const QString &stem, const QString &suffix);
    // Removes the files that processes which no longer run left in the
    // folder (killed before they could remove them) and returns their names.
    static QStringList removeLeftovers(const QString &folder);
};

} // namespace tavrin
