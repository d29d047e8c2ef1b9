#pragma once

#include "shell/SystemInfo.h"

#include <QWidget>

namespace tavrin {

// Shows gathered system information as a list by section, with a button
// that copies it as plain text for a support request.
class SystemInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit SystemInfoDialog(SystemInfo info, QWidget *parent = nullptr);

    const SystemInfo &info() const { return m_info; }
    // Puts the information on the clipboard as plain text.
    void copyToClipboard() const;

private:
    SystemInfo m_info;
};

} // namespace tavrin
