#pragma once

#include "core/Result.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelRecord.h"

#include <QList>
#include <QString>


namespace tavrin {

class ElementPools;
class SettingsStore;

// The steps of publishing a label set into a publish folder (the folder
// "Publish" beside the program, holding PublishData.mdb, Pictures and
// publish.ini). The folders are never created here: they must exist.
namespace Publisher {

// Resets the publish folder: a fresh copy of the template database as
// PublishData.mdb (owner-only: it will hold the connection string) and an
// empty Pictures folder (its subfolders stay).
Status copyTemplate(const QString &templateDatabase, const QString &publishFolder);

// An error when a picture that the label's images and picture boxes name is
// not a plain file name. A picture missing from the label pictures folder is
// published without it: one log line names it.
Status checkPictures(const QString &labelPictures, const QList<LabelObjectRecord> &objects);

// Writes the label with LID 1 and its objects into PublishData.mdb and copies
// the pictures they name from the label pictures folder. Failures of one
// object's row or picture are skipped; a failure of the label row is the error.
Status publishDataBase(const QString &publishFolder, const QString &labelPictures, LabelRecord label,
                       const QList<LabelObjectRecord> &objects);

// Copies one picture from the label pictures folder into the publish
// folder's Pictures, overwriting; any failure (a missing file, a name that is
// not a plain file name) is ignored.
void CopyPublishedPicture(const QString &labelPictures, const QString &publishFolder, const QString &fileName);

// Replaces the content of one publish folder by that of another: deletes the
// files of destination/Pictures and those directly in destination, then copies
// source/Pictures and the files directly in source over. The first error stops
// it. Both folders and both Pictures folders must exist, and they must be two
// different folders.
Status replaceRemotePubFolder(const QString &destinationFolder, const QString &sourceFolder);

} // namespace Publisher

} // namespace tavrin
