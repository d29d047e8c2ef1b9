/*
 * Builds and drives the main tool window. The constructor lays out named widgets, the tray icon
 * and menu, the database and object panels and the runtime cycle; later code finds those widgets
 * again by object name with findChild. Start-up runs in two steps: load() claims the single
 * instance, sets the tray state and the settings and starts a one-shot timer, and
 * runDelayedStartup() then opens the label database, fills fonts and printers and acts on the
 * command line. Every exit goes through endProgram(), which stores the status that closeEvent()
 * passes to QCoreApplication::exit.
 */
#include "shell/FrmToolbox.h"

#include "extdata/LabelBatchPrinter.h"

#include "core/Log.h"
#include "core/Named.h"
#include "core/Prompter.h"
#include "designer/ColourSwatch.h"
#include "designer/FrmLayout.h"
#include "shell/ObjectPanel.h"
#include "shell/DatabasePanel.h"
#include "extdata/RuntimeCycle.h"
#include "printing/PrinterList.h"
#include "shell/NotifyIcon.h"
#include "core/ProgramFolder.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramVersion.h"
#include "shell/SingleInstance.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Forms the indexed object names that the rest of the window looks up. For example,
// indexed("TextBox1", 2) gives "TextBox1(2)".
QString indexed(const QString &name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }

// A caption that acts as a button (the clickable Label2(n) and btnAction(n)).
QPushButton *linkButton(const QString &objectName, const QString &text, QWidget *parent)
{
    // Flat, with a pointing-hand cursor, so it reads as a clickable caption rather than a push
    // button.
    auto *button = named<QPushButton>(objectName, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QTimer *namedTimer(const QString &objectName, int interval, bool singleShot, QObject *parent)
{
    auto *timer = named<QTimer>(objectName, parent);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

FrmToolbox::FrmToolbox(bool runtimeEdition, CommandLine commandLine, QWidget *parent)
    : QWidget(parent),
      runTimeMode(runtimeEdition),
      m_runtimeEdition(runtimeEdition),
      m_commandLine(std::move(commandLine)),
      m_database(ProgramFolder::labelDatabase())
{
    setObjectName(QStringLiteral("frmToolbox"));
    // Timers come first because RuntimeCycle is handed cycleTimer below.
    buildTimers();
    buildUi();
    buildTrayMenu();
    // Both panels get a reference to this window and are created only after buildUi has made the
    // widgets.
    m_databasePanel = new DatabasePanel(*this);
    m_databasePanel->saveLabel = [this] { SaveLabel(); };
    m_objectPanel = new ObjectPanel(*this);
    // The lambda reads m_databasePanel only when RuntimeCycle calls it, so the panel created above
    // must already exist by then.
    m_runtime = new RuntimeCycle(cycleTimer, [this] { return m_databasePanel->binding(); }, this);
    connect(m_runtime, &RuntimeCycle::ticked, this, [this] {
        // Each tick hides the design surface, if one exists.
        if (m_layout)
            m_layout->hide();
    });
    connect(m_runtime, &RuntimeCycle::ended, this, [this](const QString &message) {
        // An ended cycle shows its message and closes the program with ExitError.
        Prompter::current().critical(message);
        endProgram(ExitError);
    });
    buildPrinting();
    connectLabelFrame();
    connectTools();
    connectPublishing();
}

FrmToolbox::~FrmToolbox()
{
    // m_layout is a guarded pointer, so the layout window is deleted only if nothing else has
    // destroyed it already.
    if (m_layout)
        delete m_layout.data();
}

// ---------------------------------------------------------------- UI

void FrmToolbox::buildTimers()
{
    // A 1 ms one-shot. load() starts it last, so its timeout runs runDelayedStartup from the event
    // loop after load() has returned.
    startupDelay = namedTimer(QStringLiteral("startupDelay"), 1, true, this);
    cycleTimer = namedTimer(QStringLiteral("cycleTimer"), 1000, false, this);
    getField4LabelName = namedTimer(QStringLiteral("getField4LabelName"), 100, true, this);
    // A 3 s one-shot. When it fires it stops itself and ends the program with whatever status
    // m_exitStatus already holds.
    ClosingDelay = namedTimer(QStringLiteral("ClosingDelay"), 3000, true, this);
    connect(startupDelay, &QTimer::timeout, this, &FrmToolbox::runDelayedStartup);
    connect(ClosingDelay, &QTimer::timeout, this, [this] {
        ClosingDelay->stop();
        endProgram(m_exitStatus);
    });
}

QToolButton *FrmToolbox::toolButton(int index, const QString &tooltip, const QString &text)
{
    auto *button = new QToolButton(this);
    // Every tool button is named Picture1(n). Across the window each index from 0 to 12 is used
    // once; for example, Save is Picture1(9) and Print is Picture1(7).
    button->setObjectName(indexed(QStringLiteral("Picture1"), index));
    button->setToolTip(tooltip);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(34);
    return button;
}

QWidget *FrmToolbox::buildToolRow()
{
    auto *row = new QWidget(this);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // This row holds tools 0 to 4 and Delete Object (8). The remaining indices sit in the barcode,
    // file and printer frames.
    box->addWidget(toolButton(0, QStringLiteral("Text"), QStringLiteral("T")));
    box->addWidget(toolButton(1, QStringLiteral("MultiLines Text"), QStringLiteral("¶")));
    box->addWidget(toolButton(2, QStringLiteral("Image"), QStringLiteral("Img")));
    box->addWidget(toolButton(3, QStringLiteral("Picture box"), QStringLiteral("Pic")));
    box->addWidget(toolButton(4, QStringLiteral("Barcode 36"), QStringLiteral("|||")));
    box->addWidget(toolButton(8, QStringLiteral("Delete Object"), QStringLiteral("✕")));
    box->addStretch();
    return row;
}

QGroupBox *FrmToolbox::buildLabelFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("LABEL [Metric]"), this);
    // The width and height boxes are TextBox1(0) and TextBox1(1). load() reads them into oldW and
    // oldH, and applyUnitSetting() writes the default size into them.
    frame->setObjectName(indexed(QStringLiteral("Frame1"), 0));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Width"), frame), 0, 0);
    grid->addWidget(named<QLineEdit>(indexed(QStringLiteral("TextBox1"), 0), frame), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height"), frame), 1, 0);
    grid->addWidget(named<QLineEdit>(indexed(QStringLiteral("TextBox1"), 1), frame), 1, 1);
    grid->addWidget(linkButton(indexed(QStringLiteral("btnAction"), 1), QStringLiteral("mm"), frame), 0, 2);
    grid->addWidget(linkButton(indexed(QStringLiteral("btnAction"), 2), QStringLiteral("NEW"), frame), 1, 2);
    return frame;
}

QGroupBox *FrmToolbox::buildFileFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("File"), this);
    frame->setObjectName(QStringLiteral("FileFrame"));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral(" LabelName "), frame), 0, 0, 1, 4);
    grid->addWidget(named<QLineEdit>(QStringLiteral("TextBox2"), frame), 1, 0);
    grid->addWidget(toolButton(9, QStringLiteral("Save"), QStringLiteral("Save")), 1, 1);
    grid->addWidget(toolButton(10, QStringLiteral("Open"), QStringLiteral("Open")), 1, 2);
    grid->addWidget(toolButton(11, QStringLiteral("Delete Label"), QStringLiteral("Del")), 1, 3);
    return frame;
}

