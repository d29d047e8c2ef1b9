/*
 * Turns SIGTERM and SIGINT into terminationRequested by writing the signal number into a socket
 * pair, which a QSocketNotifier reads in the event loop. It also sends readiness, watchdog and
 * stopping notices to systemd.
 */
#include "shell/ServiceSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace tavrin {

namespace {

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the number goes through a pipe.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

ServiceSignals::ServiceSignals(QObject *parent) : QObject(parent)
{
    // The pair is made once per process and shared by every instance; if socketpair fails, no
    // notifier and no handler are installed.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ServiceSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    connect(&m_watchdog, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
}

ServiceSignals::~ServiceSignals()
{
    // The default actions come back, so a later signal ends the process directly.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void ServiceSignals::readSignal()
{
    char byte = 0;
    if (::read(g_signalPipe[0], &byte, 1) == 1)
        Q_EMIT terminationRequested(int(byte));
}

void ServiceSignals::notifyReady()
{
    sd_notify(0, "READY=1");
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0)
        m_watchdog.start(int(std::max<uint64_t>(usec / 2000, 100)));
}

void ServiceSignals::notifyStopping()
{
    m_watchdog.stop();
    sd_notify(0, "STOPPING=1");
}

} // namespace tavrin
