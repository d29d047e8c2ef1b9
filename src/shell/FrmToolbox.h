#pragma once

#include "core/Units.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "shell/CommandLine.h"
#include "shell/SettingsStore.h"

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

class NotifyIcon;
class SingleInstance;

// Exit statuses of the program.
enum ExitStatus { ExitOk = 0, ExitError = 1, ExitLabelNotFound = 2 };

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
    QString runTimeLabelName;
    int cycleLength = 0;
    int cycleCounter = 0;

    QTimer *startupDelay = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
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

    // Stage 2 of start-up (the startupDelay timer).
    void runDelayedStartup();
    // Shows the runtime settings; "Run" also loads them into the working state.
    void LoadRunTimeSettings(const QString &mode);
    // Enables the tray menu entries and shows the start-up balloons.
    void ShowStartupState();
    // Destroys and builds the design surface anew for the current label size.
    void ResizeLayout();
    // The end of a print job: re-arms polling in runtime mode, otherwise the
    // closing delay after a command-line print.
    void FinishPrintJob();

    // Ends the program with the given status (unloads the main window).
    void endProgram(int status);
    int exitStatus() const { return m_exitStatus; }
    bool isReady() const { return m_ready; }

    // Hook for opening a label named on the command line in print mode;
    // returns false when the label does not exist.
    virtual bool printLabelFromCommandLine(const QString &labelName);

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
    void fillPrinters();
    void actOnCommandLine();
    void raiseFromSecondStart();

    bool m_runtimeEdition;
    CommandLine m_commandLine;
    NotifyIcon *m_trayIcon = nullptr;
    SettingsStore m_settings;
    LabelDatabase m_database;
    std::unique_ptr<SingleInstance> m_instance;
    QPointer<FrmLayout> m_layout;
    QMenu *m_mnuSys = nullptr;
    int m_exitStatus = ExitOk;
    bool m_ready = false;
    bool m_closing = false;
};

} // namespace tavrin