QGroupBox *FrmToolbox::buildObjectFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("OBJECT"), this);
    frame->setObjectName(QStringLiteral("ObjectFrame"));
    auto *outer = new QVBoxLayout(frame);
    // Tightens margins and spacing and returns the layout, so it can be applied inline.
    const auto compact = [](QLayout *layout) {
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(3);
        return layout;
    };
    compact(outer);
    const auto check = [](int index, const QString &caption, bool checked, QWidget *parent) {
        auto *box = new QCheckBox(caption, parent);
        box->setObjectName(indexed(QStringLiteral("CheckBox1"), index));
        box->setChecked(checked);
        return box;
    };
    // Two boxes under their captions, each with its scroll bar under it.
    const auto boxesWithScrolls = [](QGridLayout *grid, int row, const QList<std::tuple<QString, int, QString>> &boxes,
                                     QWidget *parent) {
        // Each tuple fills one column: the caption at row, the edit (starting at "0") at row + 1
        // and the scroll bar at row + 2. For example, Top and Left at row 2 put their captions on
        // row 2 and their scroll bars on row 4, in columns 0 and 1.
        int column = 0;
        for (const auto &[caption, box, scrollName] : boxes) {
            grid->addWidget(new QLabel(caption, parent), row, column);
            QLineEdit *edit = named<QLineEdit>(indexed(QStringLiteral("TextBox1"), box), parent);
            edit->setText(QStringLiteral("0"));
            grid->addWidget(edit, row + 1, column);
            auto *scroll = new QScrollBar(Qt::Horizontal, parent);
            scroll->setObjectName(scrollName);
            grid->addWidget(scroll, row + 2, column);
            ++column;
        }
    };

    auto *font = new QGroupBox(QStringLiteral("FONT"), frame);
    font->setObjectName(QStringLiteral("FontFrame"));
    auto *fontGrid = new QGridLayout(font);
    compact(fontGrid);
    auto *fonts = new QComboBox(font);
    fonts->setObjectName(QStringLiteral("ComboBox1"));
    // Editable so a family can be typed, but NoInsert keeps typed text out of the list;
    // runDelayedStartup fills the list with the installed families.
    fonts->setEditable(true);
    fonts->setInsertPolicy(QComboBox::NoInsert);
    fontGrid->addWidget(fonts, 0, 0, 1, 3);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Size:"), font));
    auto *size = named<QLineEdit>(indexed(QStringLiteral("TextBox1"), 2), font);
    // TextBox1(2) holds the font size and starts at 8.
    size->setText(QStringLiteral("8"));
    size->setMaximumWidth(45);
    sizeRow->addWidget(size);
    fontGrid->addLayout(sizeRow, 0, 3);
    fontGrid->addWidget(check(3, QStringLiteral("Bold"), false, font), 1, 0);
    fontGrid->addWidget(check(4, QStringLiteral("Italic"), false, font), 1, 1);
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(new QLabel(QStringLiteral("Align:"), font));
    auto *align = new QComboBox(font);
    align->setObjectName(QStringLiteral("ComboBox3"));
    alignRow->addWidget(align, 1);
    fontGrid->addLayout(alignRow, 1, 2);
    fontGrid->addWidget(new ColourSwatch(indexed(QStringLiteral("ColorPick"), 2), QStringLiteral("ForeColor"), Qt::black, font),
                        1, 3);
    fontGrid->setColumnStretch(2, 1);
    outer->addWidget(font);

    auto *look = new QHBoxLayout;
    look->addWidget(new ColourSwatch(indexed(QStringLiteral("ColorPick"), 0), QStringLiteral("BackColor"), Qt::white, frame));
    // The Label2(n) link buttons are spread over several frames, and indices 0 to 6 are each used
    // once.
    look->addWidget(check(2, QStringLiteral("Border"), false, frame));
    look->addWidget(linkButton(indexed(QStringLiteral("Label2"), 0), QStringLiteral("BringToFront"), frame));
    look->addWidget(linkButton(indexed(QStringLiteral("Label2"), 1), QStringLiteral("SendToBack"), frame));
    outer->addLayout(look);

    auto *placement = new QHBoxLayout;
    auto *position = new QGroupBox(QStringLiteral("Position"), frame);
    position->setObjectName(QStringLiteral("PositionFrame"));
    auto *posGrid = new QGridLayout(position);
    compact(posGrid);
    posGrid->addWidget(linkButton(indexed(QStringLiteral("btnAction"), 0), QStringLiteral("Drag Object"), position), 0, 0, 1, 2);
    posGrid->addWidget(check(5, QStringLiteral("Correct position after drop"), false, position), 1, 0, 1, 2);
    boxesWithScrolls(posGrid, 2, {{QStringLiteral(" Top "), 5, QStringLiteral("scTop")},
                                  {QStringLiteral(" Left "), 6, QStringLiteral("scLeft")}}, position);
    placement->addWidget(position);

    auto *dimensions = new QGroupBox(QStringLiteral("Dimensions"), frame);
    dimensions->setObjectName(QStringLiteral("DimensionsFrame"));
    auto *dimGrid = new QGridLayout(dimensions);
    compact(dimGrid);
    // Picture stretch and Autosize start checked; every other CheckBox1 box starts clear.
    dimGrid->addWidget(check(6, QStringLiteral("Picture stretch"), true, dimensions), 0, 0, 1, 2);
    dimGrid->addWidget(check(0, QStringLiteral("Autosize"), true, dimensions), 1, 0);
    dimGrid->addWidget(linkButton(indexed(QStringLiteral("Label2"), 3), QStringLiteral("Clear Container"), dimensions), 1, 1);
    boxesWithScrolls(dimGrid, 2, {{QStringLiteral(" Height "), 3, QStringLiteral("scH")},
                                  {QStringLiteral(" Width "), 4, QStringLiteral("scW")}}, dimensions);
    placement->addWidget(dimensions);
    outer->addLayout(placement);

    auto *barcode = new QGroupBox(QStringLiteral("Barcode"), frame);
    barcode->setObjectName(QStringLiteral("BarcodeFrame"));
    auto *bcRow = new QHBoxLayout(barcode);
    compact(bcRow);
    bcRow->addWidget(new QLabel(QStringLiteral("Value:"), barcode));
    auto *value = named<QLineEdit>(QStringLiteral("bcText"), barcode);
    // The barcode value starts as VALUE, and the human-readable box starts checked.
    value->setText(QStringLiteral("VALUE"));
    bcRow->addWidget(value, 1);
    auto *humanReadable = new QCheckBox(QStringLiteral("HumanReadable"), barcode);
    humanReadable->setObjectName(QStringLiteral("hrBC"));
    humanReadable->setChecked(true);
    bcRow->addWidget(humanReadable);
    bcRow->addWidget(toolButton(5, QStringLiteral("Rotate CW"), QStringLiteral("↻")));
    bcRow->addWidget(toolButton(6, QStringLiteral("Rotate CCW"), QStringLiteral("↺")));
    outer->addWidget(barcode);
    return frame;
}

