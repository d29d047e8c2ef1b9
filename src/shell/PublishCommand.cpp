/*
 * Carries out "Publish" as a fixed sequence, each step stopping with a warning on failure. It
 * resets the local publish folder from the template, requires both captions, asks for
 * confirmation, requires a label name, checks pictures, writes publish.ini and then writes the
 * database. Only after all of these succeed does copyToRemote loop on a folder picker until a
 * folder ending in "Publish" is chosen or browsing is cancelled.
 */
#include "shell/PublishCommand.h"

#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "core/SettingsStore.h"
#include "publish/PublishIni.h"
#include "publish/PublishedSetFiles.h"
#include "publish/Publisher.h"
#include "shell/FolderChooser.h"

namespace tavrin {

namespace {
const QString kRemoteFolderName = QStringLiteral("Publish");
} // namespace

PublishCommand::PublishCommand(const SettingsStore &settings, QWidget *owner) : m_settings(settings), m_owner(owner) {}

PublishCommand::Outcome PublishCommand::publishLabels(const PublishRequest &request)
{
    Prompter &prompter = Prompter::current();
    const QString publish = ProgramFolder::publishDir();
    // The publish folder is reset first, whatever follows.
    if (Status s = Publisher::copyTemplate(ProgramFolder::templateDatabase(), publish); !s.ok()) {
        prompter.warning(s.errorMessage());
        return Outcome::Ended;
    }
    // The captions are checked only after the reset, so a refused publish still leaves the folder
    // reset.
    if (request.flagCaption.isEmpty() || request.connectionCaption.isEmpty()) {
        prompter.warning(QStringLiteral("Nothing to publish!"));
        return Outcome::Ended;
    }
    if (!prompter.question(QStringLiteral("Do you want to publish current label?")))
        return Outcome::Ended;
    // LabelNameMissing is the only outcome other than Ended, and it comes after the user has
    // already answered yes.
    if (request.labelNameText.trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("You must to enter the Label Name"));
        return Outcome::LabelNameMissing;
    }
    // Picture names must be plain file names; a missing picture is left out.
    Status published = Publisher::checkPictures(ProgramFolder::picturesDir(), request.objects);
    // Each write runs only if every earlier step succeeded; a label that could not be built turns
    // into the Status of its error.
    if (published.ok())
        published = PublishIni::write(PublishedSetFiles::in(publish).ini, request.runtime);
    if (published.ok())
        published = request.label.ok() ? Publisher::publishDataBase(publish, ProgramFolder::picturesDir(), *request.label,
                                                                    request.objects)
                                       : Status(request.label.error());
    if (!published.ok()) {
        prompter.warning(published.errorMessage());
        return Outcome::Ended;
    }
    copyToRemote();
    return Outcome::Ended;
}

void PublishCommand::copyToRemote()
{
    Prompter &prompter = Prompter::current();
    // The picker starts at the stored publish path, or at the program folder when that setting is
    // blank.
    QString start = m_settings.setting(Setting::PublishPath).trimmed();
    if (start.isEmpty())
        start = ProgramFolder::path();
    FolderChooser picker;
    picker.options = FolderChooser::FoldersOnly;
    for (;;) {
        const QString chosen = picker.choose(m_owner, QStringLiteral("Select publish folder on your remote location"), start);
        if (picker.cancelled) {
            prompter.information(QStringLiteral("Successfully published on local folder 'Publish'.\r\n"
                                                "You must to replace manually this folder on your remote computer "
                                                "because you have canceled browsing."));
            return;
        }
        QString path = chosen.trimmed();
        // Newlines are dropped from the chosen path before it is tested and used.
        path.remove(QLatin1Char('\n'));
        // Only the end of the path is tested, and the test is case-sensitive: ".../Publish"
        // passes, ".../publish" does not.
        if (path.endsWith(kRemoteFolderName)) {
            if (Status s = Publisher::replaceRemotePubFolder(path, ProgramFolder::publishDir()); !s.ok()) {
                prompter.warning(s.errorMessage());
                return;
            }
            // The path is saved only after the remote folder was replaced.
            m_settings.saveSetting(Setting::PublishPath, path);
            prompter.information(QStringLiteral("Successfully published"));
            return;
        }
        prompter.plain(QStringLiteral("The location ") + path + QStringLiteral(" have not Publish folder!")
                       + QStringLiteral(" Please chose the good location..."));
        // A wrong folder reopens the picker at that folder.
        start = chosen;
    }
}

} // namespace tavrin
