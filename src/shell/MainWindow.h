#pragma once

#include "core/Result.h"
#include "core/SettingsStore.h"
#include "designer/EditHistory.h"
#include "designer/DesignSurface.h"
#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "label/LabelRenderer.h"
#include "printing/PrintJob.h"
#include "shell/CommandLine.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTimer;

namespace tavrin {

class DatabasePanel;
class FilePanel;
class LabelFrame;
class NotifyIcon;
class ObjectPanel;
class EmptyLinesOption;
class ShapeOptions;
class PrinterPanel;
class PublishActions;
class RuntimeStation;
class SingleInstance;
class StoredLabelPrinter;
class ToolRow;
class TrayMenu;

// What opening a label does with it.
enum class OpenMode {
    Edit,  // its objects are placed on the design surface
    Print, // it is printed: once, or once per due external record when bound
};

// What loading the runtime settings does with them.
enum class RuntimeSettingsUse {
    Show, // the Database frame shows them
    Run,  // also the binding, and polling starts
};

// The main window: the tool row, the LABEL, File, OBJECT, Database and
// Printer frames, the tray menu and the timers. It composes the panels into
// one label document, carries the start-up stages, opens, saves and prints
// labels, and ends the program when it closes.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(bool runtimeEdition, CommandLine commandLine, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load handler. Returns false when the program must end at once
    // (another instance runs, or a step failed).
    bool load();
    // The delayed start-up has run to its end.
    bool isStarted() const { return m_started; }
    bool isReady() const { return m_ready; }
    bool isRuntimeMode() const { return m_runtimeMode; }

    // Shows the runtime settings; RuntimeSettingsUse::Run also shows their
    // binding and starts the window's print station, which reads them from
    // the settings store itself.
    void loadRuntimeSettings(RuntimeSettingsUse use);

    // Opens a stored label for editing or prints it.
    void openLabel(const QString &labelName, OpenMode mode);

    // Destroys and builds the design surface anew for the label size in the
    // size boxes and the unit of the LABEL frame, and shows it. A size that
    // cannot be drawn is reported and the boxes go back to the last size that
    // fitted; up to three attempts.
    void rebuildSurface();

    // The label the window holds, as a document: its record from the
    // frames and its objects from the design surface. A size or copies box
    // that holds no valid number is an error.
    Result<LabelDocument> document() const;
    // The printer that receives the output (not always the list's entry).
    QString currentPrinter() const;
    // Dots per inch the current printer prints labels at.
    int printResolution() const;

    // Undo and redo of the edits of the label since it was opened or created.
    void undoEdit();
    void redoEdit();
    // The zoom of the design surface (1: real size); it stays across rebuilds.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // Ends the program with the given status (unloads the main window).
    void endProgram(int status);
    int exitStatus() const { return m_exitStatus; }

    const CommandLine &commandLine() const { return m_commandLine; }
    SettingsStore &settings() { return m_settings; }
    LabelDatabase &labelDatabase() { return m_database; }
    DesignSurface *surface() const { return m_surface; }
    QMenu *trayMenu() const { return m_trayMenu; }
    NotifyIcon *trayIcon() const { return m_trayIcon; }
    const LabelFrame &labelFrame() const { return *m_labelFrame; }
    ObjectPanel &objectPanel() const { return *m_objectPanel; }
    DatabasePanel &databasePanel() const { return *m_databasePanel; }
    // Runtime mode's polling: the print station the runtime edition runs too.
    RuntimeStation &station() const { return *m_station; }

Q_SIGNALS:
    // The delayed start-up has finished (successfully or not).
    void ready();
    // Tray notifications; the tray icon shows them, or the log takes them.
    void balloonRequested(const QString &title, const QString &text, bool warning);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildPanelColumn();
    void buildMenuBar();
    // The status bar: pointer position, zoom, and where the last print went
    // (MainWindowMenus.cpp).
    QWidget *buildStatusBar();
    void showPrinted(const QString &printer, const QString &outputFile, int pages);
    void placeOnScreen();
    void buildTimers();
    void buildTrayMenu();
    void buildPrinting();
    void buildStation();
    void startStation();
    void connectPanels();

    void runDelayedStartup();
    void showStartupState();
    void applyUnitSetting();
    void actOnCommandLine();
    void raiseFromSecondStart();

    // The design surface (MainWindowSurface.cpp).
    bool tryRebuildSurface();
    void recreateSurface();
    bool refuseSize(const QString &message);
    void switchUnit();
    void newLabelTool();
    void newLabel();
    void zoomToFit();