QGroupBox *FrmToolbox::buildDatabaseFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Database"), this);
    frame->setObjectName(QStringLiteral("DatabaseFrame"));
    auto *grid = new QGridLayout(frame);
    grid->setColumnStretch(1, 1);
    const auto browseButton = [frame](const QString &name) {
        auto *button = new QPushButton(QStringLiteral("..."), frame);
        button->setObjectName(name);
        button->setFixedWidth(28);
        return button;
    };
    const auto captionLine = [frame, grid](int row, const QString &text) {
        grid->addWidget(new QLabel(text, frame), row, 0, 1, 3);
    };
    const auto field = [frame](const QString &name, const QString &style) {
        QLabel *label = named<QLabel>(name, QString(), frame);
        label->setStyleSheet(style);
        label->setMinimumHeight(20);
        // Long captions (the whole rest of a connection string) must not widen the window.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        return label;
    };
    const QString white = QStringLiteral("background: white; border: 1px solid gray;");
    grid->addWidget(field(QStringLiteral("Label4"), white), 0, 0, 1, 2);
    grid->addWidget(browseButton(QStringLiteral("Command2")), 0, 2);
    captionLine(1, QStringLiteral("Selected Object ------------------"));
    grid->addWidget(field(QStringLiteral("Label5"), QStringLiteral("background: rgb(255,255,192);")), 2, 0, 1, 3);
    captionLine(3, QStringLiteral("Object.Value Field"));
    grid->addWidget(field(QStringLiteral("Label3"), white), 4, 0, 1, 2);
    grid->addWidget(browseButton(QStringLiteral("Command3")), 4, 2);
    captionLine(5, QStringLiteral("Flag Setting"));
    grid->addWidget(field(QStringLiteral("Label6"), white), 6, 0, 1, 2);
    grid->addWidget(browseButton(QStringLiteral("Command1")), 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("FlagExecute:"), frame), 7, 0);
    auto *execute = named<QLineEdit>(indexed(QStringLiteral("TextBox3"), 0), frame);
    execute->setToolTip(QStringLiteral("flag Execute"));
    grid->addWidget(execute, 7, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Completed:"), frame), 8, 0);
    auto *completed = named<QLineEdit>(indexed(QStringLiteral("TextBox3"), 1), frame);
    completed->setToolTip(QStringLiteral("Flag Completed (To delete record after print type -D)"));
    grid->addWidget(completed, 8, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("rTime:"), frame), 9, 0);
    auto *cycleRow = new QHBoxLayout;
    // ComboBox2 holds the cycle period in seconds. load() fills its list, and LoadRunTimeSettings
    // sets its text, which RuntimeCycle::periodFromText then parses.
    auto *cycle = new QComboBox(frame);
    cycle->setObjectName(QStringLiteral("ComboBox2"));
    cycle->setEditable(true);
    cycleRow->addWidget(cycle, 1);
    cycleRow->addWidget(new QLabel(QStringLiteral("secs"), frame));
    grid->addLayout(cycleRow, 9, 1, 1, 2);
    auto *commands = new QHBoxLayout;
    commands->addWidget(linkButton(indexed(QStringLiteral("Label2"), 6), QStringLiteral("Save To RT"), frame));
    auto *marker = new QFrame(frame);
    marker->setObjectName(QStringLiteral("Shape1"));
    marker->setFixedSize(12, 12);
    marker->setStyleSheet(QStringLiteral("background: rgb(0,255,0); border-radius: 6px;"));
    // Shape1 starts hidden; LoadRunTimeSettings shows it when a non-blank runtime table is stored.
    marker->hide();
    commands->addWidget(marker);
    commands->addStretch();
    commands->addWidget(linkButton(indexed(QStringLiteral("Label2"), 5), QStringLiteral("Publish"), frame));
    grid->addLayout(commands, 10, 0, 1, 3);
    return frame;
}

