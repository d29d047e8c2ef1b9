#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tavrin::test {

// What a finished program left behind; status -1 when it did not end
// normally within the time.
struct ProcessRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its output.
ProcessRun runProcess(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 20000);

} // namespace tavrin::test
