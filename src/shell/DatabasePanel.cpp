/*
 * Builds and runs the "Database" group box that binds a label to an external table. The connection
 * string, table, flag column and label-name column live in member strings; the captions and
 * tooltips only display them. The buttons open a connection dialog and then TableBrowser windows.
 * A confirmed table goes to setTable, and a confirmed column goes to setField, which asks the
 * FieldPickRouter where the column belongs and may start a 100 ms timer that opens a browser for
 * the label-name column. showRecord, writeRecord and the runtime methods copy the binding between
 * the panel, stored label records and RuntimeSettings.
 */
#include "shell/DatabasePanel.h"

#include "core/Named.h"
#include "core/Prompter.h"
#include "extdata/ConnectionDialog.h"
#include "extdata/ConnectionString.h"
#include "extdata/ExternalConnection.h"
#include "extdata/TableBrowser.h"
#include "extdata/RuntimeBatch.h"
#include "extdata/RuntimeCycle.h"
#include "label/LabelRecord.h"
#include "shell/FilePanel.h"
#include "shell/PanelWidgets.h"
#include "shell/WidgetNames.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tavrin {

namespace {

const QString kFieldBrowserFlag = QStringLiteral("Select the field 'Flag'");
const QString kFieldBrowserLabelName = QStringLiteral("Select the field 'Label Name'");
const QString kValueFieldTooltip = QStringLiteral("Set value field for selected object");

// Shows a fresh browser in place of an open one.
TableBrowser *showBrowser(QPointer<TableBrowser> &slot, TableBrowser::Kind kind, const QStringList &names,
                        const QString &caption, QWidget *owner)
{
    // Only one browser per slot is kept: an open one is closed first, and the QPointer reads null
    // once its window has been destroyed, so that case skips the close.
    if (slot)
        slot->close();
    slot = new TableBrowser(kind, names, owner);
    // An empty caption leaves the new window's title untouched.
    if (!caption.isEmpty())
        slot->setWindowTitle(caption);
    slot->show();
    return slot;
}

QLabel *captionField(const QString &name, const QString &style, QWidget *parent)
{
    auto *label = named<QLabel>(name, parent);
    label->setStyleSheet(style);
    label->setMinimumHeight(20);
    // Long captions (the whole rest of a connection string) must not widen the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

QPushButton *browseButton(const QString &name, QWidget *parent)
{
    auto *button = named<QPushButton>(name, QStringLiteral("..."), parent);
    // A narrow fixed width keeps the "..." button the same size in every row of the grid.
    button->setFixedWidth(28);
    return button;
}

// Shared by the white caption fields; the selected-object caption gets a yellow background
// instead.
const QString kWhiteField = QStringLiteral("background: white; border: 1px solid gray;");

} // namespace

DatabasePanel::DatabasePanel(const SettingsStore &settings, const FilePanel &file, QWidget *parent)
    : QGroupBox(QStringLiteral("Database"), parent),
      m_settings(settings),
      m_file(file),
      m_promptConnection(&ConnectionDialog::promptEdit),
      m_labelNameBrowserDelay(named<QTimer>(WidgetName::labelNameBrowserDelay, this)),
      m_connectionLabel(captionField(WidgetName::connectionCaption, kWhiteField, this)),
      m_connectionButton(browseButton(WidgetName::chooseConnection, this)),
      m_selectedObject(captionField(WidgetName::selectedObject, QStringLiteral("background: rgb(255,255,192);"), this)),
      m_valueField(captionField(WidgetName::valueField, kWhiteField, this)),
      m_valueFieldButton(browseButton(WidgetName::chooseValueField, this)),
      m_flagLabel(captionField(WidgetName::flagField, kWhiteField, this)),
      m_flagButton(browseButton(WidgetName::chooseFlagField, this)),
      m_execute(named<QLineEdit>(WidgetName::flagExecute, this)),
      m_completed(named<QLineEdit>(WidgetName::flagCompleted, this)),
      m_cycle(named<QComboBox>(WidgetName::runtimeCycle, this)),
      m_saveToRuntime(linkButton(WidgetName::saveToRuntime, QStringLiteral("Save To RT"), this)),
      m_runtimeMarker(named<QFrame>(WidgetName::runtimeMarker, this)),
      m_publish(linkButton(WidgetName::publish, QStringLiteral("Publish"), this))
{
    setObjectName(WidgetName::databaseFrame);
    // setField starts this timer after a column pick that asks for it, so the label-name browser
    // opens 100 ms later from the event loop, outside the confirmed signal of the browser it
    // replaces; single-shot so one pick opens one browser.
    m_labelNameBrowserDelay->setInterval(100);
    m_labelNameBrowserDelay->setSingleShot(true);
    // The widgets already exist from the initializer list, so buildFrame only places them in the
    // grid.
    buildFrame();
    connect(m_connectionButton, &QPushButton::clicked, this, &DatabasePanel::chooseConnection);
    connect(m_valueFieldButton, &QPushButton::clicked, this, &DatabasePanel::chooseValueField);
    connect(m_flagButton, &QPushButton::clicked, this, &DatabasePanel::chooseFlagFields);
    connect(m_saveToRuntime, &QPushButton::clicked, this, &DatabasePanel::saveToRuntime);
    connect(m_publish, &QPushButton::clicked, this, &DatabasePanel::publishClicked);
    connect(m_labelNameBrowserDelay, &QTimer::timeout, this, &DatabasePanel::openLabelNameBrowser);
    // The filter lets eventFilter tidy the rTime text whenever the combo box loses focus.
    m_cycle->installEventFilter(this);
}

DatabasePanel::~DatabasePanel() = default;

void DatabasePanel::buildFrame()
{
    auto *grid = new QGridLayout(this);
    // Column 1 takes the spare width; column 0 holds the row captions and column 2 the "..."
    // buttons.
    grid->setColumnStretch(1, 1);
    // Adds a plain caption that spans all three columns of the given row.
    const auto captionLine = [this, grid](int row, const QString &text) {
        grid->addWidget(new QLabel(text, this), row, 0, 1, 3);
    };
    grid->addWidget(m_connectionLabel, 0, 0, 1, 2);
    grid->addWidget(m_connectionButton, 0, 2);
    captionLine(1, QStringLiteral("Selected Object ------------------"));
    grid->addWidget(m_selectedObject, 2, 0, 1, 3);
    captionLine(3, QStringLiteral("Object.Value Field"));
    grid->addWidget(m_valueField, 4, 0, 1, 2);
    grid->addWidget(m_valueFieldButton, 4, 2);
    captionLine(5, QStringLiteral("Flag Setting"));
    grid->addWidget(m_flagLabel, 6, 0, 1, 2);
    grid->addWidget(m_flagButton, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("FlagExecute:"), this), 7, 0);
    m_execute->setToolTip(QStringLiteral("flag Execute"));
    grid->addWidget(m_execute, 7, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Completed:"), this), 8, 0);
    m_completed->setToolTip(QStringLiteral("Flag Completed (To delete record after print type -D)"));
    grid->addWidget(m_completed, 8, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("rTime:"), this), 9, 0);
    auto *cycleRow = new QHBoxLayout;
    // Editable so any number of seconds can be typed; the list only offers choices, and
    // eventFilter normalises typed text on focus-out.
    m_cycle->setEditable(true);
    m_cycle->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                       QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"), QStringLiteral("240"),
                       QStringLiteral("600")});
    cycleRow->addWidget(m_cycle, 1);
    cycleRow->addWidget(new QLabel(QStringLiteral("secs"), this));
    grid->addLayout(cycleRow, 9, 1, 1, 2);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_saveToRuntime);
    m_runtimeMarker->setFixedSize(12, 12);
    m_runtimeMarker->setStyleSheet(QStringLiteral("background: rgb(0,255,0); border-radius: 6px;"));
    // Stays hidden until showRuntimeSettings finds a runtime table.
    m_runtimeMarker->hide();
    commands->addWidget(m_runtimeMarker);
    commands->addStretch();
    commands->addWidget(m_publish);
    grid->addLayout(commands, 10, 0, 1, 3);
}