QGroupBox *FrmToolbox::buildPrinterFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Printer"), this);
    frame->setObjectName(QStringLiteral("PrinterFrame"));
    auto *grid = new QGridLayout(frame);
    auto *printers = new QComboBox(frame);
    // Printeri is filled by fillPrinters, and runDelayedStartup selects its entry from the Printer
    // setting.
    printers->setObjectName(QStringLiteral("Printeri"));
    grid->addWidget(printers, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Copies"), frame), 1, 0);
    auto *copies = named<QLineEdit>(QStringLiteral("kopije"), frame);
    copies->setText(QStringLiteral("1"));
    copies->setMaximumWidth(50);
    grid->addWidget(copies, 1, 1);
    grid->addWidget(linkButton(indexed(QStringLiteral("Label2"), 2), QStringLiteral("Portrait"), frame), 1, 2);
    auto *asIs = new QCheckBox(QStringLiteral("Print as is"), frame);
    asIs->setObjectName(QStringLiteral("CheckBox2"));
    grid->addWidget(asIs, 2, 0, 1, 2);
    grid->addWidget(toolButton(7, QStringLiteral("Print"), QStringLiteral("Print")), 2, 2);
    grid->addWidget(toolButton(12, QStringLiteral("Send Command To Printer After Job"), QStringLiteral("Cmd")), 2, 3);
    return frame;
}