    // Edits and their history (MainWindowHistory.cpp).
    DesignState designState() const;
    void startHistory();
    void recordEdit(const QString &gesture);
    void showDesign(const DesignState &state, std::optional<ElementRef> preferred = std::nullopt);
    // The LABEL frame shows the paper of a state (undo, redo).
    void showSheet(const QString &storedSheet);
    void showEditState();
    // Asks whether to save the label's changes before they would be lost.
    // False when the action must not go on: cancelled, or the save did not
    // happen.
    bool mayDiscardChanges();

    // Labels in the database (MainWindowFile.cpp).
    bool saveTool();
    bool saveLabel();
    // "Save changes?" answered Yes: the label being edited is stored under
    // its name without asking whether it may replace itself.
    bool saveEditedLabel();
    // What both saves share: true when the label was stored. `askReplace`:
    // whether the replace question is asked about a stored label of the name.
    bool storeLabel(const LabelDocument &label, bool askReplace);
    // Whether a label of that name may be replaced by the label being saved:
    // a stored label with objects is not emptied unless the user confirms it.
    bool mayReplaceObjects(const LabelDocument &label);
    void deleteLabelTool();
    void deleteLabel();
    void showOpenLabelList();
    void showLabelRecord(const LabelRecord &record);
    Status loadLabelObjects(const QString &labelName, int lid);
    void removeRuntimeSettings();
    void publish();

    // Printing (MainWindowPrinting.cpp).
    LabelDocument surfaceDocument(const QString &labelName) const;
    void printSurface();
    void printFileRows(const LabelRenderer &label, const LabelBinding &source);
    // Prints a stored label as it is stored; the label being edited stays
    // as it is.
    void printStoredLabel(const QString &labelName);
    // Printer, orientation, copies, sheet and first label of what the window holds.
    PrintSettings surfacePrintSettings(const LabelRecord &label) const;
    void printDocument(const LabelRenderer &label, LabelRenderer::Values values);
    // The print preview of what the surface shows (MainWindowPreview.cpp).
    void showPrintPreview();
    // The end of a print document: reports a failed one, then arms the
    // closing delay after a command-line print (not in runtime mode).
    void finishPrintJob(const QString &error = {});
    void reportFailure(const QString &error);
    // An unattended run: runtime mode or a command line.
    bool isUnattended() const { return m_runtimeMode || !m_commandLine.isEmpty(); }

    const bool m_runtimeEdition;
    bool m_runtimeMode;
    CommandLine m_commandLine;
    SettingsStore m_settings;
    LabelDatabase m_database;
    std::unique_ptr<SingleInstance> m_instance;
    StoredLabelPrinter *m_labelPrinter = nullptr;
    // The name the label being edited was opened or last saved under; empty
    // for a new label.
    QString m_editedName;
    QPointer<DesignSurface> m_surface;
    int m_exitStatus = ExitOk;
    bool m_started = false;
    bool m_ready = false;
    bool m_closing = false;
    // The program ends by itself (not the user closing it): nothing is asked.
    bool m_endingProgram = false;
    EditHistory m_history;
    double m_zoom = 1.0;

    QTimer *m_startupDelay = nullptr;
    QTimer *m_closingDelay = nullptr;

    QLabel *m_pointerReadout = nullptr;
    QLabel *m_zoomStatus = nullptr;
    QLabel *m_printStatus = nullptr;
    QScrollArea *m_panelColumn = nullptr;
    QScrollArea *m_surfaceArea = nullptr;
    QMenuBar *m_menuBar = nullptr;
    ToolRow *m_toolRow = nullptr;
    LabelFrame *m_labelFrame = nullptr;
    FilePanel *m_filePanel = nullptr;
    ObjectPanel *m_objectPanel = nullptr;
    EmptyLinesOption *m_emptyLines = nullptr;
    ShapeOptions *m_shapeOptions = nullptr;
    DatabasePanel *m_databasePanel = nullptr;
    PrinterPanel *m_printerPanel = nullptr;
    PublishActions *m_publishActions = nullptr;
    RuntimeStation *m_station = nullptr;

    TrayMenu *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    NotifyIcon *m_trayIcon = nullptr;
    QAction *m_closeEntry = nullptr;
    QAction *m_mergeEntry = nullptr;
    QAction *m_replaceEntry = nullptr;
    QAction *m_removeRuntimeEntry = nullptr;
    QAction *m_printerSetsEntry = nullptr;
    QAction *m_undoEntry = nullptr;
    QAction *m_redoEntry = nullptr;
    QAction *m_zoomShown = nullptr;
    QAction *m_cancelPlacingEntry = nullptr;
};

} // namespace tavrin
