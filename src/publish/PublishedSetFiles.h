#pragma once

#include <QDir>
#include <QString>

namespace tavrin {

// The three parts of a published label set inside one folder (Publish, or
// the Labels folder a replace builds from it).
struct PublishedSetFiles {
    QString database; // PublishData.mdb
    QString ini;      // publish.ini
    QString pictures; // Pictures

    static inline const QString DatabaseName = QStringLiteral("PublishData.mdb");
    static inline const QString IniName = QStringLiteral("publish.ini");
    static inline const QString PicturesName = QStringLiteral("Pictures");

    static PublishedSetFiles in(const QString &folder, const QString &databaseName = DatabaseName)
    {
        const QDir dir(folder);
        return {dir.filePath(databaseName), dir.filePath(IniName), dir.filePath(PicturesName)};
    }
};

} // namespace tavrin
