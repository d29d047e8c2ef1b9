#pragma once

#include <QGroupBox>

class QLineEdit;
class QToolButton;

namespace tavrin {

// The main window's "File" frame: the label-name box with "Save", "Open" and
// "Delete Label".
class FilePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FilePanel(QWidget *parent = nullptr);

    QString labelName() const;
    void setLabelName(const QString &name);
    // Points the user at the name: "Save" stands out and the box takes the focus.
    void askForName();

Q_SIGNALS:
    void saveClicked();
    void openClicked();
    void deleteClicked();

private:
    QLineEdit *m_name;
    QToolButton *m_save;
};

} // namespace tavrin
