#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;

namespace tavrin {

// The "Open Label" window: the stored label names in the user's alphabetical
// order (letter case aside) and
// the "Print Mode" check box. A click on a name reports it and closes the
// window, so the check box is unchecked the next time.
class OpenLabelList : public QDialog {
    Q_OBJECT
public:
    OpenLabelList(const QStringList &labelNames, QWidget *mainWindow);

    // Left at the main window's left plus a sixth of its width, top at its
    // top plus its height divided by 3.6.
    static QPoint placement(const QRect &mainWindowFrame);
    // The names in the order the list shows them, in the user's locale.
    static QStringList sortedForReading(QStringList names);

Q_SIGNALS:
    void labelChosen(const QString &name, bool printMode);

private:
    QListWidget *m_list;
    QCheckBox *m_printMode;
};

} // namespace tavrin