void FrmToolbox::buildUi()
{
    // Makes sure the Tool window flag is off, so the toolbox is an ordinary top-level window.
    setWindowFlag(Qt::Tool, false);
    auto *column = new QVBoxLayout(this);
    auto *readout = named<QLabel>(QStringLiteral("mousePozicija"), QStringLiteral("0:0"), this);
    readout->setAlignment(Qt::AlignCenter);
    column->addWidget(readout);
    column->addWidget(buildToolRow());
    column->addWidget(buildLabelFrame());
    column->addWidget(buildFileFrame());
    column->addWidget(buildObjectFrame());
    column->addWidget(buildDatabaseFrame());
    column->addWidget(buildPrinterFrame());
    auto *version = linkButton(indexed(QStringLiteral("Label2"), 4), QStringLiteral("Version Info"), this);
    connect(version, &QPushButton::clicked, this, [this] { frmAbout::showFor(this); });
    column->addWidget(version);
    column->addStretch();
}

void FrmToolbox::buildTrayMenu()
{
    m_mnuSys = new QMenu(this);
    m_mnuSys->setObjectName(QStringLiteral("mnuSys"));
    const auto entry = [this](const QString &name, const QString &text) {
        QAction *a = m_mnuSys->addAction(text);
        a->setObjectName(name);
        return a;
    };
    // Only Close gets a handler here, and it goes through close() and so through closeEvent(). The
    // other entries get only an object name here, which menuEntry uses to find them.
    connect(entry(QStringLiteral("mnuClose"), QStringLiteral("Close")), &QAction::triggered, this, [this] { close(); });
    m_mnuSys->addSeparator();
    entry(QStringLiteral("mnuMergePubLabel"), QStringLiteral("Merge Label Database"));
    entry(QStringLiteral("mnuReplaceWithNewPublish"), QStringLiteral("Replace Label Database"));
    entry(QStringLiteral("mnuRRT"), QStringLiteral("Remove RunTime Setting"));
    m_mnuSys->addSeparator();
    entry(QStringLiteral("mnuChangePrinter"), QStringLiteral("Set Printers"));
    m_mnuSys->addSeparator();
    entry(QStringLiteral("mnuCancel"), QStringLiteral("Cancel"));

    // The tray icon shows the start-up balloons and pops the menu up on a right click.
    m_trayIcon = new NotifyIcon(this);
    m_trayIcon->setIcon(programIcon());
    // A context-menu request from the tray icon pops the menu up at the cursor position.
    connect(m_trayIcon, &NotifyIcon::ContextMenu, this, [this] { m_mnuSys->popup(QCursor::pos()); });
    // Balloons are requested through a signal; the warning flag chooses between the warning and
    // the information icon.
    connect(this, &FrmToolbox::balloonRequested, m_trayIcon, [this](const QString &title, const QString &text, bool warning) {
        m_trayIcon->BalloonShow(title, text, warning ? NotifyIcon::BalloonIcon::Warning : NotifyIcon::BalloonIcon::Information);
    });
}

