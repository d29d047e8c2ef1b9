#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace tavrin {

// Asks the user for a folder. The caller sets the owner window, the title and
// the folder to preselect, calls ShowBrowse, and gets the chosen folder or
// learns from bCancelled that nothing was chosen.
class cBrowseFolder {
public:
    // lFlags bit: only file-system folders can be chosen (files are not listed).
    static constexpr qint32 FoldersOnly = 1;

    qint32 lFlags = FoldersOnly;
    // Set by ShowBrowse when nothing was chosen; never cleared by it.
    bool bCancelled = false;
    QPointer<QWidget> lhWnd;
    QString sTitle;
    // Before ShowBrowse: the folder to preselect; after it: the chosen folder.
    QString sFolder;

    // Each argument that is given first replaces lhWnd, sTitle or sFolder.
    // Returns the chosen folder exactly as the dialog reports it, or an empty
    // string (then bCancelled is true). A start folder that is not an
    // existing folder opens the dialog without a preselection.
    QString ShowBrowse(std::optional<QWidget *> owner = std::nullopt, std::optional<QString> title = std::nullopt,
                       std::optional<QString> folder = std::nullopt);
};

} // namespace tavrin
