#pragma once

#include "core/Units.h"
#include "extdata/RuntimeSettings.h"
#include "barcode/Rotation.h"
#include "extdata/DueRecord.h"
#include "label/LabelLoader.h"
#include "printing/PrintJob.h"
#include "label/LabelRenderer.h"
#include "label/LabelDatabase.h"
#include "shell/CommandLine.h"
#include "core/SettingsStore.h"

#include <QPointer>
#include "designer/FrmLayout.h"
#include <QTimer>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tavrin {

class DatabasePanel;
class ObjectPanel;
class RuntimeCycle;
class NotifyIcon;
class SingleInstance;

// The main window: tool buttons, the property panel and the LABEL, File,
// OBJECT, Database and Printer frames, the tray menu and the timers. It
// carries the start-up stages and ends the program when it closes.
class FrmToolbox : public QWidget {
    Q_OBJECT
public:
    FrmToolbox(bool runtimeEdition, CommandLine commandLine, QWidget *parent = nullptr);
    ~FrmToolbox() override;

    // The load handler. Returns false when the program must end at once
    // (another instance runs, or a step failed).
    bool load();

    // --- members shared with the other subsystems ---
    bool runTimeMode = false;
    QString Konekcija;
    QString Tabla;
    ScaleMode frmScaleMode = ScaleMode::Millimetres;
    double oldW = 0;
    double oldH = 0;
    bool ReloadFrm = false;
    bool startupDone = false;
    bool SuspandActions = false;

    QTimer *startupDelay = nullptr;
    QTimer *cycleTimer = nullptr;
    QTimer *getField4LabelName = nullptr;
    QTimer *ClosingDelay = nullptr;

    const CommandLine &commandLine() const { return m_commandLine; }
    SettingsStore &settings() { return m_settings; }
    LabelDatabase &labelDatabase() { return m_database; }
    FrmLayout *layoutWindow() const { return m_layout; }
    QMenu *mnuSys() const { return m_mnuSys; }
    NotifyIcon *trayIcon() const { return m_trayIcon; }
    QAction *menuEntry(const QString &objectName) const;
    // The "Database" frame's behaviour and the unattended polling cycle
    // (cycleTimer, cycleLength, cycleCounter, runTimeLabelName, checkFlags).
    DatabasePanel &databasePanel() const { return *m_databasePanel; }
    // The "OBJECT" frame's behaviour and the objects on the design surface:
    // placing, selection, follow mode, RefreshObjectPanel, SetObjectInfo, selectPIC.
    ObjectPanel &objectPanel() const { return *m_objectPanel; }
    RuntimeCycle &runtimeCycle() const { return *m_runtime; }

    // The chosen external table: Tabla, the connection caption and the
    // value-field tooltip (also used when a label is opened).
    void setTable(const QString &TableName);
    // A column confirmed in the field browser.
    void setField(const QString &fieldName);

    // Stage 2 of start-up (the startupDelay timer).
    void runDelayedStartup();
    // Shows the runtime settings; "Run" also loads them into the working state.
    void LoadRunTimeSettings(const QString &mode);
    // Enables the tray menu entries and shows the start-up balloons.
    void ShowStartupState();
    // Destroys and builds the design surface anew for the label size in the
    // size boxes and the unit frmScaleMode, and shows it. A size that cannot be
    // drawn is reported and the boxes go back to the last size that fitted
    // (oldW, oldH); up to three attempts.
    void ResizeLayout();
    // The end of a print document: reports a failed one, then re-arms
    // polling in runtime mode or the closing delay after a command-line print.
    void FinishPrintJob(const QString &error = {});

    // --- opening and printing labels ---
    // "Edit" loads the label onto the surface; "Print" loads and prints it
    // (once, or once per due external record when the label is bound).
    void openLabel(const QString &labelName, const QString &openMode);
    // The "Open" tool: resets the surface and offers the stored labels.
    void showOpenLabelList();
    // The "Print" tool: prints what the surface shows, at once.
    void printSurface();
    // Blanks the captions of the Database frame.
    void ClearDatabasePanel();