RuntimeBinding DatabasePanel::binding() const
{
    // Read from the member strings and the two line edits, never from the captions.
    return {m_connection, m_table, m_flagColumn, m_labelNameColumn, m_execute->text(), m_completed->text()};
}

QString DatabasePanel::cycleText() const { return m_cycle->currentText(); }

RuntimeSettings DatabasePanel::runtimeSettings() const
{
    RuntimeSettings settings;
    settings.connection = m_connection;
    settings.table = m_table;
    settings.flag = m_flagColumn;
    settings.cycle = cycleText();
    settings.execute = m_execute->text();
    settings.completed = m_completed->text();
    settings.labelNameField = m_labelNameColumn;
    // The label name comes from the file panel; the other seven settings come from this frame.
    settings.labelName = m_file.labelName();
    return settings;
}

void DatabasePanel::setConnection(const QString &connection)
{
    m_connection = connection;
    // The tooltip shows the string as ConnectionString::masked returns it, while m_connection
    // keeps the full text; the signal fires even when the string is unchanged or empty.
    m_connectionButton->setToolTip(ConnectionString::masked(connection));
    Q_EMIT connectionChanged(connection);
}

// A cancelled dialog returns "", so cancelling also empties the binding's connection.
void DatabasePanel::chooseConnection() { setConnection(listServerTables()); }

