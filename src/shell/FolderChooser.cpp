/*
 * Runs the folder dialog with the fields the caller set, after any given arguments overwrite them.
 * A start folder that is not an existing directory is dropped, and the result replaces folder; an
 * empty result sets cancelled.
 */
#include "shell/FolderChooser.h"

#include "shell/FolderDialog.h"

#include <QFileInfo>

namespace tavrin {

QString FolderChooser::choose(std::optional<QWidget *> owner, std::optional<QString> newTitle,
                             std::optional<QString> startFolder)
{
    if (owner)
        ownerWindow = *owner;
    if (newTitle)
        title = std::move(*newTitle);
    if (startFolder)
        folder = std::move(*startFolder);
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    folder = FolderDialog::current().chooseFolder(ownerWindow, title, start, (options & FoldersOnly) != 0);
    if (folder.isEmpty())
        cancelled = true;
    return folder;
}

} // namespace tavrin
