#pragma once

#include "core/Result.h"

#include <QString>
#include <functional>

namespace tavrin {

// Replaces the Labels folder (label database, pictures, loose files) by a
// published set, so that at every moment - a failure, or the process killed -
// the label database is either the old one with its pictures or the new one
// with its pictures, never a mix and never missing.
//
// The new content is built beside the old folder under the name
// "Labels.replacing": the published pictures in its Pictures folder, every
// file directly in Publish beside them, PublishData.mdb renamed to data.mdb.
// It is checked like a published set (publish.ini, database, pictures) and
// gets the kSettingsPending marker. Then two renames swap it in: Labels -> "Labels.replaced", "Labels.replacing" ->
// Labels. Finally the subfolders of the old folder other than Pictures are
// moved into the new one and the old folder is deleted. recover() completes
// or undoes an interrupted run and is called at start-up.
class LabelFolderReplace {
public:
    // An empty file the new folder carries from staging on: the runtime
    // settings of the set are still to be taken over (PublishedSetCommands
    // removes it once they are).
    static inline const QString kSettingsPending = QStringLiteral(".settings-pending");

    enum class Step {
        Staging,      // the new folder is being filled (after its first picture)
        Staged,       // the new folder is complete and checked
        MovedAside,   // Labels has become "Labels.replaced"
        Swapped,      // "Labels.replacing" has become Labels
        Finished,     // the old folder is gone
    };

    LabelFolderReplace(QString publishFolder, QString labelsFolder);

    // Called at each step; an error returned stops the replace there (tests
    // inject failures and stop the process with it).
    std::function<Status(Step)> checkpoint;

    // Runs the replace. On failure the old folder is in place and untouched.
    Status run();

    // Completes or undoes a replace that was interrupted: with the Labels
    // folder missing the old one is put back; otherwise an unfinished new
    // folder is deleted and a swapped-out old one is cleared away. What was
    // done is returned as text (empty when there was nothing to do).
    static Result<QString> recover(const QString &labelsFolder);

    static QString stagingFolder(const QString &labelsFolder);
    static QString oldFolder(const QString &labelsFolder);

private:
    Status reach(Step step) const;
    Status stage() const;
    Status swap() const;
    static Status finish(const QString &labelsFolder);

    QString m_publish;
    QString m_labels;
};

} // namespace tavrin
