#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace tavrin {

// The table browser (frmTableBrowser) and the field browser
// (frmFieldBrowser): a list of names, a box with the chosen one, "Cancel"
// and "OK". Fixed size, centred on its owner, shown modeless, gone when
// closed. A click on a name copies it into the box; the user may also type
// a name that is not listed.
class TableBrowser : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Table, Field };

    TableBrowser(Kind kind, const QStringList &names, QWidget *owner);

    QListWidget *list() const { return m_list; }
    QLineEdit *textBox() const { return m_text; }

    // "OK": a box holding only blanks keeps the window open with the focus
    // in the box; otherwise the text as typed is confirmed and the window closes.
    void confirm();

Q_SIGNALS:
    void confirmed(const QString &name);

private:
    QListWidget *m_list;
    QLineEdit *m_text;
};

} // namespace tavrin
