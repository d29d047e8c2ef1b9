#include "shell/Application.h"

#include "core/Log.h"
#include "extdata/RuntimeCycle.h"
#include "label/LabelDatabase.h"
#include "publish/LabelFolderReplace.h"
#include "extdata/RuntimeStation.h"
#include "publish/PublishedSetCommands.h"
#include "shell/CommandLine.h"
#include "shell/CommandLinePrint.h"
#include "shell/ExportCommand.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxPrompter.h"
#include "shell/ServiceSignals.h"
#include "core/OwnerOnly.h"
#include "core/PrivateFolder.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "core/UnfinishedOutput.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramVersion.h"
#include "shell/PublishedSetOption.h"
#include "shell/SheetImportOption.h"
#include "shell/SingleInstance.h"
#include "shell/StationTray.h"
#include "shell/WidgetCensus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <cstdio>
#include <unistd.h>

// Resources of a static library must be registered by hand.
static void initTavrinResources() { Q_INIT_RESOURCE(tavrin); }

namespace tavrin {

namespace {

// A part file written within this time may belong to a print of the other
// edition running now; a killed print's goes at the first start after it.
constexpr std::chrono::minutes kUnfinishedPdfQuiet{10};

void copyIfMissing(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return;
    // A copy takes its source's permissions: set owner-only.
    if (QFile::copy(from, to))
        QFile::setPermissions(to, kOwnerOnly);
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void nameApplication(bool runtimeEdition)
{
    QCoreApplication::setApplicationName(runtimeEdition ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"));
    QCoreApplication::setApplicationVersion(programVersion());
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrin"));
}

void printOut(const QString &text) { write(stdout, text); }
void printError(const QString &text) { write(stderr, text); }

} // namespace

// Window-system plugins without a real screen (the offscreen platform of an
// unattended station) warn about every raise() and size hint; those lines
// would drown the station's own log.
QtMessageHandler g_previousHandler = nullptr;

void quietPlatformWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void prepareProgramFolder()
{
    initTavrinResources();
    // A replace of the label database cut short (the process killed) is
    // completed or undone before anything looks at the Labels folder.
    const Result<QString> recovered = LabelFolderReplace::recover(ProgramFolder::labelsDir());
    if (!recovered.ok() || !recovered->isEmpty())
        logLine(recovered.ok() ? *recovered : recovered.errorMessage());
    // The folders a publish fills (it never creates them itself) are laid out
    // here with the others, as an installation would ship them.
    for (const QString &dir : {ProgramFolder::labelsDir(), ProgramFolder::picturesDir(), ProgramFolder::systemDir(),
                               ProgramFolder::publishDir() + QStringLiteral("/Pictures")})
        QDir().mkpath(dir);
    if (Status s = LabelDatabase::ensureFiles(ProgramFolder::templateDatabase(), ProgramFolder::labelDatabase()); !s.ok())
        logLine(s.errorMessage());
    if (const Result<QString> privateFolder = PrivateFolder::path(); privateFolder.ok()) {
        for (const QString &leftover : PrivateFolder::removeLeftovers(*privateFolder))
            logLine(QStringLiteral("Removed the print job file %1 of a process that ended").arg(leftover));
    }
    // A merge or replace cut short gets its labels and runtime settings
    // together before anything reads either.
    const Result<QString> completed = completeInterruptedTakeover(ProgramFolder::publishDir(), ProgramFolder::labelsDir(),
                                                                  ProgramFolder::labelDatabase(), SettingsStore());
    if (!completed.ok() || !completed->isEmpty())
        logLine(completed.ok() ? *completed : completed.errorMessage());
    for (const QString &part : removeUnfinishedPdfs(ProgramFolder::outputDir(), kUnfinishedPdfQuiet))
        logLine(QStringLiteral("Removed the unfinished print %1").arg(QDir::toNativeSeparators(QDir(ProgramFolder::outputDir()).filePath(part))));
    copyIfMissing(QStringLiteral(":/tavrin/defaultPic.gif"), ProgramFolder::defaultPicture());
    copyIfMissing(QStringLiteral(":/tavrin/defaultPic.gif"), QDir(ProgramFolder::picturesDir()).filePath(QStringLiteral("defaultPic.gif")));
}

// What a start needs of the window system.
enum class ScreenUse {
    None,        // a command-line print or an export: never a window
    IfAvailable, // the runtime: its tray icon where there is a desktop
    Required,    // the designer
};

ScreenUse screenUse(const CommandLine &commandLine, bool runtimeEdition)
{
    if (commandLine.form() == CommandLine::Form::Export || (!runtimeEdition && commandLine.form() == CommandLine::Form::LabelName))
        return ScreenUse::None;
    if (runtimeEdition || commandLine.form() != CommandLine::Form::Empty)
        return ScreenUse::IfAvailable;
    return ScreenUse::Required;
}

// Work without a window runs on Qt's offscreen platform, so that neither a
// missing nor an unusable DISPLAY can stop it (a platform named in
// QT_QPA_PLATFORM is kept). The runtime uses the display when it can be
// opened and the offscreen platform otherwise; the designer needs one, and
// says so when there is none. False when the program must end.
bool choosePlatform(ScreenUse use, const QString &programName)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    const bool x11 = qEnvironmentVariableIsSet("DISPLAY");
    const bool display = x11 || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (use == ScreenUse::None || (use == ScreenUse::IfAvailable && !display)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    if (use == ScreenUse::IfAvailable) {
        // Qt tries the platforms in order.
        qputenv("QT_QPA_PLATFORM", x11 ? "xcb;offscreen" : "wayland;offscreen");
        return true;
    }
    if (display)
        return true;
    printError(programName + QStringLiteral(": the label designer needs a display (DISPLAY is not set). "
                                            "Printing a stored label (%1 LABEL NAME) and the runtime edition "
                                            "run without one.\n").arg(programName));
    return false;
}

// Qt keeps per-user run-time files in $XDG_RUNTIME_DIR and warns at every
// start when it is unset (cron, su, containers). The same fallback Qt would
// take, an owner-only folder in the temporary folder, is made and named here;
// one that belongs to another user is left alone.
void useOwnerOnlyRuntimeFolder()
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QString folder = PrivateFolder::fallbackRuntimeFolder();
    if (!ensureOwnerOnlyFolder(folder))
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

namespace {

// An export runs before, and instead of, any window: a GUI application
// without widgets, on the offscreen platform when there is no display.
int runExport(int argc, char **argv, bool runtimeEdition, const CommandLine &commandLine, const QString &programName)
{
    const Result<ExportRequest> request = ExportCommand::parse(commandLine.arguments());
    if (!request) {
        printError(programName + QStringLiteral(": ") + request.errorMessage() + QStringLiteral("\n\n")
                            + CommandLine::usage(programName, runtimeEdition));
        return ExitUsage;
    }
    choosePlatform(ScreenUse::None, programName);
    g_previousHandler = qInstallMessageHandler(quietPlatformWarnings);
    QGuiApplication app(argc, argv);
    nameApplication(runtimeEdition);
    prepareProgramFolder();
    return ExportCommand::execute(*request);
}

// The part of start-up that every program with a window system shares.
void nameWindowedApplication(bool runtimeEdition)
{
    nameApplication(runtimeEdition);
    // The desktop entry (tavrin.desktop or tavrin_rt.desktop) names the icon.
    QGuiApplication::setDesktopFileName(runtimeEdition ? QStringLiteral("tavrin_rt") : QStringLiteral("tavrin"));
    // The program decides when it ends; hidden windows and the rebuilt
    // design surface must not end it by accident.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

// SIGTERM and SIGINT end the program after the work in hand; `end` is
// called with the exit status.
// A stop signal ends the program once the work in hand is done. A runtime
// batch in hand may be waiting for CUPS: it ends first, so that nothing is
// marked that CUPS has not confirmed.
void endOnTermination(ServiceSignals &service, QObject *context, const std::function<void(int)> &end,
                      RuntimeCycle *cycle = nullptr)
{
    QObject::connect(&service, &ServiceSignals::terminationRequested, context, [&service, context, end, cycle](int number) {
        service.notifyStopping();
        if (cycle && cycle->isBusy()) {
            logLine(QStringLiteral("stopping on signal %1 once the batch in hand is over").arg(number));
            QObject::connect(cycle, &RuntimeCycle::checkEnded, context, [end] { end(ExitOk); },
                             Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            return;
        }
        logLine(QStringLiteral("stopping on signal %1: the work in hand is done, nothing is left half printed").arg(number));
        end(ExitOk);
    });
}

// A label named on the command line of the designer edition: printed
// without any window (a GUI application without widgets), whether or not
// a designer runs.
int runCommandLinePrint(int argc, char **argv, const CommandLine &commandLine)
{
    QGuiApplication app(argc, argv);
    WidgetCensus::reportOnQuitIfAsked(app);
    nameWindowedApplication(false);
    prepareProgramFolder();
    CommandLinePrint print(commandLine.labelName(), commandLine.pdfResolution());
    QObject::connect(&print, &CommandLinePrint::finished, &app, [](int status) { QCoreApplication::exit(status); });
    ServiceSignals service;
    endOnTermination(service, &print, [](int status) { QCoreApplication::exit(status); });
    print.start();
    return app.exec();
}

// A label named on the runtime edition's command line, printed once when
// the station starts: ExitOk, or the status the program ends with.
int printOnStart(RuntimeStation &station, const QString &labelName)
{
    const Result<bool> printed = station.printLabel(labelName);
    if (printed.ok() && *printed)
        return ExitOk;
    const QString error = printed.ok() ? QStringLiteral("label not found: %1").arg(labelName) : printed.errorMessage();
    logLine(QStringLiteral("print failed: %1").arg(error));
    Prompter::current().critical(error);
    return printed.ok() ? ExitLabelNotFound : ExitError;
}

// A station whose program folder cannot be written (a full or read-only
// file system, a folder not yet made writable) waits for it instead of
// ending: it tries again after 1 s, then 2, 4, ... up to 60 s, on the event
// loop, and logs once when it starts waiting and once when it goes on.
// False when a stop signal ended the wait.
bool waitForWritableProgramFolder(ServiceSignals &service)
{
    Status folder = ProgramFolder::ensureWritable();
    if (folder.ok())
        return true;
    logLine(QStringLiteral("runtime: waiting: %1; the station starts once it can be written").arg(folder.errorMessage()));
    QEventLoop wait;
    QTimer retry;
    retry.setSingleShot(true);
    int delayMs = 1000;
    int stopSignal = 0;
    QObject::connect(&retry, &QTimer::timeout, &wait, [&] {
        folder = ProgramFolder::ensureWritable();
        if (folder.ok()) {
            wait.quit();
            return;
        }
        delayMs = std::min(2 * delayMs, RuntimeCycle::kMaxRetryDelayMs);
        retry.start(delayMs);
    });
    QObject::connect(&service, &ServiceSignals::terminationRequested, &wait, [&](int number) {
        stopSignal = number;
        wait.quit();
    });
    retry.start(delayMs);
    wait.exec();
    if (stopSignal != 0) {
        logLine(QStringLiteral("stopping on signal %1 while waiting for the program folder").arg(stopSignal));
        return false;
    }
    logLine(QStringLiteral("runtime: the program folder %1 can be written; the station starts").arg(ProgramFolder::path()));
    return true;
}

// The runtime edition: a print station without any window but its tray
// icon. One station per program folder.
int runStation(int argc, char **argv, const CommandLine &commandLine)
{
    QApplication app(argc, argv);
    WidgetCensus::reportOnQuitIfAsked(app);
    nameWindowedApplication(true);
    QApplication::setWindowIcon(programIcon());
    static MessageBoxPrompter messageBoxes;
    Prompter::setInteractive(&messageBoxes);
    ServiceSignals service;
    if (!waitForWritableProgramFolder(service))
        return ExitOk;
    prepareProgramFolder();
    SingleInstance instance(QStringLiteral("Tavrin_rt"), ProgramFolder::path());
    if (!instance.claim())
        return ExitOk; // a station runs on this folder already
    RuntimeStation station;
    StationTray tray(station);
    const auto end = [&station](int status) {
        station.stop();
        QCoreApplication::exit(status);
    };
    QObject::connect(&tray, &StationTray::endRequested, &station, end);
    QObject::connect(&station, &RuntimeStation::ended, &station, [end](const QString &message) {
        Prompter::current().critical(message);
        end(ExitError);
    });
    QObject::connect(&station, &RuntimeStation::commandFailed, &station,
                     [](const QString &message) { Prompter::current().warning(message); });
    endOnTermination(service, &station, end, &station.cycle());
    tray.show();
    if (const Status started = station.start(); !started.ok()) {
        Prompter::current().critical(started.errorMessage());
        return ExitError;
    }
    if (commandLine.form() == CommandLine::Form::LabelName) {
        if (const int status = printOnStart(station, commandLine.labelName()); status != ExitOk)
            return status;
    }
    service.notifyReady();
    if (qEnvironmentVariableIsSet("TAVRIN_EXIT_WHEN_READY")) // for benchmarks: end once started
        QTimer::singleShot(0, &station, [end] { end(ExitOk); });
    return app.exec();
}

// The designer window, or runtime mode with the window shown (-r).
int runDesigner(int argc, char **argv, const CommandLine &commandLine)
{
    QApplication app(argc, argv);
    WidgetCensus::reportOnQuitIfAsked(app);
    nameWindowedApplication(false);
    QApplication::setWindowIcon(programIcon());
    static MessageBoxPrompter messageBoxes;
    Prompter::setInteractive(&messageBoxes);
    prepareProgramFolder();
    MainWindow main(false, commandLine);
    if (!main.load())
        return ExitOk; // another designer runs and has been raised
    ServiceSignals service;
    endOnTermination(service, &main, [&main](int status) { main.endProgram(status); }, &main.station().cycle());
    QObject::connect(&main, &MainWindow::ready, &service, &ServiceSignals::notifyReady);
    if (qEnvironmentVariableIsSet("TAVRIN_EXIT_WHEN_READY")) {
        // For benchmarks: end as soon as the delayed start-up is done.
        QObject::connect(&main, &MainWindow::ready, &main, [&main] { main.endProgram(main.exitStatus()); },
                         Qt::QueuedConnection);
    }
    return app.exec();
}

} // namespace

int runApplication(int argc, char **argv, bool runtimeEdition)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The program folder holds passwords (settings, label databases): what
    // the programs create is their user's alone.
    createOwnerOnlyFiles();
    const CommandLine commandLine = CommandLine::fromArguments(args);
    const QString programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (commandLine.isHelp()) {
        printOut(CommandLine::usage(programName, runtimeEdition));
        return 0;
    }
    if (const QString option = commandLine.unknownOption(runtimeEdition); !option.isEmpty()) {
        printError(programName + QStringLiteral(": unknown option %1\n\n").arg(option) + CommandLine::usage(programName, runtimeEdition));
        return 2;
    }
    if (!commandLine.problem().isEmpty()) {
        printError(programName + QStringLiteral(": %1\n\n").arg(commandLine.problem()) + CommandLine::usage(programName, runtimeEdition));
        return 2;
    }
    if (commandLine.isVersion()) {
        printOut(programName + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'));
        return 0;
    }
    // A station waits for its folder (runStation); everything else needs it now.
    const bool station = runtimeEdition && commandLine.publishedSetCommand() == CommandLine::PublishedSetCommand::None
        && !commandLine.isSheetImport() && commandLine.form() != CommandLine::Form::Export;
    if (const Status folder = ProgramFolder::ensureWritable(); !folder.ok() && !station) {
        printError(programName + QStringLiteral(": %1; set TAVRIN_HOME to a writable folder\n").arg(folder.errorMessage()));
        return 1;
    }
    useOwnerOnlyRuntimeFolder();

    if (const auto command = commandLine.publishedSetCommand(); command != CommandLine::PublishedSetCommand::None) {
        // No window system at all: a station without a display takes over a set.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(runtimeEdition ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"));
        prepareProgramFolder();
        return runPublishedSetOption(command, programName);
    }

    if (commandLine.isSheetImport()) {
        QCoreApplication core(argc, argv);
        nameApplication(runtimeEdition);
        prepareProgramFolder();
        return runSheetImportOption(commandLine.sheetImportPaths(), programName);
    }

    if (commandLine.form() == CommandLine::Form::Export)
        return runExport(argc, argv, runtimeEdition, commandLine, programName);

    if (!choosePlatform(screenUse(commandLine, runtimeEdition), programName))
        return 1;
    g_previousHandler = qInstallMessageHandler(quietPlatformWarnings);
    int status = ExitOk;
    if (runtimeEdition)
        status = runStation(argc, argv, commandLine);
    else if (commandLine.form() == CommandLine::Form::LabelName)
        status = runCommandLinePrint(argc, argv, commandLine);
    else
        status = runDesigner(argc, argv, commandLine);
    logLine(QStringLiteral("%1 ends with status %2").arg(QCoreApplication::applicationName()).arg(status));
    return status;
}

} // namespace tavrin
