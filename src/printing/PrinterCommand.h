#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>
#include <functional>

namespace tavrin {

// Sends a command to a print queue as raw bytes after a job: `lp -d QUEUE
// -o raw` with the command on its standard input, started without a shell.
// The result arrives through the callback from the event loop.
class PrinterCommand : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Status &)>;

    // True when the stored command holds anything but blanks.
    static bool isSet(const QString &command) { return !command.trimmed().isEmpty(); }

    // Starts the send; `done` runs once with the outcome. The object deletes
    // itself afterwards.
    static void send(const QString &queue, const QString &command, Done done, QObject *parent = nullptr);

private:
    explicit PrinterCommand(QObject *parent) : QObject(parent) {}
};

} // namespace tavrin
