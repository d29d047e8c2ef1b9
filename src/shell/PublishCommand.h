#pragma once

#include "core/Result.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelRecord.h"

#include <QList>
#include <QString>

class QWidget;

namespace tavrin {

class SettingsStore;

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

    Outcome publishLabels(const PublishRequest &request);

private:
    void copyToRemote();

    const SettingsStore &m_settings;
    QWidget *m_owner;
};

} // namespace tavrin
