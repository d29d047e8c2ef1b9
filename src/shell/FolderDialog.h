#pragma once

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace tavrin {

// Every folder-choosing dialog of the program goes through this seam: the
// windows show QFileDialog, tests install a ScriptedFolderDialog.
class FolderDialog {
public:
    virtual ~FolderDialog() = default;

    // Lets the user choose a folder. startFolder is preselected (empty: no
    // preselection); foldersOnly hides the files in the view. Returns the
    // chosen folder as the dialog reports it, or an empty string on cancel.
    virtual QString chooseFolder(QWidget *owner, const QString &title, const QString &startFolder, bool foldersOnly) = 0;

    // The dialog the program uses now; never null.
    static FolderDialog &current();
    // Installs a dialog (nullptr restores the default); the caller keeps ownership.
    static void install(FolderDialog *dialog);
};

// The desktop's folder dialog (QFileDialog::getExistingDirectory).
class FileDialogFolderDialog : public FolderDialog {
public:
    QString chooseFolder(QWidget *owner, const QString &title, const QString &startFolder, bool foldersOnly) override;
};

// Answers from a script and records how it was opened (tests). An unscripted
// call is a cancel. It uninstalls itself when destroyed.
class ScriptedFolderDialog : public FolderDialog {
public:
    struct Call {
        QWidget *owner;
        QString title;
        QString startFolder;
        bool foldersOnly;
    };

    ScriptedFolderDialog();
    ~ScriptedFolderDialog() override;

    // The next call chooses `folder`; cancelNext() makes it cancel.
    void chooseNext(const QString &folder) { m_answers.append(folder); }
    void cancelNext() { m_answers.append(std::nullopt); }
    const QList<Call> &calls() const { return m_calls; }

    QString chooseFolder(QWidget *owner, const QString &title, const QString &startFolder, bool foldersOnly) override;

private:
    QList<std::optional<QString>> m_answers;
    QList<Call> m_calls;
};

} // namespace tavrin
