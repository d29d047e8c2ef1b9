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

// The lines Qt itself wrote among a program's messages ("QStandardPaths:
// XDG_RUNTIME_DIR not set", "QFile::remove: Empty or null file name"): a
// class name such as QFile, perhaps a ::member, then ": ". A driver's error
// text a program passes on ("QPSQL: Unable to connect") is not one.
QStringList qtWarningLines(const QString &err);

} // namespace tavrin::test
