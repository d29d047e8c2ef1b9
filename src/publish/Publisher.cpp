#include "publish/Publisher.h"

#include "core/Prompter.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "label/LabelLoader.h"
#include "publish/PublishFiles.h"
#include "publish/PublishIni.h"
#include "publish/PublishedSet.h"
#include "publish/PublishedSetFiles.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsStore.h"
#include "shell/cBrowseFolder.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

const QString kRemoteFolderName = QStringLiteral("Publish");

bool isPublishedKind(const QString &oName)
{
    return oName == Pools::ImageName || oName == Pools::PictureName || oName == Pools::BarCodeName;
}

} // namespace

namespace Publisher {

Status copyTemplate(const QString &templateDatabase, const QString &publishFolder)
{
    const PublishedSetFiles files = PublishedSetFiles::in(publishFolder);
    if (Status s = PublishFiles::requireFolder(publishFolder); !s.ok())
        return s;
    if (!QFileInfo(templateDatabase).isFile())
        return Error{QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(templateDatabase))};
    if (Status s = PublishFiles::copyFileOver(templateDatabase, files.database, kOwnerOnly); !s.ok())
        return s;
    return PublishFiles::deleteFilesIn(files.pictures);
}

void CopyPublishedPicture(const QString &labelPictures, const QString &publishFolder, const QString &fileName)
{
    if (!LabelLoader::isPlainFileName(fileName))
        return;
    (void)PublishFiles::copyFileOver(QDir(labelPictures).filePath(fileName),
                                     QDir(PublishedSetFiles::in(publishFolder).pictures).filePath(fileName));
}

Status publishDataBase(const QString &publishFolder, const QString &labelPictures, LabelRecord label,
                       const QList<LabelObjectRecord> &objects)
{
    LabelDatabase db(PublishedSetFiles::in(publishFolder).database);
    label.LID = 1;
    return db.inTransaction([&]() -> Status {
        if (Status s = db.insertLabelRow(label); !s.ok())
            return s;
        for (LabelObjectRecord object : objects) {
            object.LID = 1;
            (void)db.insertObjectRow(object); // one object's failure is skipped
            if (isPublishedKind(object.oName) && namesPictureFile(object.oValue))
                CopyPublishedPicture(labelPictures, publishFolder, object.oValue);
        }
        return {};
    });
}

Status replaceRemotePubFolder(const QString &destinationFolder, const QString &sourceFolder)
{
    const QString destinationPictures = PublishedSetFiles::in(destinationFolder).pictures;
    const QString sourcePictures = PublishedSetFiles::in(sourceFolder).pictures;
    for (const QString &folder : {destinationFolder, destinationPictures, sourceFolder, sourcePictures}) {
        if (Status s = PublishFiles::requireFolder(folder); !s.ok())
            return s;
    }
    // Clearing a folder and copying it onto itself would leave it empty.
    if (QFileInfo(destinationFolder).canonicalFilePath() == QFileInfo(sourceFolder).canonicalFilePath())
        return Error{QStringLiteral("'%1' is the folder that is being published; choose another one.")
                         .arg(QDir::toNativeSeparators(destinationFolder))};
    if (Status s = PublishFiles::deleteFilesIn(destinationPictures); !s.ok())
        return s;
    if (Status s = PublishFiles::deleteFilesIn(destinationFolder); !s.ok())
        return s;
    if (Status s = PublishFiles::copyFilesInto(sourcePictures, destinationPictures); !s.ok())
        return s;
    return PublishFiles::copyFilesInto(sourceFolder, destinationFolder);
}

} // namespace Publisher

PublishCommand::PublishCommand(const SettingsStore &settings, QWidget *owner) : m_settings(settings), m_owner(owner) {}

PublishCommand::Outcome PublishCommand::PublishLabels(const PublishRequest &request)
{
    Prompter &prompter = Prompter::current();
    const QString publish = ProgramFolder::publishDir();
    // The publish folder is reset first, whatever follows.
    if (Status s = Publisher::copyTemplate(ProgramFolder::templateDatabase(), publish); !s.ok()) {
        prompter.warning(s.errorMessage());
        return Outcome::Ended;
    }
    if (request.flagCaption.isEmpty() || request.connectionCaption.isEmpty()) {
        prompter.warning(QStringLiteral("Nothing to publish!"));
        return Outcome::Ended;
    }
    if (!prompter.question(QStringLiteral("Do you want to publish current label?")))
        return Outcome::Ended;
    if (request.labelNameText.trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("You must to enter the Label Name"));
        return Outcome::LabelNameMissing;
    }
    Status published = PublishIni::write(PublishedSetFiles::in(publish).ini, request.runtime);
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
    QString start = m_settings.GetSettingString(Setting::PublishPath).trimmed();
    if (start.isEmpty())
        start = ProgramFolder::path();
    cBrowseFolder picker;
    picker.lFlags = cBrowseFolder::FoldersOnly;
    for (;;) {
        const QString chosen = picker.ShowBrowse(m_owner, QStringLiteral("Select publish folder on your remote location"), start);
        if (picker.bCancelled) {
            prompter.information(QStringLiteral("Successfully published on local folder 'Publish'.\r\n"
                                                "You must to replace manually this folder on your remote computer "
                                                "because you have canceled browsing."));
            return;
        }
        QString path = chosen.trimmed();
        path.remove(QLatin1Char('\n'));
        if (path.endsWith(kRemoteFolderName)) {
            if (Status s = Publisher::replaceRemotePubFolder(path, ProgramFolder::publishDir()); !s.ok()) {
                prompter.warning(s.errorMessage());
                return;
            }
            m_settings.SaveSettingString(Setting::PublishPath, path);
            prompter.information(QStringLiteral("Successfully published"));
            return;
        }
        prompter.plain(QStringLiteral("The location ") + path + QStringLiteral(" have not Publish folder!")
                       + QStringLiteral(" Please chose the good location..."));
        start = chosen;
    }
}

} // namespace tavrin
