#pragma once

#include "extdata/DueRecord.h"
#include "extdata/FieldPickRouter.h"
#include "extdata/FrmBrowser.h"
#include "extdata/RuntimeSettings.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace tavrin {

class FrmToolbox;

// The behaviour of the main window's "Database" frame: choosing the
// connection and the table, the value field of the selected object, the flag
// and label-name columns, the rTime box, "Save To RT" and "Remove RunTime
// Setting". The frame's controls are built by the main window; this finds
// them by name and translates their events into these calls. Konekcija and
// Tabla stay members of the main window.
class DatabasePanel : public QObject {
    Q_OBJECT
public:
    explicit DatabasePanel(FrmToolbox &toolbox);
    ~DatabasePanel() override;

    // The binding the frame shows now (what a runtime check reads).
    RuntimeBinding binding() const;
    // The eight runtime settings of the current label as the frame shows
    // them ("Save To RT" stores them, publishing writes them to publish.ini).
    RuntimeSettings runtimeSettings() const;

    // Shows the connection dialog; on confirmation lists the database's
    // tables in the table browser. The confirmed string, or "" when cancelled.
    QString ListServerTables();
    // Lists the columns of Tabla in the field browser.
    void OpenExternalConnection(const QString &browserCaption = QString());
    void setTable(const QString &TableName);
    // Routes a confirmed column by the pending markers.
    void setField(const QString &fieldName);
    void ShowConnectionCaption();
    void SaveAsRunTime();
    void RemoveRunTimeSetting();

    FieldPickRouter &pickRouter() { return m_router; }
    FrmBrowser *tableBrowser() const { return m_tableBrowser; }
    FrmBrowser *fieldBrowser() const { return m_fieldBrowser; }

    // The connection dialog (replaced by tests).
    std::function<QString(QWidget *parent)> promptConnection;
    // Saves the current label before "Save To RT" writes the settings; its
    // outcome does not stop what follows. Unset: nothing is saved.
    std::function<void()> saveLabel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseConnection();     // Command2
    void chooseValueField();     // Command3
    void chooseFlagFields();     // Command1
    void openLabelNameBrowser(); // getField4LabelName
    template <typename T>
    T *control(const char *name) const;

    FrmToolbox &m_toolbox;
    FieldPickRouter m_router;
    QPointer<FrmBrowser> m_tableBrowser;
    QPointer<FrmBrowser> m_fieldBrowser;
};

} // namespace tavrin
