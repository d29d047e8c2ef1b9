#include "shell/DatabasePanel.h"

#include "core/Prompter.h"
#include "extdata/ConnectionDialog.h"
#include "extdata/ConnectionString.h"
#include "extdata/ExternalConnection.h"
#include "extdata/FrmBrowser.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeSettings.h"
#include "shell/FrmToolbox.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tavrin {

namespace {

const QString kFieldBrowserFlag = QStringLiteral("Select the field 'Flag'");
const QString kFieldBrowserLabelName = QStringLiteral("Select the field 'Label Name'");
const QString kValueFieldTooltip = QStringLiteral("Set value field for selected object");

// Shows a fresh browser in place of an open one.
FrmBrowser *showBrowser(QPointer<FrmBrowser> &slot, FrmBrowser::Kind kind, const QStringList &names,
                        const QString &caption, QWidget *owner)
{
    if (slot)
        slot->close();
    slot = new FrmBrowser(kind, names, owner);
    if (!caption.isEmpty())
        slot->setWindowTitle(caption);
    slot->show();
    return slot;
}

} // namespace

DatabasePanel::DatabasePanel(FrmToolbox &toolbox)
    : QObject(&toolbox), m_toolbox(toolbox)
{
    promptConnection = &ConnectionDialog::PromptEdit;
    connect(control<QPushButton>("Command2"), &QPushButton::clicked, this, &DatabasePanel::chooseConnection);
    connect(control<QPushButton>("Command3"), &QPushButton::clicked, this, &DatabasePanel::chooseValueField);
    connect(control<QPushButton>("Command1"), &QPushButton::clicked, this, &DatabasePanel::chooseFlagFields);
    connect(control<QPushButton>("Label2(6)"), &QPushButton::clicked, this, &DatabasePanel::SaveAsRunTime);
    connect(m_toolbox.getField4LabelName, &QTimer::timeout, this, &DatabasePanel::openLabelNameBrowser);
    if (QAction *remove = m_toolbox.menuEntry(QStringLiteral("mnuRRT")))
        connect(remove, &QAction::triggered, this, &DatabasePanel::RemoveRunTimeSetting);
    control<QComboBox>("ComboBox2")->installEventFilter(this);
}

DatabasePanel::~DatabasePanel() = default;

template <typename T>
T *DatabasePanel::control(const char *name) const
{
    T *c = m_toolbox.findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(c, "DatabasePanel", name);
    return c;
}

RuntimeBinding DatabasePanel::binding() const
{
    const QLabel *flags = control<QLabel>("Label6");
    return {m_toolbox.Konekcija,
            m_toolbox.Tabla,
            flags->text(),
            flags->toolTip(),
            control<QLineEdit>("TextBox3(0)")->text(),
            control<QLineEdit>("TextBox3(1)")->text()};
}

RuntimeSettings DatabasePanel::runtimeSettings() const
{
    const RuntimeBinding b = binding();
    RuntimeSettings settings;
    settings.connection = b.connection;
    settings.table = b.table;
    settings.flag = b.flagColumn;
    settings.cycle = control<QComboBox>("ComboBox2")->currentText();
    settings.execute = b.executeValue;
    settings.completed = b.completedValue;
    settings.labelNameField = b.labelNameColumn;
    settings.labelName = control<QLineEdit>("TextBox2")->text();
    return settings;
}

void DatabasePanel::chooseConnection()
{
    m_toolbox.Konekcija = ListServerTables();
    control<QPushButton>("Command2")->setToolTip(ConnectionString::masked(m_toolbox.Konekcija));
}

QString DatabasePanel::ListServerTables()
{
    const QString text = promptConnection(&m_toolbox);
    if (text.isEmpty())
        return {};
    ExternalConnection connection(text);
    const Status opened = connection.open();
    const Result<QStringList> tables = opened ? connection.tables() : Result<QStringList>(opened.error());
    if (!tables) {
        Prompter::current().warning(tables.errorMessage());
        return text;
    }
    FrmBrowser *browser = showBrowser(m_tableBrowser, FrmBrowser::Kind::Table, *tables, QString(), &m_toolbox);
    connect(browser, &FrmBrowser::confirmed, this, &DatabasePanel::setTable);
    return text;
}

