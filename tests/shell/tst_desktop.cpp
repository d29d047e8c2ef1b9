/*
 * Checks the program icon and the installed desktop files. One slot asks programIcon() for every
 * size in kSizes and samples two pixels to see that each size is really drawn. The other slot runs
 * cmake --install into a temporary prefix and reads back the icon files, both desktop entries, the
 * executables and the systemd unit. kSizes is shared by both slots, so a size added there must
 * exist in the icon and also be installed.
 */
#include "TestSupport.h"
#include "shell/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {
// Pixel sizes that the icon must offer and that the install must place under hicolor.
const QList<int> kSizes{16, 22, 24, 32, 48, 64, 128, 256};
}

class DesktopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programIconHasEverySize()
    {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        for (int size : kSizes) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // Drawn, not blank: the blue carrier below the white label, the white label in the middle.
            const QRgb carrier = image.pixel(size / 2, size * 216 / 256);
            QVERIFY2(qBlue(carrier) > 100 && qRed(carrier) < 100 && qAlpha(carrier) == 255, qPrintable(QString::number(size)));
            // The top-left corner must be fully transparent, so the icon is not filled edge to
            // edge.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }

    // cmake --install puts both programs, their desktop entries and the icons in place.
    void installPutsDesktopEntriesAndIconsInPlace()
    {
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty())
            QSKIP("cmake is not on the PATH");
        QTemporaryDir prefix;
        QProcess install;
        // TAVRIN_BIN_DIR is the build tree handed to the test as a macro; cmake --install copies
        // from it into the temporary prefix.
        install.start(cmake, {QStringLiteral("--install"), QStringLiteral(TAVRIN_BIN_DIR), QStringLiteral("--prefix"), prefix.path()});
        // waitForFinished returns false if the install takes longer than 120 seconds, which fails
        // the test.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

        const QDir root(prefix.path());
        for (int size : kSizes) {
            const QString path = root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/tavrin.png").arg(size));
            QCOMPARE(QImage(path).size(), QSize(size, size));
        }
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/tavrin.svg"))));

        const QList<std::pair<QString, QString>> entries{{QStringLiteral("tavrin.desktop"), QStringLiteral("Tavrin")},
                                                         {QStringLiteral("tavrin_rt.desktop"), QStringLiteral("Tavrin_rt")}};
        for (const auto &[file, program] : entries) {
            const QString path = root.filePath(QStringLiteral("share/applications/") + file);
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            // A desktop entry uses key=value lines under a [Desktop Entry] group, which QSettings
            // reads in its INI format.
            QSettings entry(path, QSettings::IniFormat);
            entry.beginGroup(QStringLiteral("Desktop Entry"));
            QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
            // Exec holds the bare program name, not a path into the prefix.
            QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), program);
            QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("tavrin"));
            QVERIFY(!entry.value(QStringLiteral("Name")).toString().isEmpty());
            QVERIFY(QFileInfo(root.filePath(QStringLiteral("bin/") + program)).isExecutable());
        }

        // The service starts the runtime program of this prefix.
        QFile unit(root.filePath(QStringLiteral("lib/systemd/system/tavrin-rt@.service")));
        QVERIFY(unit.open(QIODevice::ReadOnly));
        // ExecStart must name the full path of Tavrin_rt inside this prefix; the surrounding line
        // breaks make the whole line match, not just a part of it.
        QVERIFY(QString::fromUtf8(unit.readAll()).contains(QStringLiteral("\nExecStart=%1\n").arg(root.filePath(QStringLiteral("bin/Tavrin_rt")))));
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
