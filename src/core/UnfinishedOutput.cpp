/*
 * Deletes abandoned PDF part files whose last write lies at least `quiet` before now, and returns
 * the names of those actually removed.
 */
#include "core/UnfinishedOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

QStringList removeUnfinishedPdfs(const QString &outputFolder, std::chrono::seconds quiet)
{
    const QDateTime writtenBefore = QDateTime::currentDateTimeUtc().addSecs(-quiet.count());
    QStringList removed;
    const QFileInfoList parts = QDir(outputFolder).entryInfoList({QStringLiteral("*.pdf.part"), QStringLiteral("*.pdf.??????.part")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &part : parts) {
        // With quiet 60 s, a part written 61 s ago goes and one written 10 s ago stays; a file
        // that cannot be removed is not listed.
        if (part.lastModified().toUTC() <= writtenBefore && QFile::remove(part.filePath()))
            removed << part.fileName();
    }
    return removed;
}

} // namespace tavrin
