#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace tavrin {

// What a service manager needs from the program: SIGTERM (and SIGINT) turn
// into a Qt signal delivered by the event loop, so the work in hand ends
// first and the program then shuts down in order; readiness and watchdog
// pings go to systemd (nothing happens when it did not start the program).
class ServiceSignals : public QObject {
    Q_OBJECT
public:
    explicit ServiceSignals(QObject *parent = nullptr);
    ~ServiceSignals() override;

    // Tells systemd that start-up is done and starts the watchdog pings
    // when the unit asks for them.
    void notifyReady();
    // Tells systemd that the program is stopping.
    void notifyStopping();

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    QTimer m_watchdog;
};

} // namespace tavrin
