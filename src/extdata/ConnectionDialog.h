#pragma once

#include "extdata/ConnectionString.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

// Builds a connection string from scratch: a provider and its fields, with
// "Test Connection". Always starts empty. The choice "CSV file" takes a file
// and its separator (comma, semicolon, tab, or the one its header suggests).
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget *parent = nullptr);

    ConnectionFields fields() const;
    QString connectionString() const { return fields().toText(); }

    // Opens the connection of the current fields and says whether it worked.
    void testConnection();

    // Shows the dialog; the connection string, or "" when it was cancelled.
    static QString promptEdit(QWidget *parent);

private:
    void providerChanged();
    void browseForFile();
    // Names the separator the chosen CSV file's header suggests.
    void showGuessedDelimiter();

    QComboBox *m_provider;
    QFormLayout *m_form;
    QLabel *m_sourceLabel;
    QLineEdit *m_source;
    QPushButton *m_browse;
    QLineEdit *m_port;
    QLineEdit *m_catalog;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_delimiter;
};

} // namespace tavrin
