#pragma once

#include <QObject>

namespace tavrin {

class PublishActions;
class RuntimeStation;
class TrayMenu;

// The tray icon of a print station: a thin view over the station. Its
// menu merges or replaces the label database with the published set,
// removes the runtime settings, opens "Set Printers", and closes the
// station; what it changes takes effect at the station's next start.
class StationTray : public QObject {
    Q_OBJECT
public:
    explicit StationTray(RuntimeStation &station, QObject *parent = nullptr);
    ~StationTray() override;

    // The icon with its tip, the start-up balloons and the entries that can work.
    void show();
    TrayMenu &menu() const { return *m_menu; }

Q_SIGNALS:
    // The station must end with this exit status ("Close", or a change
    // that needs a restart).
    void endRequested(int status);

private:
    void removeRuntimeSettings();

    RuntimeStation &m_station;
    TrayMenu *m_menu;
    PublishActions *m_publishActions;
};

} // namespace tavrin
