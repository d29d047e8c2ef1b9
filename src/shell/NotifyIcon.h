#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

class QWidget;

namespace tavrin {

// The program's icon in the desktop's notification area, with its tip, its
// balloon messages and its mouse events. Where the desktop has no system
// tray the icon keeps all its state and rules but nothing is drawn, and
// balloon texts are written to the log instead.
class NotifyIcon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Icon", "Icon (.ico) image displayed by the NotifyIcon")
    Q_CLASSINFO("ToolTip", "Tooltip displayed when the user hovers the mouse over the NotifyIcon.")
    Q_CLASSINFO("Shown", "True when the NotifyIcon is visible")
    Q_CLASSINFO("Show", "Adds/displays the NotifyIcon")
    Q_CLASSINFO("Hide", "Removes the Notification Area Icon")
    Q_CLASSINFO("BalloonShow", "Pop up Balloon Info showing Title and Text with an optional standard or User Icon (.ico)")
    Q_CLASSINFO("BalloonHide", "Remove the current Balloon Info if any")
    Q_CLASSINFO("MinimizeToTray", "Minimize Form and hide Taskbar Icon, show Tray Icon")
    Q_CLASSINFO("Restore", "Undo MinimizeToTray() call, optionally hiding Tray Icon")
    Q_CLASSINFO("SetForeground", "Brings the Form to the top and gives it focus")
    Q_CLASSINFO("Activate", "Left double-click, Enter key.  Normally used to mean \"restore Form\"")
    Q_CLASSINFO("BalloonClick", "Raised when user clicks on balloon (not its close box)")
    Q_CLASSINFO("BalloonDismissed", "Raised when balloon times out or when user clicks balloon close box")
    Q_CLASSINFO("Click", "User left-clicked icon, rarely required")
    Q_CLASSINFO("ContextMenu", "Right-click or Menu key, normally used to mean \"popup menu\"")
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTip)
    Q_PROPERTY(bool Shown READ Shown)

public:
    // The icon shown beside a balloon's title.
    enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3, User = 4 };

    struct Balloon {
        QString title;
        QString text;
        BalloonIcon icon = BalloonIcon::None;
    };

    // Longest tip, balloon title and balloon text, in characters.
    static constexpr int TipLimit = 127;
    static constexpr int BalloonTitleLimit = 63;
    static constexpr int BalloonTextLimit = 255;
    // How long a balloon stays up unless clicked or replaced.
    static constexpr int BalloonTimeoutMs = 10000;

    // Uses the system tray when the desktop has one.
    explicit NotifyIcon(QObject *parent = nullptr);
    // useSystemTray false: never touch the desktop, balloons go to the log.
    NotifyIcon(bool useSystemTray, QObject *parent);
    ~NotifyIcon() override;

    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    QString ToolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    bool Shown() const { return m_shown; }

    void Show();
    void Hide();
    void showBalloon(const QString &title, const QString &text, BalloonIcon icon = BalloonIcon::None);
    void hideBalloon();
    void minimizeToTray(QWidget *form);
    void Restore(bool hideIcon = false);
    static void bringToForeground(QWidget *form);

    // The balloon on show now (shown and neither timed out, clicked nor replaced).
    std::optional<Balloon> balloon() const;
    bool hasSystemTray() const { return m_tray != nullptr; }

Q_SIGNALS:
    void Activate();
    void balloonClicked();
    void balloonDismissed();
    void Click();
    void ContextMenu();

private:
    void removeBalloon();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onBalloonClicked();

    QSystemTrayIcon *m_tray = nullptr;
    QIcon m_icon;
    QString m_toolTip;
    bool m_shown = false;
    Balloon m_balloon;
    QTimer m_balloonTimer;
    QPointer<QWidget> m_minimized;
};

} // namespace tavrin
