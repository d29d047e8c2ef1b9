/*
 * Checks that removeUnfinishedPdfs deletes PDF part files in the top level of an output folder
 * once they have been untouched longer than the given quiet time, returns their names, and keeps
 * every other file.
 */
#include "core/UnfinishedOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;
using namespace std::chrono_literals;

class UnfinishedOutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Part files of killed prints go; everything else, and a part file that
    // is being written right now, stays.
    void removesOnlyQuietPartFiles()
    {
        QTemporaryDir output;
        const auto make = [&](const QString &name, qint64 secondsAgo) {
            QFile f(output.filePath(name));
            QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("%PDF-1.4") == 8 && f.flush()); // written before the time is set
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral("Box-20261213-0600.pdf.part"), 3600);
        make(QStringLiteral(".hidden.pdf.part"), 3600);
        // A random suffix after ".pdf" still counts as a PDF part file.
        make(QStringLiteral("Killed.pdf.a1B2c3.part"), 3600);
        // Five seconds old is well inside the 600-second quiet time, so it counts as still being
        // written.
        make(QStringLiteral("Being written.pdf.part"), 5);
        make(QStringLiteral("Done.pdf"), 3600);
        // Only PDF part files go; a PNG part file stays.
        make(QStringLiteral("other.png.part"), 3600);
        // Subfolders are not searched, so this old part file stays.
        make(QStringLiteral("sub/Inner.pdf.part"), 3600);

        const QStringList removed = removeUnfinishedPdfs(output.path(), 600s);
        QCOMPARE(QSet<QString>(removed.begin(), removed.end()),
                 (QSet<QString>{"Box-20261213-0600.pdf.part", ".hidden.pdf.part", "Killed.pdf.a1B2c3.part"}));
        // QDir::Hidden makes a leftover ".hidden.pdf.part" show up here.
        QCOMPARE(QDir(output.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Being written.pdf.part", "Done.pdf", "other.png.part"}));
        QVERIFY(QFile::exists(output.filePath(QStringLiteral("sub/Inner.pdf.part"))));
        // A missing output folder is nothing to clean.
        QVERIFY(removeUnfinishedPdfs(output.filePath(QStringLiteral("none")), 600s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(UnfinishedOutputTest)
#include "tst_unfinishedoutput.moc"
