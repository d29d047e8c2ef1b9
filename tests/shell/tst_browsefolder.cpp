/*
 * Tests FolderChooser, which asks for a folder through the FolderDialog seam. Each test installs a
 * new ScriptedFolderDialog that answers the next call with a queued folder or a cancel, and
 * records each call's owner, title, start folder and folders-only flag. choose() returns the
 * chosen path and keeps it in folder as the next start folder. An empty choice also counts as a
 * cancel. cancelled is set on a cancel but never cleared by choose(). The last test installs
 * nullptr, so a real QFileDialog opens and is driven from a timer.
 */
#include "shell/FolderDialog.h"
#include "shell/FolderChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tavrin;

class BrowseFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new scripted dialog for each test, so queued answers and recorded calls start empty.
        m_dialog = std::make_unique<ScriptedFolderDialog>();
        FolderDialog::install(m_dialog.get());
    }
    void cleanup() { m_dialog.reset(); }

    void defaults()
    {
        const FolderChooser b;
        // The default options value 1 gives a folders-only dialog, as showBrowse checks;
        // argumentsReplaceProperties shows that 0 turns it off.
        QCOMPARE(b.options, 1);
        QVERIFY(!b.cancelled);
        QVERIFY(!b.ownerWindow);
        QVERIFY(b.title.isEmpty());
        QVERIFY(b.folder.isEmpty());
    }

    // Which folder the dialog opens with, and what comes back.
    void showBrowse_data()
    {
        QTest::addColumn<QString>("startFolder"); // "<tmp>" stands for an existing folder
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("cancelled");
        // "preselected" is the start folder the dialog is given. Only an existing folder is passed
        // on; an empty or missing path, or a file, gives an empty start.
        QTest::newRow("choose from an existing folder") << "<tmp>" << false << "/srv/publish" << "<tmp>" << "/srv/publish" << false;
        QTest::newRow("cancel") << "<tmp>" << true << "" << "<tmp>" << "" << true;
        QTest::newRow("empty start folder: no preselection") << "" << false << "/srv/a" << "" << "/srv/a" << false;
        QTest::newRow("missing start folder: no preselection")
            << "/no/such/folder/here" << false << "/srv/a" << "" << "/srv/a" << false;
        QTest::newRow("start folder that is a file: no preselection")
            << "<tmp>/file.txt" << false << "/srv/a" << "" << "/srv/a" << false;
        // The path comes back as the dialog reported it, not normalised: dots, double and trailing
        // slashes and non-ASCII names are all kept.
        QTest::newRow("path returned exactly as reported")
            << "<tmp>" << false << "/srv/../srv//Öffentlich/标签/" << "<tmp>" << "/srv/../srv//Öffentlich/标签/" << false;
        // A choice with an empty path is treated like a cancel.
        QTest::newRow("a choice with no path counts as cancelled") << "<tmp>" << false << "" << "<tmp>" << "" << true;
    }
    void showBrowse()
    {
        QFETCH(QString, startFolder);
        QFETCH(bool, cancel);
        QFETCH(QString, chosen);
        QFETCH(QString, preselected);
        QFETCH(QString, result);
        QFETCH(bool, cancelled);
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The temporary folder's path is only known at run time, so the placeholders are replaced
        // here.
        startFolder.replace(QStringLiteral("<tmp>"), tmp.path());
        preselected.replace(QStringLiteral("<tmp>"), tmp.path());
        if (cancel)
            m_dialog->cancelNext();
        else
            m_dialog->chooseNext(chosen);

        FolderChooser b;
        b.title = QStringLiteral("Select the remote publish folder");
        b.folder = startFolder;
        QCOMPARE(b.choose(), result);
        // The result is also stored in folder, so a cancel leaves folder empty.
        QCOMPARE(b.folder, result);
        QCOMPARE(b.cancelled, cancelled);
        QCOMPARE(m_dialog->calls().size(), 1);
        const ScriptedFolderDialog::Call call = m_dialog->calls().first();
        QCOMPARE(call.startFolder, preselected);
        QCOMPARE(call.title, QStringLiteral("Select the remote publish folder"));
        QVERIFY(call.foldersOnly);
    }

    // cancelled stays true after a later successful choice, so the caller must reset it before the
    // next call.
    void cancelledStaysSetUntilTheCallerClearsIt()
    {
        FolderChooser b;
        m_dialog->cancelNext();
        QCOMPARE(b.choose(), QString());
        QVERIFY(b.cancelled);

        m_dialog->chooseNext(QStringLiteral("/srv/publish"));
        QCOMPARE(b.choose(), QStringLiteral("/srv/publish"));
        QVERIFY(b.cancelled);

        b.cancelled = false;
        m_dialog->chooseNext(QStringLiteral("/srv/other"));
        QCOMPARE(b.choose(), QStringLiteral("/srv/other"));
        QVERIFY(!b.cancelled);
    }

    void argumentsReplaceProperties()
    {
        QTemporaryDir tmp;
        QWidget owner;
        FolderChooser b;
        b.title = QStringLiteral("old title");
        b.folder = QStringLiteral("/no/such/old");
        m_dialog->chooseNext(tmp.path());
        // Arguments given to choose() overwrite ownerWindow, title and folder before the dialog
        // opens.
        b.choose(&owner, QStringLiteral("new title"), tmp.path());
        QCOMPARE(b.ownerWindow.data(), &owner);
        QCOMPARE(b.title, QStringLiteral("new title"));
        const ScriptedFolderDialog::Call call = m_dialog->calls().first();
        QCOMPARE(call.owner, &owner);
        QCOMPARE(call.title, QStringLiteral("new title"));
        QCOMPARE(call.startFolder, tmp.path());

        // Arguments left out keep the properties; the chosen folder is the next start.
        b.options = 0;
        // With no arguments, the previous title is used again, and the folder chosen last time is
        // the start folder.
        b.choose();
        QCOMPARE(m_dialog->calls().at(1).title, QStringLiteral("new title"));
        QCOMPARE(m_dialog->calls().at(1).startFolder, tmp.path());
        QVERIFY(!m_dialog->calls().at(1).foldersOnly);
    }

    // The desktop dialog behind the seam: opened on the start folder, folders only.
    void fileDialogChoosesAndCancels_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("choose") << true;
        QTest::newRow("cancel") << false;
    }
    void fileDialogChoosesAndCancels()
    {
        QFETCH(bool, accept);
        // With no dialog installed, FolderChooser falls back to the desktop QFileDialog.
        FolderDialog::install(nullptr);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("Publish")));
        const QString target = tmp.filePath(QStringLiteral("Publish"));

        QString openedOn;
        bool dirsOnly = false;
        // The file dialog is modal and blocks inside choose(), so this zero-delay timer, queued
        // beforehand, runs inside its event loop. QTRY_VERIFY waits until the dialog is the active
        // modal widget.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            openedOn = dialog->directory().absolutePath();
            dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly) && dialog->fileMode() == QFileDialog::Directory;
            if (accept) {
                dialog->selectFile(target);
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        FolderChooser b;
        const QString result = b.choose(nullptr, QStringLiteral("Publish to"), tmp.path());
        // The dialog reports an absolute directory, so the temporary path is made absolute before
        // comparing.
        QCOMPARE(openedOn, QDir(tmp.path()).absolutePath());
        QVERIFY(dirsOnly);
        // Accepting returns the Publish folder; rejecting gives an empty string and sets
        // cancelled.
        QCOMPARE(result, accept ? target : QString());
        QCOMPARE(b.cancelled, !accept);
    }

private:
    std::unique_ptr<ScriptedFolderDialog> m_dialog;
};

QTEST_MAIN(BrowseFolderTest)
#include "tst_browsefolder.moc"
