#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class NotifyIcon;
class SettingsStore;

// The program's tray icon and its menu: "Close", "Merge Label Database",
// "Replace Label Database", "Remove RunTime Setting", "Set Printers" and
// "Cancel", the same in the designer and at a print station. A right click
// on the icon pops the menu up; the owner connects the entries to its work.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    // menuParent: the window the menu belongs to; none at a station.
    TrayMenu(QWidget *menuParent, QObject *parent);
    ~TrayMenu() override;

    QMenu *menu() const { return m_menu; }
    NotifyIcon *icon() const { return m_icon; }
    QAction *closeEntry() const { return m_closeEntry; }
    QAction *mergeEntry() const { return m_mergeEntry; }
    QAction *replaceEntry() const { return m_replaceEntry; }
    QAction *removeRuntimeEntry() const { return m_removeRuntimeEntry; }
    QAction *printerSetsEntry() const { return m_printerSetsEntry; }

    // Shows the icon with the caption as its tip and the "Running!" balloon
    // (a warning too in runtime mode without a runtime connection), and
    // enables the entries that can work: removing runtime settings that
    // exist, merging and replacing with a complete published set.
    void showStartupState(const QString &caption, bool runtimeMode, const SettingsStore &settings);

Q_SIGNALS:
    // A tray notification; the icon shows it, or the log takes it.
    void balloonRequested(const QString &title, const QString &text, bool warning);

private:
    QMenu *m_menu;
    bool m_ownsMenu;
    NotifyIcon *m_icon;
    QAction *m_closeEntry = nullptr;
    QAction *m_mergeEntry = nullptr;
    QAction *m_replaceEntry = nullptr;
    QAction *m_removeRuntimeEntry = nullptr;
    QAction *m_printerSetsEntry = nullptr;
};

} // namespace tavrin
