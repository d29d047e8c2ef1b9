/*
 * Sends a printer command as one raw job. submit() hands the command's UTF-8 bytes to
 * CupsQueue::submitRaw and puts a sentence before any refusal. send() calls submit() at once, then
 * posts only the outcome to `done` through a zero-delay timer.
 */
#include "printing/PrinterCommand.h"

#include "printing/CupsQueue.h"

#include <QCoreApplication>
#include <QTimer>

namespace tavrin {

Result<int> PrinterCommand::submit(const QString &queue, const QString &command)
{
    const Result<int> job = CupsQueue(queue).submitRaw(command.toUtf8(), kJobTitle);
    if (!job)
        return Error{QStringLiteral("The printer command was not sent: %1").arg(job.errorMessage())};
    return job;
}

void PrinterCommand::send(const QString &queue, const QString &command, Done done, QObject *context)
{
    Status outcome;
    // The Status stays default, meaning success, unless submit() failed; the job id itself is
    // dropped here.
    if (const Result<int> job = submit(queue, command); !job)
        outcome = job.error();
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(), [done, outcome] { done(outcome); });
}

} // namespace tavrin
