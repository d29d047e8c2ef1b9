#include "shell/MainWindow.h"

#include "core/Log.h"
#include "core/Named.h"
#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "designer/DesignSurface.h"
#include "designer/SurfaceZoom.h"
#include "designer/ReadingOrder.h"
#include "designer/WheelGuard.h"
#include "extdata/CsvSource.h"
#include "extdata/LabelBatchPrinter.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeSettings.h"
#include "extdata/RuntimeStation.h"
#include "shell/DatabasePanel.h"
#include "shell/EmptyLinesOption.h"
#include "shell/ShapeOptions.h"
#include "shell/SheetChoice.h"
#include "shell/FilePanel.h"
#include "shell/LabelFrame.h"
#include "shell/NotifyIcon.h"
#include "shell/ObjectPanel.h"
#include "shell/PanelWidgets.h"
#include "shell/PrinterPanel.h"
#include "shell/ProgramVersion.h"
#include "shell/PublishActions.h"
#include "shell/SingleInstance.h"
#include "shell/ToolRow.h"
#include "shell/TrayMenu.h"
#include "shell/WidgetNames.h"
#include "shell/AboutDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace tavrin {

namespace {

// What the window manager's frame adds around the window, at most.
constexpr int kFrameAllowance = 16;
constexpr int kTitleAllowance = 48;
// The window's size on a large screen: the frames and a 6 x 4 inch label.
constexpr QSize kPreferredSize(1200, 900);

QTimer *namedTimer(const QString &objectName, int interval, bool singleShot, QObject *parent)
{
    auto *timer = named<QTimer>(objectName, parent);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

MainWindow::MainWindow(bool runtimeEdition, CommandLine commandLine, QWidget *parent)
    : QWidget(parent),
      m_runtimeEdition(runtimeEdition),
      m_runtimeMode(runtimeEdition),
      m_commandLine(std::move(commandLine)),
      m_database(ProgramFolder::labelDatabase())
{
    // Unattended work makes no designer window, no panel and no surface;
    // its process tests set this to make a breach of that rule a crash.
    if (qEnvironmentVariableIsSet("TAVRIN_NO_DESIGNER_WINDOW"))
        qFatal("the designer window was made in unattended work");
    setObjectName(WidgetName::mainWindow);
    buildTimers();
    buildTrayMenu();
    buildUi();
    m_publishActions = new PublishActions(m_settings, m_database, this);
    buildStation();
    buildPrinting();
    connectPanels();
}

MainWindow::~MainWindow()
{
    // The panels and the surface outlive this window's members while the
    // widgets are taken down, and a text object that loses the focus then
    // still reports an edit: nothing may reach the history once it is gone.
    m_objectPanel->disconnect(this);
    if (m_surface)
        m_surface->disconnect(this);
}

// ---------------------------------------------------------------- UI

void MainWindow::buildTimers()
{
    m_startupDelay = namedTimer(WidgetName::startupDelay, 1, true, this);
    m_closingDelay = namedTimer(WidgetName::closingDelay, 3000, true, this);
    connect(m_startupDelay, &QTimer::timeout, this, &MainWindow::runDelayedStartup);
    connect(m_closingDelay, &QTimer::timeout, this, [this] {
        m_closingDelay->stop();
        endProgram(m_exitStatus);
    });
}

void MainWindow::buildUi()
{
    setWindowFlag(Qt::Tool, false);
    m_toolRow = new ToolRow(this);
    m_labelFrame = new LabelFrame(this);
    m_filePanel = new FilePanel(this);
    m_objectPanel = new ObjectPanel(this);
    m_emptyLines = new EmptyLinesOption(this);
    m_shapeOptions = new ShapeOptions(this);
    m_objectPanel->setShapeSource([this] { return m_shapeOptions->settings(); });
    m_databasePanel = new DatabasePanel(m_settings, *m_filePanel, this);
    m_printerPanel = new PrinterPanel(m_settings, this);
    auto *version = linkButton(WidgetName::versionInfo, QStringLiteral("Version Info"), this);
    connect(version, &QPushButton::clicked, this, [this] { AboutDialog::showFor(this); });

    auto *panels = new QWidget(this);
    auto *column = new QVBoxLayout(panels);
    for (QWidget *part : std::initializer_list<QWidget *>{m_toolRow, m_labelFrame, m_filePanel, m_objectPanel, m_emptyLines,
                                                          m_shapeOptions, m_databasePanel, m_printerPanel, version})
        column->addWidget(part);
    column->addStretch();

    // The frames scroll in a column of their own width on a low screen; the
    // design surface takes the rest of the window and scrolls when the label
    // is larger than that.
    m_panelColumn = named<QScrollArea>(WidgetName::panelColumn, this);
    m_panelColumn->setWidget(panels);
    m_panelColumn->setWidgetResizable(true);
    m_panelColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_panelColumn->setFrameShape(QFrame::NoFrame);
    m_panelColumn->setFixedWidth(panels->minimumSizeHint().width() + m_panelColumn->verticalScrollBar()->sizeHint().width());
    scrollPanelOnWheel(m_panelColumn);
    tabInReadingOrder(panels);
    m_surfaceArea = named<QScrollArea>(WidgetName::surfaceArea, this);
    m_surfaceArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_surfaceArea->setBackgroundRole(QPalette::Dark);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->addWidget(m_panelColumn);
    row->addWidget(m_surfaceArea, 1);
    outer->addLayout(row, 1);
    outer->addWidget(buildStatusBar());
    buildMenuBar();
    outer->setMenuBar(m_menuBar);
}

// The window's size and place on its screen before it is first shown: as
// large as the screen's free area allows up to a comfortable size, centred,
// with room for the frame the window manager adds.
void MainWindow::placeOnScreen()
{
    const QRect free = screen()->availableGeometry();
    const QSize frame(kFrameAllowance, kTitleAllowance);
    const QSize size(std::min(free.width() - frame.width(), kPreferredSize.width()),
                     std::min(free.height() - frame.height(), kPreferredSize.height()));
    resize(size.expandedTo(minimumSizeHint()).boundedTo(free.size() - frame));
    move(free.x() + (free.width() - width() - frame.width()) / 2, free.y() + (free.height() - height() - frame.height()) / 2);
}

void MainWindow::buildTrayMenu()
{
    m_tray = new TrayMenu(this, this);
    m_trayMenu = m_tray->menu();
    m_trayIcon = m_tray->icon();
    m_closeEntry = m_tray->closeEntry();
    m_mergeEntry = m_tray->mergeEntry();
    m_replaceEntry = m_tray->replaceEntry();
    m_removeRuntimeEntry = m_tray->removeRuntimeEntry();
    m_printerSetsEntry = m_tray->printerSetsEntry();
    connect(m_tray, &TrayMenu::balloonRequested, this, &MainWindow::balloonRequested);
}

// Runtime mode polls with the same window-free station as the runtime
// edition: it reads the runtime label, its binding, the runtime settings and
// the printer from the label database and the settings store, never from a
// panel, so what the window shows or edits meanwhile cannot change what it
// serves. The window only shows what the station does.
void MainWindow::buildStation()
{
    m_station = new RuntimeStation(this);
    connect(&m_station->cycle(), &RuntimeCycle::ticked, this, [this] {
        if (m_surface)
            m_surface->hide();
    });
    connect(m_station, &RuntimeStation::ended, this, [this](const QString &message) {
        Prompter::current().critical(message);
        endProgram(ExitError);
    });
    connect(m_station, &RuntimeStation::commandFailed, this,
            [](const QString &message) { Prompter::current().warning(message); });
    connect(m_station, &RuntimeStation::printed, this, &MainWindow::showPrinted);
}

void MainWindow::startStation()
{
    if (const Status started = m_station->start(); !started.ok())
        reportFailure(started.errorMessage());
}

void MainWindow::connectPanels()
{
    connect(m_labelFrame, &LabelFrame::unitSwitchClicked, this, &MainWindow::switchUnit);
    connect(m_labelFrame, &LabelFrame::newLabelClicked, this, &MainWindow::newLabelTool);
    connect(m_labelFrame->sheetChoice(), &SheetChoice::sheetChosen, this, [this] { recordEdit(QString()); });
    connect(m_toolRow, &ToolRow::placeClicked, m_objectPanel, &ObjectPanel::place);
    connect(m_toolRow, &ToolRow::deleteObjectClicked, m_objectPanel, &ObjectPanel::deleteObject);
    connect(m_filePanel, &FilePanel::saveClicked, this, [this] { saveTool(); });
    connect(m_filePanel, &FilePanel::openClicked, this, &MainWindow::showOpenLabelList);
    connect(m_filePanel, &FilePanel::deleteClicked, this, &MainWindow::deleteLabelTool);
    connect(m_objectPanel, &ObjectPanel::selectedObjectNamed, m_databasePanel, &DatabasePanel::showSelectedObject);
    connect(m_objectPanel, &ObjectPanel::selectedObjectNamed, m_emptyLines, &EmptyLinesOption::showSelection);
    connect(m_objectPanel, &ObjectPanel::selectedObjectNamed, m_shapeOptions, &ShapeOptions::showSelection);
    connect(m_objectPanel, &ObjectPanel::edited, this, &MainWindow::recordEdit);
    // The box has written the selected text's setting when this runs.
    connect(m_emptyLines, &QCheckBox::toggled, this, [this] { recordEdit(QString()); });
    // The frame has changed the selected shape when this runs.
    connect(m_shapeOptions, &ShapeOptions::shapeChanged, this, [this] { recordEdit(QString()); });
    connect(m_objectPanel, &ObjectPanel::editGestureEnded, this, [this] { m_history.endGesture(); });
    connect(m_objectPanel, &ObjectPanel::boundFieldShown, m_databasePanel, &DatabasePanel::showValueField);
    connect(m_databasePanel, &DatabasePanel::valueFieldChosen, m_objectPanel, &ObjectPanel::bindSelected);
    connect(m_databasePanel, &DatabasePanel::saveLabelRequested, this, [this] { saveLabel(); });
    connect(m_databasePanel, &DatabasePanel::labelNameMissing, m_filePanel, &FilePanel::askForName);
    connect(m_databasePanel, &DatabasePanel::publishClicked, this, &MainWindow::publish);
    connect(m_printerPanel, &PrinterPanel::printClicked, this, &MainWindow::printSurface);
    connect(m_databasePanel, &DatabasePanel::connectionChanged, m_printerPanel,
            [this](const QString &connection) { m_printerPanel->showRowRange(CsvSource::isCsv(connection)); });
    connect(m_printerPanel, &PrinterPanel::previewClicked, this, &MainWindow::showPrintPreview);
    connect(m_closeEntry, &QAction::triggered, this, [this] { close(); });
    connect(m_mergeEntry, &QAction::triggered, m_publishActions, &PublishActions::merge);
    connect(m_replaceEntry, &QAction::triggered, m_publishActions, &PublishActions::replace);
    connect(m_printerSetsEntry, &QAction::triggered, m_publishActions, &PublishActions::showPrinterSets);
    connect(m_removeRuntimeEntry, &QAction::triggered, this, &MainWindow::removeRuntimeSettings);
    connect(m_publishActions, &PublishActions::restartNeeded, this, [this] { endProgram(ExitOk); });
}

// ---------------------------------------------------------------- start-up

bool MainWindow::load()
{
    // One instance per edition and program folder.
    m_instance = std::make_unique<SingleInstance>(m_runtimeEdition ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"),
                                                  ProgramFolder::path());
    if (!m_instance->claim())
        return false;
    connect(m_instance.get(), &SingleInstance::raiseRequested, this, &MainWindow::raiseFromSecondStart);

    setWindowTitle(programCaption());
    showStartupState();
    if (isUnattended()) {
        hide();
        if (m_runtimeMode)
            loadRuntimeSettings(RuntimeSettingsUse::Run);
    } else {
        loadRuntimeSettings(RuntimeSettingsUse::Show);
    }
    // Runtime mode keeps the main window hidden.
    if (!m_runtimeMode) {
        placeOnScreen();
        show();
    }
    m_startupDelay->start();
    return true;
}

void MainWindow::showStartupState() { m_tray->showStartupState(windowTitle(), m_runtimeMode, m_settings); }

void MainWindow::loadRuntimeSettings(RuntimeSettingsUse use)
{
    const RuntimeSettings s = RuntimeSettings::load(m_settings);
    m_databasePanel->showRuntimeSettings(s);
    if (use != RuntimeSettingsUse::Run)
        return;
    m_databasePanel->useRuntimeBinding(s);
    startStation();
}

void MainWindow::applyUnitSetting()
{
    const ScaleMode unit = scaleModeFromCode(m_settings.readNumber(Setting::ScaleMode));
    m_labelFrame->showUnit(unit);
    if (unit == ScaleMode::Inches)
        m_labelFrame->showSize(QStringLiteral("6.00"), QStringLiteral("4.00"));
    else
        m_labelFrame->showSize(QStringLiteral("152.4"), QStringLiteral("101.6"));
}

void MainWindow::runDelayedStartup()
{
    m_startupDelay->stop();
    // The label database; errors surface in the operations that use it.
    (void)m_database.open();
    applyUnitSetting();
    // A size refused at start-up goes back to the default size.
    if (const Result<QSizeF> size = m_labelFrame->size())
        m_labelFrame->acceptSize(*size);
    if (m_surface)
        m_surface->pools().reset();
    m_objectPanel->start();

    if (Status printer = m_printerPanel->selectStoredPrinter(); !printer.ok()) {
        Prompter::current().critical(printer.errorMessage());
        // An unattended start cannot go on without its printer.
        if (isUnattended())
            endProgram(ExitError);
        m_ready = true;
        Q_EMIT ready();
        return;
    }

    m_started = true;
    if (m_runtimeMode)
        m_labelFrame->showSize(QStringLiteral("0.01"), QStringLiteral("0.01"));
    rebuildSurface();
    actOnCommandLine();
    m_ready = true;
    Q_EMIT ready();
}

void MainWindow::actOnCommandLine()
{
    switch (m_commandLine.form()) {
    case CommandLine::Form::Empty:
    case CommandLine::Form::Export: // runs before any window (runApplication)
        return;
    case CommandLine::Form::Options:
        for (int i = 0; i < m_commandLine.runtimeOptionCount(); ++i) {
            m_runtimeMode = true;
            loadRuntimeSettings(RuntimeSettingsUse::Run);
        }
        return;
    case CommandLine::Form::LabelName: // printed without any window (CommandLinePrint)
        return;
    }
}

void MainWindow::raiseFromSecondStart()
{
    if (m_runtimeMode && isHidden())
        return;
    show();
    raise();
    activateWindow();
}

void MainWindow::endProgram(int status)
{
    m_exitStatus = status;
    m_endingProgram = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_endingProgram && !mayDiscardChanges()) {
        event->ignore();
        return;
    }
    m_closing = true;
    for (QTimer *t : {m_startupDelay, m_closingDelay})
        t->stop();
    m_station->stop();
    m_databasePanel->cancelPendingBrowser();
    m_trayIcon->Hide();
    event->accept();
    QCoreApplication::exit(m_exitStatus);
}

} // namespace tavrin
