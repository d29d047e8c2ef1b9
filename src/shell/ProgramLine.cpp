/*
 * Writes "<program>: <text>" and a newline to standard error in the local 8-bit encoding.
 */
#include "shell/ProgramLine.h"

#include <cstdio>

namespace tavrin {

void printProgramLine(const QString &programName, const QString &text)
{
    const QByteArray line = (programName + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

} // namespace tavrin
