#include "printing/PrinterCommand.h"

#include <QProcess>
#include <QTimer>
#include <memory>

namespace tavrin {

void PrinterCommand::send(const QString &queue, const QString &command, Done done, QObject *parent)
{
    auto *self = new PrinterCommand(parent);
    auto *process = new QProcess(self);
    auto *limit = new QTimer(self);
    limit->setSingleShot(true);
    auto reported = std::make_shared<bool>(false);
    auto finish = [self, done, reported](const Status &status) {
        if (*reported)
            return;
        *reported = true;
        done(status);
        self->deleteLater();
    };
    connect(process, &QProcess::errorOccurred, self, [process, finish, limit](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        limit->stop();
        finish(Error{QStringLiteral("Cannot start lp: %1").arg(process->errorString())});
    });
    connect(process, &QProcess::finished, self, [process, finish, limit, queue](int code, QProcess::ExitStatus status) {
        limit->stop();
        if (status == QProcess::NormalExit && code == 0) {
            finish({});
            return;
        }
        const QString why = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        finish(Error{QStringLiteral("The command could not be sent to the printer \"%1\": %2")
                         .arg(queue, why.isEmpty() ? QStringLiteral("lp exited with status %1").arg(code) : why)});
    });
    connect(limit, &QTimer::timeout, self, [process, finish, queue] {
        process->kill();
        finish(Error{QStringLiteral("The command could not be sent to the printer \"%1\": lp did not answer.").arg(queue)});
    });
    limit->start(30000);
    process->start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"),
                                          QStringLiteral("-t"), QStringLiteral("Tavrin printer command")});
    process->write(command.toUtf8());
    process->closeWriteChannel();
}

} // namespace tavrin