// Shows the connection dialog; on confirmation lists the database's tables
// in the table browser. The confirmed string, or "" when cancelled.
QString DatabasePanel::listServerTables()
{
    // m_promptConnection is the real dialog unless it was replaced through setConnectionPrompt.
    const QString text = m_promptConnection(window());
    if (text.isEmpty())
        return {};
    ExternalConnection connection(text);
    const Status opened = connection.open();
    // A failed open is turned into a failed table list, so both failures share the one warning
    // below.
    const Result<QStringList> tables = opened ? connection.tables() : Result<QStringList>(opened.error());
    if (!tables) {
        Prompter::current().warning(tables.errorMessage());
        // The connection still counts as chosen when its tables cannot be listed; only the browser
        // is skipped.
        return text;
    }
    TableBrowser *browser = showBrowser(m_tableBrowser, TableBrowser::Kind::Table, *tables, QString(), window());
    // Confirming a table in this browser calls setTable.
    connect(browser, &TableBrowser::confirmed, this, &DatabasePanel::setTable);
    return text;
}

// Lists the columns of the bound table in the field browser.
void DatabasePanel::openFieldBrowser(const QString &browserCaption)
{
    // Without a connection there is nothing to list, so the call does nothing.
    if (m_connection.isEmpty())
        return;
    ExternalConnection connection(m_connection);
    const Status opened = connection.open();
    // The columns are those of m_table, as setTable last set it.
    const Result<QStringList> columns = opened ? connection.columns(m_table) : Result<QStringList>(opened.error());
    if (!columns) {
        Prompter::current().warning(columns.errorMessage());
        return;
    }
    TableBrowser *browser = showBrowser(m_fieldBrowser, TableBrowser::Kind::Field, *columns, browserCaption, window());
    // The confirmed column goes through setField, where the router decides what it becomes.
    connect(browser, &TableBrowser::confirmed, this, &DatabasePanel::setField);
}

void DatabasePanel::setTable(const QString &tableName)
{
    m_table = tableName;
    // Setting a table also refreshes the connection caption, which is built from the connection
    // string together with the table.
    showConnectionCaption();
    m_valueFieldButton->setToolTip(kValueFieldTooltip);
}

void DatabasePanel::showConnectionCaption()
{
    // A missing caption leaves the previous caption text, label and tooltip in place.
    const std::optional<QString> caption = ConnectionString::caption(m_connection, m_table);
    if (!caption)
        return;
    m_connectionCaption = *caption;
    m_connectionLabel->setText(*caption);
    if (!m_connection.isEmpty())
        m_connectionLabel->setToolTip(*caption);
}

void DatabasePanel::showFlagColumns()
{
    // One caption shows both columns: the flag column as its text and the label-name column as its
    // tooltip.
    m_flagLabel->setText(m_flagColumn);
    m_flagLabel->setToolTip(m_labelNameColumn);
}

void DatabasePanel::chooseValueField()
{
    // A value field needs both a selected object and a shown connection caption; otherwise the
    // click does nothing.
    if (!m_selectedObject->text().isEmpty() && !m_connectionCaption.isEmpty())
        openFieldBrowser();
}

void DatabasePanel::chooseFlagFields()
{
    // The router is told a flag pick is pending before the browser opens, and it is told even when
    // no connection caption lets the browser open.
    m_router.flagPickRequested();
    if (!m_connectionCaption.isEmpty())
        openFieldBrowser(kFieldBrowserFlag);
}

void DatabasePanel::openLabelNameBrowser()
{
    // Stopping the timer here means a direct call is not followed by a second opening when the
    // timer fires.
    m_labelNameBrowserDelay->stop();
    openFieldBrowser(kFieldBrowserLabelName);
}

void DatabasePanel::setField(const QString &fieldName)
{
    // The route, taken from the router's pending markers, decides which of the three targets gets
    // the column.
    const FieldPickRouter::Route route = m_router.route();
    switch (route.target) {
    case FieldPickRouter::Target::ObjectDataField:
        // The signal fires before the value-field caption changes.
        Q_EMIT valueFieldChosen(fieldName);
        m_valueField->setText(fieldName);
        break;
    case FieldPickRouter::Target::FlagColumn:
        m_flagColumn = fieldName;
        break;
    case FieldPickRouter::Target::LabelNameColumn:
        m_labelNameColumn = fieldName;
        break;
    }
    // Refreshed for every target, so the flag caption matches the members whichever one changed.
    showFlagColumns();
    if (route.openLabelNameBrowser)
        m_labelNameBrowserDelay->start();
}

