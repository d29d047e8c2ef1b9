#pragma once

#include "extdata/DueRecord.h"
#include "extdata/FieldPickRouter.h"
#include "extdata/TableBrowser.h"
#include "extdata/RuntimeSettings.h"

#include <QGroupBox>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tavrin {

class FilePanel;
class SettingsStore;
struct LabelRecord;

// The main window's "Database" frame: the label's binding to an external
// table (connection, table, flag and label-name columns, the execute and
// completed values), the value field of the selected object, the rTime box,
// "Save To RT" and "Publish". The binding is held here and shown by the
// captions; it is never read back from them.
class DatabasePanel : public QGroupBox {
    Q_OBJECT
public:
    DatabasePanel(const SettingsStore &settings, const FilePanel &file, QWidget *parent = nullptr);
    ~DatabasePanel() override;

    // The binding the frame shows now (what a runtime check reads).
    RuntimeBinding binding() const;
    // The connection caption; empty while no connection is chosen.
    QString connectionCaption() const { return m_connectionCaption; }
    // The eight runtime settings of the current label as the frame shows
    // them ("Save To RT" stores them, publishing writes them to publish.ini).
    RuntimeSettings runtimeSettings() const;
    QString cycleText() const;

    // A chosen connection string and table.
    void setConnection(const QString &connection);
    void setTable(const QString &tableName);
    // Routes a confirmed column by the pending markers.
    void setField(const QString &fieldName);

    // The binding of a stored label; a column that held no value empties its part.
    void showRecord(const LabelRecord &record);
    // The binding into a label record; the flag settings only when a flag
    // column is chosen.
    void writeRecord(LabelRecord &record) const;
    // The stored runtime settings: rTime, execute, completed, the label-name
    // column and the marker of a runtime table.
    void showRuntimeSettings(const RuntimeSettings &settings);
    // The runtime settings' connection, table and flag column become the binding.
    void useRuntimeBinding(const RuntimeSettings &settings);
    // Blanks the captions and the flag column; connection and table stay.
    void clearCaptions();

    // The selected object's name and bound field, as the OBJECT frame reports them.
    void showSelectedObject(const QString &name);
    void showValueField(const QString &field);

    // The label-name column browser that follows a flag column does not open.
    void cancelPendingBrowser();

    // The connection dialog (replaced by tests); the confirmed string, or "".
    void setConnectionPrompt(std::function<QString(QWidget *parent)> prompt) { m_promptConnection = std::move(prompt); }

    FieldPickRouter &pickRouter() { return m_router; }
    TableBrowser *tableBrowser() const { return m_tableBrowser; }
    TableBrowser *fieldBrowser() const { return m_fieldBrowser; }

Q_SIGNALS:
    // Another connection string is the binding's (also "" for none).
    void connectionChanged(const QString &connection);
    // A column was confirmed as the selected object's value field.
    void valueFieldChosen(const QString &fieldName);
    // "Save To RT" was confirmed: the label is saved before the settings are written.
    void saveLabelRequested();
    // "Save To RT" found no label name: the user is pointed at the name box.
    void labelNameMissing();
    void publishClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    QString listServerTables();
    void openFieldBrowser(const QString &browserCaption = QString());
    void showConnectionCaption();
    void showFlagColumns();
    void chooseConnection();
    void chooseValueField();
    void chooseFlagFields();
    void openLabelNameBrowser();
    void saveToRuntime();

    const SettingsStore &m_settings;
    const FilePanel &m_file;
    std::function<QString(QWidget *parent)> m_promptConnection;
    FieldPickRouter m_router;
    QPointer<TableBrowser> m_tableBrowser;
    QPointer<TableBrowser> m_fieldBrowser;
    QTimer *m_labelNameBrowserDelay;

    QString m_connection;
    QString m_table;
    QString m_flagColumn;
    QString m_labelNameColumn;
    QString m_connectionCaption;

    QLabel *m_connectionLabel;
    QPushButton *m_connectionButton;
    QLabel *m_selectedObject;
    QLabel *m_valueField;
    QPushButton *m_valueFieldButton;
    QLabel *m_flagLabel;
    QPushButton *m_flagButton;
    QLineEdit *m_execute;
    QLineEdit *m_completed;
    QComboBox *m_cycle;
    QPushButton *m_saveToRuntime;
    QWidget *m_runtimeMarker;
    QPushButton *m_publish;
};

} // namespace tavrin
