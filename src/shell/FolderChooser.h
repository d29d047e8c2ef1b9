#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace tavrin {

// Asks the user for a folder. The caller sets the owner window, the title and
// the folder to preselect, calls choose(), and gets the chosen folder or
// learns from cancelled that nothing was chosen.
class FolderChooser {
public:
    // options bit: only file-system folders can be chosen (files are not listed).
    static constexpr qint32 FoldersOnly = 1;

    qint32 options = FoldersOnly;
    // Set by choose() when nothing was chosen; never cleared by it.
    bool cancelled = false;
    QPointer<QWidget> ownerWindow;
    QString title;
    // Before choose(): the folder to preselect; after it: the chosen folder.
    QString folder;

    // Each argument that is given first replaces ownerWindow, title or folder.
    // Returns the chosen folder exactly as the dialog reports it, or an empty
    // string (then cancelled is true). A start folder that is not an
    // existing folder opens the dialog without a preselection.
    QString choose(std::optional<QWidget *> owner = std::nullopt, std::optional<QString> title = std::nullopt,
                   std::optional<QString> folder = std::nullopt);
};

} // namespace tavrin