QAction *FrmToolbox::menuEntry(const QString &objectName) const
{
    // Linear search by object name. It returns nullptr when no action has that name.
    for (QAction *a : m_mnuSys->actions()) {
        if (a->objectName() == objectName)
            return a;
    }
    return nullptr;
}

// ---------------------------------------------------------------- start-up

bool FrmToolbox::load()
{
    // 1. One instance per edition and program folder.
    m_instance = std::make_unique<SingleInstance>(m_runtimeEdition ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"),
                                                  ProgramFolder::path());
    // Returns false when another instance of the same edition in the same program folder already
    // holds the claim. In that case none of the later start-up steps run.
    if (!m_instance->claim())
        return false;
    // A later start of the same edition and folder signals this instance, which then comes forward
    // through raiseFromSecondStart.
    connect(m_instance.get(), &SingleInstance::raiseRequested, this, &FrmToolbox::raiseFromSecondStart);

    // 2. Caption.
    setWindowTitle(QStringLiteral("Pelagon ") + programVersion());
    // 3. Tray menu state and balloons.
    ShowStartupState();
    // 6. The current size is the last accepted one.
    oldW = findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->text().toDouble();
    // These read the boxes before runDelayedStartup writes the default size; text that is not a
    // number converts to 0.
    oldH = findChild<QLineEdit *>(QStringLiteral("TextBox1(1)"))->text().toDouble();
    // 7.
    Konekcija.clear();
    // Konekcija and Tabla stay empty unless the runtime settings are loaded in Run mode.
    Tabla.clear();
    // 9. The cycle list (filled before the settings pick its text).
    auto *cycles = findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    cycles->clear();
    cycles->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                      QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"), QStringLiteral("240"),
                      QStringLiteral("600")});
    // 8. Runtime settings.
    if (runTimeMode || !m_commandLine.isEmpty()) {
        // A runtime or command-line start keeps the window hidden. Only the runtime edition loads
        // the settings and starts the cycle; a command-line start in the designer edition loads no
        // settings at all.
        hide();
        if (runTimeMode)
            LoadRunTimeSettings(QStringLiteral("Run"));
    } else {
        // Any mode other than Run only copies the stored values into the widgets and never starts
        // the cycle.
        LoadRunTimeSettings(QStringLiteral("GetRegistryValues"));
    }
    // 12. Runtime mode keeps the main window hidden.
    if (!runTimeMode)
        show();
    // 13.
    startupDelay->start();
    return true;
}

void FrmToolbox::ShowStartupState()
{
    // The three publishing entries start disabled and are re-enabled below only when their
    // condition holds.
    for (const char *name : {"mnuMergePubLabel", "mnuReplaceWithNewPublish", "mnuRRT"})
        menuEntry(QLatin1String(name))->setEnabled(false);
    m_trayIcon->setToolTip(windowTitle());
    m_trayIcon->Show();
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    Q_EMIT balloonRequested(title, QStringLiteral("Running!"), false);
    // A stored runtime connection enables Remove RunTime Setting. Without one, only the runtime
    // edition shows a warning balloon.
    if (!m_settings.GetSettingString(Setting::RunTimeConnection).isEmpty())
        menuEntry(QStringLiteral("mnuRRT"))->setEnabled(true);
    else if (runTimeMode)
        Q_EMIT balloonRequested(title, QStringLiteral("There have not sets database conectivity!"), true);
    const QDir publish(ProgramFolder::publishDir());
    // Merge and Replace are offered only when both publish files exist in the publish folder;
    // either file alone leaves both disabled.
    const bool published = QFileInfo::exists(publish.filePath(QStringLiteral("publish.ini")))
        && QFileInfo::exists(publish.filePath(QStringLiteral("PublishData.mdb")));
    menuEntry(QStringLiteral("mnuMergePubLabel"))->setEnabled(published);
    menuEntry(QStringLiteral("mnuReplaceWithNewPublish"))->setEnabled(published);
}

