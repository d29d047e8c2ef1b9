/*
 * Wraps a system tray icon and falls back to the log where the desktop has no tray: without a
 * tray, showing the icon and showing a balloon write log lines instead. A single-shot timer tracks
 * the life of the current balloon. balloon() reports it only while that timer runs, and hiding the
 * icon, changing its icon or tooltip, or clicking the balloon ends it early. minimizeToTray and
 * Restore work as a pair: the first hides a window and remembers it, the second shows that window
 * again and forgets it.
 */
#include "shell/NotifyIcon.h"

#include "core/Log.h"
#include "shell/TextLimit.h"

#include <QWidget>

namespace tavrin {

namespace {

QSystemTrayIcon::MessageIcon messageIcon(NotifyIcon::BalloonIcon icon)
{
    switch (icon) {
    case NotifyIcon::BalloonIcon::Information: return QSystemTrayIcon::Information;
    case NotifyIcon::BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case NotifyIcon::BalloonIcon::Error: return QSystemTrayIcon::Critical;
    case NotifyIcon::BalloonIcon::None:
    case NotifyIcon::BalloonIcon::User: break;
    }
    return QSystemTrayIcon::NoIcon;
}

QString balloonWord(NotifyIcon::BalloonIcon icon)
{
    switch (icon) {
    case NotifyIcon::BalloonIcon::Information: return QStringLiteral("information");
    case NotifyIcon::BalloonIcon::Warning: return QStringLiteral("warning");
    case NotifyIcon::BalloonIcon::Error: return QStringLiteral("error");
    case NotifyIcon::BalloonIcon::None:
    case NotifyIcon::BalloonIcon::User: break;
    }
    return QStringLiteral("message");
}

} // namespace

// Whether a tray exists is decided once, here. A tray that appears later is not used by this
// object.
NotifyIcon::NotifyIcon(QObject *parent) : NotifyIcon(QSystemTrayIcon::isSystemTrayAvailable(), parent) {}

// The balloon timer is set up in both modes, so balloon() and balloonDismissed behave the same
// when messages only go to the log.
NotifyIcon::NotifyIcon(bool useSystemTray, QObject *parent) : QObject(parent)
{
    m_balloonTimer.setSingleShot(true);
    m_balloonTimer.setInterval(BalloonTimeoutMs);
    connect(&m_balloonTimer, &QTimer::timeout, this, &NotifyIcon::balloonDismissed);
    if (!useSystemTray)
        return;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, &NotifyIcon::onActivated);
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, &NotifyIcon::onBalloonClicked);
}

// Hiding on destruction also takes down a balloon that is still live.
NotifyIcon::~NotifyIcon() { Hide(); }

void NotifyIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
    removeBalloon();
}

void NotifyIcon::setToolTip(const QString &text)
{
    // The shortened copy is kept and is the only text the tray receives.
    m_toolTip = leftCharacters(text, TipLimit);
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
    removeBalloon();
}

// Without a tray, the log line is written only on the first Show, because m_shown stays true until
// Hide.
void NotifyIcon::Show()
{
    if (m_tray)
        m_tray->show();
    else if (!m_shown)
        logLine(QStringLiteral("No system tray: the tray icon is not shown and its messages go to this log."));
    m_shown = true;
}

// Does nothing while the icon is not shown, so a repeated Hide, or the one in the destructor, is
// harmless.
void NotifyIcon::Hide()
{
    if (!m_shown)
        return;
    removeBalloon();
    if (m_tray)
        m_tray->hide();
    m_shown = false;
}

// Ignored while the icon is hidden. Title and text are cut to their limits before they are stored,
// so balloon() returns the shortened text.
void NotifyIcon::showBalloon(const QString &title, const QString &text, BalloonIcon icon)
{
    if (!m_shown)
        return;
    m_balloon = {leftCharacters(title, BalloonTitleLimit), leftCharacters(text, BalloonTextLimit), icon};
    if (!m_tray) {
        logLine(QStringLiteral("%1 [%2]: %3").arg(m_balloon.title, balloonWord(icon), m_balloon.text));
    } else if (icon == BalloonIcon::User) {
        m_tray->showMessage(m_balloon.title, m_balloon.text, m_icon, BalloonTimeoutMs);
    } else {
        m_tray->showMessage(m_balloon.title, m_balloon.text, messageIcon(icon), BalloonTimeoutMs);
    }
    // Runs in every mode. When BalloonTimeoutMs passes without removal or a click,
    // balloonDismissed is emitted.
    m_balloonTimer.start();
}

void NotifyIcon::hideBalloon() { removeBalloon(); }

// Empty once the timer has stopped, whether by timeout, removal or a click.
std::optional<NotifyIcon::Balloon> NotifyIcon::balloon() const
{
    if (!m_balloonTimer.isActive())
        return std::nullopt;
    return m_balloon;
}

// Does nothing when no balloon is live.
void NotifyIcon::removeBalloon()
{
    if (!m_balloonTimer.isActive())
        return;
    m_balloonTimer.stop();
    // Qt draws a balloon itself only beside an icon docked in an X11 tray
    // (which has a geometry), and an empty message takes that balloon down.
    // A message handed to the desktop's notification service cannot be
    // recalled; an empty one would only add a blank notification.
    if (m_tray && !m_tray->geometry().isEmpty())
        m_tray->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
}

// A null form still shows the icon but remembers nothing to restore, so a later Restore does
// nothing.
void NotifyIcon::minimizeToTray(QWidget *form)
{
    m_minimized = form;
    Show();
    if (form)
        form->hide();
}

// Only the minimized bit is cleared, so a window that was maximized comes back maximized. The
// remembered window is forgotten afterwards, and a second Restore does nothing.
void NotifyIcon::Restore(bool hideIcon)
{
    QWidget *form = m_minimized;
    if (!form)
        return;
    if (hideIcon)
        Hide();
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    bringToForeground(form);
    m_minimized = nullptr;
}

// Raising comes first so the activated window is also on top.
void NotifyIcon::bringToForeground(QWidget *form)
{
    if (!form)
        return;
    form->raise();
    form->activateWindow();
}

// Double click, single click and the context request each emit their own signal. Middle clicks and
// unknown reasons are dropped.
void NotifyIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick: Q_EMIT Activate(); break;
    case QSystemTrayIcon::Trigger: Q_EMIT Click(); break;
    case QSystemTrayIcon::Context: Q_EMIT ContextMenu(); break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown: break;
    }
}

// Stopping the timer does not emit timeout, so a clicked balloon produces balloonClicked and never
// balloonDismissed.
void NotifyIcon::onBalloonClicked()
{
    m_balloonTimer.stop();
    Q_EMIT balloonClicked();
}

} // namespace tavrin
