#pragma once

#include "core/Result.h"

#include <QString>
#include <functional>

class QObject;

namespace tavrin {

// Sends a command to a print queue after a job: the command's bytes (UTF-8)
// go to the printer unchanged as one raw CUPS job, through libcups. Each call
// submits exactly one job; sending it once per printed job is the caller's
// part.
class PrinterCommand {
public:
    using Done = std::function<void(const Status &)>;

    // True when the stored command holds anything but blanks.
    static bool isSet(const QString &command) { return !command.trimmed().isEmpty(); }

    // Submits the command now and returns its CUPS job id (to follow with
    // CupsJobFollower), or why the queue did not take it: the queue does not
    // exist, is stopped or refuses jobs, or the print server is unreachable.
    static Result<int> submit(const QString &queue, const QString &command);

    // As submit(), with the outcome delivered to `done` once, from the event
    // loop (never from inside this call). With a context object, `done` is
    // dropped if the context is destroyed first.
    static void send(const QString &queue, const QString &command, Done done, QObject *context = nullptr);

    static inline const QString kJobTitle = QStringLiteral("Tavrin printer command");
};

} // namespace tavrin