void FrmToolbox::LoadRunTimeSettings(const QString &mode)
{
    const RuntimeSettings s = RuntimeSettings::load(m_settings);
    // cycleOrDefault supplies the text when no cycle is stored. It must be set here, before the
    // Run branch below reads currentText back.
    findChild<QComboBox *>(QStringLiteral("ComboBox2"))->setCurrentText(s.cycleOrDefault());
    findChild<QLineEdit *>(QStringLiteral("TextBox3(0)"))->setText(s.execute);
    findChild<QLineEdit *>(QStringLiteral("TextBox3(1)"))->setText(s.completed);
    auto *flagCaption = findChild<QLabel *>(QStringLiteral("Label6"));
    flagCaption->setToolTip(s.labelNameField);
    auto *marker = findChild<QWidget *>(QStringLiteral("Shape1"));
    auto *saveToRt = findChild<QWidget *>(QStringLiteral("Label2(6)"));
    // A table made only of spaces counts as none: the marker is hidden and the Save To RT tooltip
    // is left as it was.
    if (!s.table.trimmed().isEmpty()) {
        marker->show();
        saveToRt->setToolTip(s.table + QStringLiteral(" already sets to RT"));
    } else {
        marker->hide();
    }
    if (mode != QLatin1String("Run"))
        return;
    // Only in Run mode: the stored connection and table become Konekcija and Tabla, and the flag
    // becomes Label6's caption.
    Konekcija = s.connection;
    Tabla = s.table;
    flagCaption->setText(s.flag);
    // The period is the combo text set above, parsed by RuntimeCycle::periodFromText, and the
    // cycle starts with the stored label name.
    const QString period = findChild<QComboBox *>(QStringLiteral("ComboBox2"))->currentText();
    m_runtime->start(s.labelName, RuntimeCycle::periodFromText(period));
}

void FrmToolbox::setTable(const QString &TableName) { m_databasePanel->setTable(TableName); }

void FrmToolbox::setField(const QString &fieldName) { m_databasePanel->setField(fieldName); }

void FrmToolbox::applyUnitSetting()
{
    // Applies the stored scale mode, then writes the same default label size in that unit: 6.00 x
    // 4.00 in inches, otherwise 152.4 x 101.6, which is 6 x 25.4 by 4 x 25.4 millimetres.
    showUnit(scaleModeFromCode(m_settings.readNumber(Setting::ScaleMode)));
    const bool inches = frmScaleMode == ScaleMode::Inches;
    findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->setText(inches ? QStringLiteral("6.00") : QStringLiteral("152.4"));
    findChild<QLineEdit *>(QStringLiteral("TextBox1(1)"))->setText(inches ? QStringLiteral("4.00") : QStringLiteral("101.6"));
}

void FrmToolbox::fillPrinters()
{
    auto *printers = findChild<QComboBox *>(QStringLiteral("Printeri"));
    printers->clear();
    // Clears the list first, so calling this again does not duplicate entries.
    printers->addItems(FillPrinterList());
}

