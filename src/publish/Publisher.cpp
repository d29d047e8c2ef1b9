/*
 * Fills a publish folder. copyTemplate puts a fresh PublishData.mdb there and empties its
 * Pictures; checkPictures vets the picture names the objects give; publishDataBase writes the
 * label and its objects into that PublishData.mdb and copies the pictures they name.
 * replaceRemotePubFolder mirrors one publish folder into another, Pictures first.
 */
#include "publish/Publisher.h"

#include "core/Log.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "label/LabelLoader.h"
#include "publish/PublishFiles.h"
#include "publish/PublishIni.h"
#include "publish/PublishedSet.h"
#include "publish/PublishedSetFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

// Only objects of these three kinds have their oValue copied as a picture file.
bool isPublishedKind(const QString &oName)
{
    return oName == Pools::ImageName || oName == Pools::PictureName || oName == Pools::BarCodeName;
}

} // namespace

namespace Publisher {

Status copyTemplate(const QString &templateDatabase, const QString &publishFolder)
{
    const PublishedSetFiles files = PublishedSetFiles::in(publishFolder);
    // The folder is checked, never created, before the template is looked at.
    if (Status s = PublishFiles::requireFolder(publishFolder); !s.ok())
        return s;
    if (!QFileInfo(templateDatabase).isFile())
        return Error{QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(templateDatabase))};
    if (Status s = PublishFiles::copyFileOver(templateDatabase, files.database, kOwnerOnly); !s.ok())
        return s;
    // Emptying Pictures keeps pictures from an earlier publish out of this one.
    return PublishFiles::deleteFilesIn(files.pictures);
}

Status checkPictures(const QString &labelPictures, const QList<LabelObjectRecord> &objects)
{
    QStringList files;
    for (const LabelObjectRecord &object : objects)
        addPictureFile(files, object.oName, object.oValue);
    // An error here, such as a name that is not a plain file name, stops the publish. Pictures
    // that are merely missing only get logged.
    const Result<QStringList> missing = missingPictureFiles(files, labelPictures, QStringLiteral("label"));
    if (!missing.ok())
        return Error{missing.errorMessage() + QStringLiteral(" Rename the picture or remove the object, then publish again.")};
    for (const QString &picture : *missing)
        logLine(QStringLiteral("The picture \"%1\" of the label is missing from '%2'; the label is published without it.")
                    .arg(picture, QDir::toNativeSeparators(labelPictures)));
    return {};
}

void CopyPublishedPicture(const QString &labelPictures, const QString &publishFolder, const QString &fileName)
{
    // A name that is not a plain file name is dropped silently, so only names directly inside both
    // Pictures folders are used.
    if (!LabelLoader::isPlainFileName(fileName))
        return;
    (void)PublishFiles::copyFileOver(QDir(labelPictures).filePath(fileName),
                                     QDir(PublishedSetFiles::in(publishFolder).pictures).filePath(fileName));
}

Status publishDataBase(const QString &publishFolder, const QString &labelPictures, LabelRecord label,
                       const QList<LabelObjectRecord> &objects)
{
    LabelDatabase db(PublishedSetFiles::in(publishFolder).database);
    // The published database holds one label with LID 1, and every object gets LID 1 so it points
    // to it. `label` is a copy, so the caller's record keeps its LID.
    label.LID = 1;
    return db.inTransaction([&]() -> Status {
        // Only a failed label row ends the transaction with an error; object rows and picture
        // copies never do.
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
    // All four folders must exist before anything is deleted.
    for (const QString &folder : {destinationFolder, destinationPictures, sourceFolder, sourcePictures}) {
        if (Status s = PublishFiles::requireFolder(folder); !s.ok())
            return s;
    }
    // Clearing a folder and copying it onto itself would leave it empty.
    if (QFileInfo(destinationFolder).canonicalFilePath() == QFileInfo(sourceFolder).canonicalFilePath())
        return Error{QStringLiteral("'%1' is the folder that is being published; choose another one.")
                         .arg(QDir::toNativeSeparators(destinationFolder))};
    // Pictures is emptied first, then the files directly in the destination, as the header
    // describes; the order is fixed here.
    if (Status s = PublishFiles::deleteFilesIn(destinationPictures); !s.ok())
        return s;
    if (Status s = PublishFiles::deleteFilesIn(destinationFolder); !s.ok())
        return s;
    // An error partway through leaves the destination partly filled, since nothing is restored.
    if (Status s = PublishFiles::copyFilesInto(sourcePictures, destinationPictures); !s.ok())
        return s;
    return PublishFiles::copyFilesInto(sourceFolder, destinationFolder);
}

} // namespace Publisher

} // namespace tavrin