    // --- saving and deleting labels (designer/ToolboxTools.cpp) ---
    // Stores the label on the window and the surface under the name in the
    // label-name box, asking before it replaces a label of that name.
    void SaveLabel();
    // Deletes the label named in the label-name box.
    void DeleteLabel();
    // The printer that receives the output (not always the list's entry).
    QString currentPrinter() const { return m_currentPrinter; }
    // What the surface shows now, as a label document of that name.
    LabelDocument surfaceDocument(const QString &labelName) const;
    // Printer, orientation and copies of the Printer frame.
    PrintSettings printSettings(const QString &documentName) const;

    // Loads the label's objects onto the design surface for editing.
    Status loadLabelObjects(const QString &labelName, int lid);
    // Print mode of a label without a binding: one page with its stored values.
    void printStoredLabel(const QString &labelName);
    // Print mode of a label bound to an external table: a batch over its due records.
    void printBoundLabel(const QString &labelName);

    // --- publishing, merging and replacing (publish/ToolboxPublish.cpp) ---
    // The "Publish" command (Label2(5)).
    void PublishLabels();
    // The tray menu's "Merge Label Database" and "Replace Label Database".
    void MergePublishedLabel();
    void ReplaceWithNewPublish();
    // Reads Labels/publish.ini into the runtime settings, asks for a restart
    // and ends the program; an error is shown and the program goes on.
    void ApplyPublishedSettings();
    // "Set Printers": the printer-assignment window.
    void showPrinterSets();

    // Ends the program with the given status (unloads the main window).
    void endProgram(int status);
    int exitStatus() const { return m_exitStatus; }
    bool isReady() const { return m_ready; }

    // Opens the label named on the command line in print mode and starts its
    // print job; false when no label has that name.
    Result<bool> printLabelFromCommandLine(const QString &labelName);

Q_SIGNALS:
    // The delayed start-up has finished (successfully or not).
    void ready();
    // Tray notifications; the tray icon shows them, or the log takes them.
    void balloonRequested(const QString &title, const QString &text, bool warning);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QGroupBox *buildLabelFrame();
    QGroupBox *buildFileFrame();
    QGroupBox *buildObjectFrame();
    QGroupBox *buildDatabaseFrame();
    QGroupBox *buildPrinterFrame();
    QWidget *buildToolRow();
    void buildTimers();
    void buildTrayMenu();
    QToolButton *toolButton(int index, const QString &tooltip, const QString &text);
    void applyUnitSetting();
    // The LABEL frame and the design surface (designer/ToolboxLabelFrame.cpp).
    void connectLabelFrame();
    void showUnit(ScaleMode unit);
    void switchUnit();
    void newLabel();
    bool rebuildSurface();
    void recreateSurface();
    void frmLayoutUnload();
    QLineEdit *sizeBox(int index) const;
    Result<QSizeF> labelSizeFromBoxes() const;
    bool refuseSize(const QString &message);
    void fillPrinters();
    void actOnCommandLine();
    void raiseFromSecondStart();
    void buildPrinting();
    void connectTools();
    void connectPublishing();
    void rotateSelected(Turn turn);
    void saveTool();
    void deleteLabelTool();
    // The label record that the window's controls hold; a size or copies box
    // that holds no valid number is an error.
    Result<LabelRecord> labelRecordFromWindow() const;
    void applyLabelRecord(const LabelRecord &record);
    void choosePrinter(int index);
    void toggleSendAfterJob();
    void printDocument(const LabelRenderer &label, LabelRenderer::Values values);
    // A print job has been handed over: logged, and the after-job command sent once.
    void jobPrinted(const PrintSettings &settings, const QString &outputFile, int pages);
    void sendPrinterCommand(const QString &printer);
    void reportFailure(const QString &error);

    bool m_runtimeEdition;
    CommandLine m_commandLine;
    NotifyIcon *m_trayIcon = nullptr;
    SettingsStore m_settings;
    LabelDatabase m_database;
    std::unique_ptr<SingleInstance> m_instance;
    QPointer<FrmLayout> m_layout;
    QMenu *m_mnuSys = nullptr;
    std::unique_ptr<class LabelBatchPrinter> m_batchPrinter;
    QString m_currentPrinter;
    int m_openedLid = 0;
    DatabasePanel *m_databasePanel = nullptr;
    ObjectPanel *m_objectPanel = nullptr;
    RuntimeCycle *m_runtime = nullptr;
    int m_exitStatus = ExitOk;
    bool m_ready = false;
    bool m_closing = false;
};

} // namespace tavrin