void FrmToolbox::runDelayedStartup()
{
    startupDelay->stop();
    // 2. The label database; errors surface in the operations that use it.
    (void)m_database.open();
    ReloadFrm = false;
    applyUnitSetting();
    if (m_layout)
        m_layout->pools().reset();

    auto *fonts = findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    fonts->clear();
    // The list is rebuilt from the installed families on every run.
    fonts->addItems(QFontDatabase::families());
    const int sansSerif = fonts->findText(QStringLiteral("MS Sans Serif"));
    // Prefers the named family. If it is missing, the application font's family is used; if that
    // is not in the list either, findText gives -1 and max(0, -1) picks the first entry.
    fonts->setCurrentIndex(sansSerif >= 0 ? sansSerif : std::max(0, fonts->findText(QApplication::font().family())));

    auto *align = findChild<QComboBox *>(QStringLiteral("ComboBox3"));
    align->clear();
    align->addItems({QStringLiteral("AlignLeft"), QStringLiteral("AlignRight"), QStringLiteral("AlignCenter")});
    align->setCurrentIndex(0);

    fillPrinters();
    auto *printers = findChild<QComboBox *>(QStringLiteral("Printeri"));
    const int position = m_settings.readNumber(Setting::Printer);
    // The stored position must index an installed printer. For example, position 3 with 2 printers
    // gives "Printer position 3 is out of range: 2 printers are installed."; with no printers,
    // every position fails.
    if (position < 0 || position >= printers->count()) {
        const QString error = QStringLiteral("Printer position %1 is out of range: %2 printers are installed.")
                                  .arg(position)
                                  .arg(printers->count());
        Prompter::current().critical(error);
        // An unattended start cannot go on without its printer.
        if (runTimeMode || !m_commandLine.isEmpty())
            endProgram(ExitError);
        // Even on this failure the window reports ready, but startupDone is not set here and the
        // command line is not acted on.
        m_ready = true;
        Q_EMIT ready();
        return;
    }
    printers->setCurrentIndex(position);
    // m_currentPrinter keeps the chosen printer's name as the list shows it.
    m_currentPrinter = printers->currentText();

    startupDone = true;
    if (runTimeMode) {
        // In runtime mode both size boxes are set to 0.01 before ResizeLayout reads the layout
        // size.
        findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->setText(QStringLiteral("0.01"));
        findChild<QLineEdit *>(QStringLiteral("TextBox1(1)"))->setText(QStringLiteral("0.01"));
    }
    // A command-line print never shows the design surface: it is not built.
    if (m_commandLine.form() != CommandLine::Form::LabelName)
        ResizeLayout();
    // The command line is handled only after the printer and layout are set up. ready() is still
    // emitted after it, even when that call has ended the program, because exit only takes effect
    // once control returns to the event loop.
    actOnCommandLine();
    m_ready = true;
    Q_EMIT ready();
}

void FrmToolbox::actOnCommandLine()
{
    switch (m_commandLine.form()) {
    case CommandLine::Form::Empty:
    case CommandLine::Form::Export: // runs before any window (runApplication)
        return;
    case CommandLine::Form::Options:
        for (int i = 0; i < m_commandLine.runtimeOptionCount(); ++i) {
            runTimeMode = true;
            LoadRunTimeSettings(QStringLiteral("Run"));
        }
        return;
    case CommandLine::Form::LabelName: {
        // Three outcomes. A database error shows a message and exits with ExitError; an unknown
        // name is logged and exits with ExitLabelNotFound; a found label is opened for printing
        // and the program keeps running.
        const Result<bool> started = printLabelFromCommandLine(m_commandLine.labelName());
        if (!started.ok()) {
            Prompter::current().critical(started.errorMessage());
            endProgram(ExitError);
        } else if (!*started) {
            logLine(QStringLiteral("label not found: %1").arg(m_commandLine.labelName()));
            endProgram(ExitLabelNotFound);
        }
        return;
    }
    }
}

Result<bool> FrmToolbox::printLabelFromCommandLine(const QString &labelName)
{
    // The lookup error is passed on, a missing record gives false, and a found record opens the
    // label with the Print action and gives true.
    const Result<std::optional<LabelRecord>> found = m_database.findLabel(labelName);
    if (!found.ok())
        return found.error();
    if (!found->has_value())
        return false;
    openLabel(labelName, QStringLiteral("Print"));
    return true;
}

void FrmToolbox::raiseFromSecondStart()
{
    // A hidden runtime window stays hidden when the program is started again; in every other case
    // the window is shown, raised and activated.
    if (runTimeMode && isHidden())
        return;
    show();
    raise();
    activateWindow();
}

void FrmToolbox::endProgram(int status)
{
    // The status is stored first because closeEvent passes m_exitStatus to QCoreApplication::exit.
    m_exitStatus = status;
    close();
}

void FrmToolbox::closeEvent(QCloseEvent *event)
{
    // m_closing makes the shutdown steps run once. A second close, including one re-entered while
    // they run, is simply accepted.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // All four timers stop, so none of them can fire while the application is leaving; this
    // includes a cycle tick and ClosingDelay.
    for (QTimer *t : {startupDelay, cycleTimer, getField4LabelName, ClosingDelay})
        t->stop();
    m_trayIcon->Hide();
    if (m_layout) {
        ReloadFrm = true; // closing the surface now must not re-enter this handler
        m_layout->close();
        ReloadFrm = false;
    }
    event->accept();
    // exit only asks the event loop to return with this status; it does not stop the code still
    // running in the current event.
    QCoreApplication::exit(m_exitStatus);
}

} // namespace tavrin
