#pragma once

#include "core/Result.h"

#include <QString>
#include <memory>

class QTemporaryFile;

namespace tavrin {

// A file written under a temporary name beside its target and renamed over
// the target once complete, so that the target is either the old file or
// the whole new one. The temporary file is created exclusively (never an
// existing file or link, whatever lies there), owner-only, under a name of
// its own ("TARGET.XXXXXX.part"); a writer reaches it through its open
// descriptor (writePath()), so a name swapped in the meantime changes
// nothing. The rename replaces the target's name: a link there is replaced,
// not followed. A target that exists and is neither a regular file nor a
// link (a device, a pipe, a folder) is refused before anything is written.
class ReplacingFile {
public:
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    static Result<std::unique_ptr<ReplacingFile>> create(const QString &target);

    const QString &target() const { return m_target; }
    // The temporary file's name in the target's folder.
    QString temporaryPath() const;
    // A name that opens the temporary file itself, whatever its name
    // becomes: the process's descriptor of it.
    QString writePath() const;

    // Renames the complete file over the target. An error when the
    // temporary name no longer leads to the file written, or the target
    // became a special file; the temporary file is then removed.
    Status commit();

private:
    explicit ReplacingFile(QString target);

    QString m_target;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_committed = false;
};

// Why a file cannot be replaced: a special file (device, pipe, socket) or a
// folder stands at that name. "" when nothing, a regular file or a link does.
QString unreplaceableReason(const QString &path);

} // namespace tavrin
