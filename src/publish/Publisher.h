#pragma once

#include "core/Result.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelRecord.h"

#include <QList>
#include <QString>

class QWidget;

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

// What the "Publish" command takes from the main window.
struct PublishRequest {
    QString flagCaption;       // the flag column (nothing to publish without it)
    QString connectionCaption; // the connection caption (nothing to publish without it)
    QString labelNameText;     // the label-name box as typed
    RuntimeSettings runtime;   // the eight lines of publish.ini
    // The label as saving writes it, or why the window's values cannot be written.
    Result<LabelRecord> label = LabelRecord{};
    QList<LabelObjectRecord> objects;
};

// The "Publish" command: resets the local publish folder, writes publish.ini
// and PublishData.mdb, then offers to copy the set over a remote folder named
// "Publish" and remembers that folder in "Publish Path". Messages and the
// folder picker go through their seams.
class PublishCommand {
public:
    enum class Outcome {
        Ended,            // done, declined, or an error that was shown
        LabelNameMissing, // the window marks the Save button and focuses the name box
    };

    // Works in the current program folder; the folder picker is owned by `owner`.
    PublishCommand(const SettingsStore &settings, QWidget *owner = nullptr);

    Outcome PublishLabels(const PublishRequest &request);

private:
    void copyToRemote();

    const SettingsStore &m_settings;
    QWidget *m_owner;
};

} // namespace tavrin
