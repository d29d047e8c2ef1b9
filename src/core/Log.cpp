/*
 * Writes one line to stderr, prefixed with the local time to the millisecond, and flushes at once
 * so the line is out even if the process ends soon after.
 */
#include "core/Log.h"

#include <QDateTime>
#include <cstdio>

namespace tavrin {

void logLine(const QString &text)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "))
        + text + QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace tavrin
