// The designer's main window on a real X server with a window manager
// (Xvfb and openbox): placed fully on small screens without a message, the
// design surface inside it, and the surface going along when the window is
// moved. The window itself runs in a child process of this test on the xcb
// platform and reports what it sees, one line per fact.

#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "designer/DesignSurface.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextStream>
#include <QtTest>

using namespace tavrin;

namespace {

const char *const kProbe = "--probe";

QString rectText(const QRect &r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

QRect globalRect(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The child process: starts the designer, reports, moves the window, reports again.
int runProbe(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    prepareProgramFolder();
    MainWindow window(false, CommandLine());
    if (!window.load())
        return 3;
    QSignalSpy ready(&window, &MainWindow::ready);
    if ((!window.isReady() && !ready.wait(10000)) || !QTest::qWaitForWindowExposed(&window))
        return 4;
    // The window manager frames and places the window after it is mapped.
    QTest::qWait(700);
    QTextStream out(stdout);
    const auto report = [&](const char *stage) {
        out << stage << " frame " << rectText(window.frameGeometry()) << '\n';
        out << stage << " surface " << rectText(globalRect(window.surface())) << '\n';
        out << stage << " area " << rectText(globalRect(window.findChild<QScrollArea *>(QStringLiteral("surfaceArea"))->viewport()))
            << '\n';
    };
    out << "screen " << rectText(window.screen()->geometry()) << '\n';
    out << "messages " << prompter.texts().join(QLatin1Char('|')) << '\n';
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += w->isVisible() ? 1 : 0;
    out << "windows " << windows << '\n';
    report("before");
    const QPoint before = window.pos();
    window.move(before + QPoint(-20, -10));
    for (int waited = 0; waited < 5000 && window.pos() == before; waited += 100)
        QTest::qWait(100);
    QTest::qWait(300);
    report("after");
    out.flush();
    Prompter::install(nullptr);
    return 0;
}

QRect rectFrom(const QString &text)
{
    const QStringList v = text.split(QLatin1Char(' '));
    return QRect(v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt(), v.value(3).toInt());
}

// A private X server with a window manager, ended with the test.
class Desktop {
public:
    explicit Desktop(QSize screen)
    {
        m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_server.start();
        if (!m_server.waitForStarted(5000))
            return;
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(5000))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(QStandardPaths::findExecutable(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
        m_manager.waitForStarted(5000);
        // openbox takes over the screen within a moment.
        QTest::qWait(800);
    }
    ~Desktop()
    {
        for (QProcess *p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

} // namespace

class DesktopPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"Xvfb", "openbox"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("Xvfb and openbox are needed (scripts/install-deps installs them)");
        }
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("1024 x 768") << QSize(1024, 768);
    }
    void placement()
    {
        QFETCH(QSize, screen);
        Desktop desktop(screen);
        QVERIFY2(!desktop.display().isEmpty(), "Xvfb did not start");
        test::ProgramFolderFixture folder;

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), desktop.display());
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationFilePath(), {QLatin1String(kProbe)});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        QHash<QString, QString> facts;
        // "screen 0 0 1366 768", "before frame 10 20 ...": the key is the
        // first word, or the first two after a stage.
        for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const bool staged = line.startsWith(QLatin1String("before ")) || line.startsWith(QLatin1String("after "));
            const int space = line.indexOf(QLatin1Char(' '), staged ? line.indexOf(QLatin1Char(' ')) + 1 : 0);
            facts.insert(space < 0 ? line : line.left(space), space < 0 ? QString() : line.mid(space + 1));
        }
        const QRect screenRect(QPoint(0, 0), screen);
        QCOMPARE(rectFrom(facts.value(QStringLiteral("screen"))), screenRect);
        // A clean start: no message, one window.
        QCOMPARE(facts.value(QStringLiteral("messages")), QString());
        QCOMPARE(facts.value(QStringLiteral("windows")), QStringLiteral("1"));
        // The whole window, frame and title included, lies on the screen.
        const QRect frame = rectFrom(facts.value(QStringLiteral("before frame")));
        QVERIFY2(screenRect.contains(frame), qPrintable(facts.value(QStringLiteral("before frame"))));
        // The surface's visible part lies in the window.
        const QRect area = rectFrom(facts.value(QStringLiteral("before area")));
        QVERIFY2(frame.contains(area), qPrintable(facts.value(QStringLiteral("before area"))));
        const QRect surface = rectFrom(facts.value(QStringLiteral("before surface")));
        QCOMPARE(surface.topLeft(), area.topLeft());
        // Moved, the window takes the surface along.
        const QRect movedFrame = rectFrom(facts.value(QStringLiteral("after frame")));
        const QRect movedSurface = rectFrom(facts.value(QStringLiteral("after surface")));
        QVERIFY(movedFrame.topLeft() != frame.topLeft());
        QCOMPARE(movedSurface.topLeft() - surface.topLeft(), movedFrame.topLeft() - frame.topLeft());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kProbe) == 0)
        return runProbe(argc, argv);
    QApplication app(argc, argv);
    DesktopPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopplacement.moc"