void DatabasePanel::showRecord(const LabelRecord &r)
{
    // Every part comes from the label: one without a binding keeps nothing
    // of the label shown before, so saving it never writes another's binding.
    const auto stored = [&r](const char *column, const QString &value) { return r.has(column) ? value : QString(); };
    // Example: a record without a "Table" column leads to setTable(""), so the connection caption
    // is recomputed for an empty table.
    setConnection(stored("Database", r.Database));
    setTable(stored("Table", r.Table));
    // The flag and label-name columns are assigned directly; showFlagColumns below displays them
    // once both are set.
    m_flagColumn = stored("prnFlag", r.prnFlag);
    m_execute->setText(stored("prnExecute", r.prnExecute));
    m_completed->setText(stored("prnCompleted", r.prnCompleted));
    m_labelNameColumn = stored("prnLabelName", r.prnLabelName);
    showFlagColumns();
}

void DatabasePanel::writeRecord(LabelRecord &r) const
{
    r.Database = m_connection;
    r.Table = m_table;
    // A flag column of only spaces counts as none.
    r.hasFlagFields = !m_flagColumn.trimmed().isEmpty();
    // Without a flag column, the record's prn fields are left as they were.
    if (r.hasFlagFields) {
        r.prnFlag = m_flagColumn;
        r.prnExecute = m_execute->text();
        r.prnCompleted = m_completed->text();
        r.prnLabelName = m_labelNameColumn;
    }
}

void DatabasePanel::showRuntimeSettings(const RuntimeSettings &s)
{
    m_cycle->setCurrentText(s.cycleOrDefault());
    m_execute->setText(s.execute);
    m_completed->setText(s.completed);
    m_labelNameColumn = s.labelNameField;
    showFlagColumns();
    // A table of only spaces counts as none and hides the marker; the "Save To RT" tooltip is
    // written only when the marker shows.
    if (!s.table.trimmed().isEmpty()) {
        m_runtimeMarker->show();
        m_saveToRuntime->setToolTip(s.table + QStringLiteral(" already sets to RT"));
    } else {
        m_runtimeMarker->hide();
    }
}

void DatabasePanel::useRuntimeBinding(const RuntimeSettings &s)
{
    // Assigned directly rather than through setConnection and setTable, so no tooltip or caption
    // is refreshed here; only connectionChanged is emitted.
    m_connection = s.connection;
    Q_EMIT connectionChanged(m_connection);
    m_table = s.table;
    m_flagColumn = s.flag;
    showFlagColumns();
}

void DatabasePanel::clearCaptions()
{
    // m_connection, m_table and m_labelNameColumn are kept; with m_connectionCaption empty,
    // chooseValueField, chooseFlagFields and saveToRuntime do nothing until a caption is shown
    // again.
    m_connectionCaption.clear();
    m_connectionLabel->clear();
    m_selectedObject->clear();
    m_valueField->clear();
    m_flagColumn.clear();
    m_flagLabel->clear();
    m_connectionButton->setToolTip(QString());
}

// Stops a label-name browser that setField has scheduled but not yet opened.
void DatabasePanel::cancelPendingBrowser() { m_labelNameBrowserDelay->stop(); }

void DatabasePanel::showSelectedObject(const QString &name) { m_selectedObject->setText(name); }

void DatabasePanel::showValueField(const QString &field) { m_valueField->setText(field); }

bool DatabasePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cycle && event->type() == QEvent::FocusOut) {
        // The typed text goes through RuntimeCycle::cycleTextAfterEdit and is written back only
        // when it changed, so an unchanged entry is left alone.
        const QString text = RuntimeCycle::cycleTextAfterEdit(m_cycle->currentText());
        if (text != m_cycle->currentText())
            m_cycle->setCurrentText(text);
    }
    // The event always continues to the base filter, so the combo box still handles its own
    // focus-out.
    return QGroupBox::eventFilter(watched, event);
}

void DatabasePanel::saveToRuntime()
{
    Prompter &prompter = Prompter::current();
    // Both a flag column and a shown connection caption are needed; a table alone is not enough.
    if (m_flagColumn.isEmpty() || m_connectionCaption.isEmpty()) {
        prompter.warning(QStringLiteral("Nothing to save!"));
        return;
    }
    // Declining the question leaves everything unchanged.
    if (!prompter.question(QStringLiteral("Do you want to set current connection to RunTime?")))
        return;
    // The connection's table source is checked only after the user has agreed.
    if (const Status served = RuntimeBatch::checkTableSource(m_connection); !served) {
        prompter.warning(served.errorMessage());
        return;
    }
    // The label name is read from the file panel; labelNameMissing lets the window point the user
    // at the name box.
    if (m_file.labelName().trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("You must to enter the Label Name"));
        Q_EMIT labelNameMissing();
        return;
    }
    // The label is saved through the signal before its runtime settings are written.
    Q_EMIT saveLabelRequested();
    runtimeSettings().save(m_settings);
    prompter.information(QStringLiteral("RunTime successfully sets."));
}

} // namespace tavrin
