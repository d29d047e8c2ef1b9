#pragma once

#include "shell/SystemInfo.h"

#include <QDialog>

namespace tavrin {

// The About window: the program's title and version, and a button that
// opens the system-information window.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Shows the About window of `owner` modeless, reusing one that is open.
    static AboutDialog *showFor(QWidget *owner);

    // The "&System Info..." button: gathers the system information and shows it.
    void openSystemInfo();
    // Shows `info` in its window, or says that there is none.
    void showSystemInfo(const SystemInfo &info);
};

} // namespace tavrin
