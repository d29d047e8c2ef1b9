/*
 * Keeps one process-wide installed-dialog pointer and falls back to a function-local desktop
 * instance when none is installed, so current() always has a dialog to return. The desktop variant
 * forwards to QFileDialog::getExistingDirectory. The scripted variant records each call and
 * replays its queued answers in order.
 */
#include "shell/FolderDialog.h"

#include <QFileDialog>

namespace tavrin {

namespace {
FolderDialog *g_installed = nullptr;
}

FolderDialog &FolderDialog::current()
{
    static FileDialogFolderDialog desktop;
    return g_installed ? *g_installed : desktop;
}

void FolderDialog::install(FolderDialog *dialog) { g_installed = dialog; }

QString FileDialogFolderDialog::chooseFolder(QWidget *owner, const QString &title, const QString &startFolder,
                                             bool foldersOnly)
{
    const QFileDialog::Options options = foldersOnly ? QFileDialog::ShowDirsOnly : QFileDialog::Options();
    return QFileDialog::getExistingDirectory(owner, title, startFolder, options);
}

ScriptedFolderDialog::ScriptedFolderDialog() = default;

ScriptedFolderDialog::~ScriptedFolderDialog()
{
    // Clears the slot only while this object is still the installed one, so destroying a dialog
    // that was replaced leaves the newer one in place.
    if (g_installed == this)
        g_installed = nullptr;
}

QString ScriptedFolderDialog::chooseFolder(QWidget *owner, const QString &title, const QString &startFolder,
                                           bool foldersOnly)
{
    m_calls.append({owner, title, startFolder, foldersOnly});
    const std::optional<QString> answer = m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    return answer.value_or(QString());
}

} // namespace tavrin