void DatabasePanel::OpenExternalConnection(const QString &browserCaption)
{
    if (m_toolbox.Konekcija.isEmpty())
        return;
    ExternalConnection connection(m_toolbox.Konekcija);
    const Status opened = connection.open();
    const Result<QStringList> columns = opened ? connection.columns(m_toolbox.Tabla) : Result<QStringList>(opened.error());
    if (!columns) {
        Prompter::current().warning(columns.errorMessage());
        return;
    }
    FrmBrowser *browser = showBrowser(m_fieldBrowser, FrmBrowser::Kind::Field, *columns, browserCaption, &m_toolbox);
    connect(browser, &FrmBrowser::confirmed, this, &DatabasePanel::setField);
}

void DatabasePanel::setTable(const QString &TableName)
{
    m_toolbox.Tabla = TableName;
    ShowConnectionCaption();
    control<QPushButton>("Command3")->setToolTip(kValueFieldTooltip);
}

void DatabasePanel::ShowConnectionCaption()
{
    const std::optional<QString> caption = ConnectionString::caption(m_toolbox.Konekcija, m_toolbox.Tabla);
    if (!caption)
        return;
    QLabel *label = control<QLabel>("Label4");
    label->setText(*caption);
    if (!m_toolbox.Konekcija.isEmpty())
        label->setToolTip(*caption);
}

void DatabasePanel::chooseValueField()
{
    if (!control<QLabel>("Label5")->text().isEmpty() && !control<QLabel>("Label4")->text().isEmpty())
        OpenExternalConnection();
}

void DatabasePanel::chooseFlagFields()
{
    m_router.flagPickRequested();
    if (!control<QLabel>("Label4")->text().isEmpty())
        OpenExternalConnection(kFieldBrowserFlag);
}

void DatabasePanel::openLabelNameBrowser()
{
    m_toolbox.getField4LabelName->stop();
    OpenExternalConnection(kFieldBrowserLabelName);
}

void DatabasePanel::setField(const QString &fieldName)
{
    const FieldPickRouter::Route route = m_router.route();
    QLabel *flags = control<QLabel>("Label6");
    switch (route.target) {
    case FieldPickRouter::Target::ObjectDataField:
        if (FrmLayout *layout = m_toolbox.layoutWindow(); layout && layout->OBJEKT)
            layout->pools().element(*layout->OBJEKT).record.oDataField = fieldName;
        control<QLabel>("Label3")->setText(fieldName);
        break;
    case FieldPickRouter::Target::FlagColumn:
        flags->setText(fieldName);
        break;
    case FieldPickRouter::Target::LabelNameColumn:
        flags->setToolTip(fieldName);
        break;
    }
    if (route.openLabelNameBrowser)
        m_toolbox.getField4LabelName->start();
}

bool DatabasePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *cycle = qobject_cast<QComboBox *>(watched);
        const QString text = RuntimeCycle::cycleTextAfterEdit(cycle->currentText());
        if (text != cycle->currentText())
            cycle->setCurrentText(text);
    }
    return QObject::eventFilter(watched, event);
}

void DatabasePanel::SaveAsRunTime()
{
    Prompter &prompter = Prompter::current();
    const QLabel *flags = control<QLabel>("Label6");
    if (flags->text().isEmpty() || control<QLabel>("Label4")->text().isEmpty()) {
        prompter.warning(QStringLiteral("Nothing to save!"));
        return;
    }
    if (!prompter.question(QStringLiteral("Do you want to set current connection to RunTime?")))
        return;
    QLineEdit *labelName = control<QLineEdit>("TextBox2");
    if (labelName->text().trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("You must to enter the Label Name"));
        control<QToolButton>("Picture1(9)")->setAutoRaise(true);
        labelName->setFocus();
        return;
    }
    if (saveLabel)
        saveLabel();
    runtimeSettings().save(m_toolbox.settings());
    prompter.information(QStringLiteral("RunTime successfully sets."));
}

void DatabasePanel::RemoveRunTimeSetting()
{
    RuntimeSettings::remove(m_toolbox.settings(), control<QComboBox>("ComboBox2")->currentText());
    Prompter::current().information(QStringLiteral("You must to restart application to take changes."));
    m_toolbox.endProgram(ExitOk);
}

} // namespace tavrin
