/*
 * Runs the folder dialog for cBrowseFolder. Arguments given overwrite the stored owner, title and
 * start folder, only an existing folder is preselected, and the answer replaces sFolder, with an
 * empty answer setting bCancelled.
 */
#include "shell/cBrowseFolder.h"

#include "shell/FolderDialog.h"

#include <QFileInfo>

namespace tavrin {

QString cBrowseFolder::ShowBrowse(std::optional<QWidget *> owner, std::optional<QString> title,
                                  std::optional<QString> folder)
{
    if (owner)
        lhWnd = *owner;
    if (title)
        sTitle = std::move(*title);
    if (folder)
        sFolder = std::move(*folder);
    const QString start = QFileInfo(sFolder).isDir() ? sFolder : QString();
    sFolder = FolderDialog::current().chooseFolder(lhWnd, sTitle, start, (lFlags & FoldersOnly) != 0);
    if (sFolder.isEmpty())
        bCancelled = true;
    return sFolder;
}

} // namespace tavrin
