/*
 * A dialog that collects the fields of a new database connection and turns them into
 * connection-string text through ConnectionFields::toText. One form holds the rows of every
 * provider. providerChanged shows only the rows the chosen provider uses and relabels the source
 * row, and the constructor runs it once so the first layout already fits. Whenever the file or the
 * provider changes, the separator combo's first entry is relabelled with the separator the chosen
 * CSV file suggests. Test Connection and promptEdit both read the widgets afresh through fields(),
 * so nothing is cached between edits.
 */
#include "extdata/ConnectionDialog.h"

#include "core/Named.h"
#include "core/Prompter.h"
#include "extdata/CsvSource.h"
#include "extdata/ExternalConnection.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

using Provider = ConnectionString::Provider;

// Label of the first separator entry. showGuessedDelimiter appends the guessed separator's name to
// it in brackets.
const QString kGuessedDelimiter = QStringLiteral("As the header suggests");

QString providerTitle(Provider p)
{
    // Only CSV gets a separate title; every other provider shows its connection-string name.
    return p == Provider::CSV ? QStringLiteral("CSV file") : ConnectionString::providerName(p);
}

// SQLite and CSV take a file path rather than a server, so they get the browse button and lose the
// user and password rows.
bool readsAFile(Provider p) { return p == Provider::SQLite || p == Provider::CSV; }

} // namespace

ConnectionDialog::ConnectionDialog(QWidget *parent)
    : QDialog(parent),
      m_provider(new QComboBox(this)),
      m_form(new QFormLayout),
      m_sourceLabel(new QLabel(this)),
      m_source(named<QLineEdit>(QStringLiteral("dataSource"), this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_port(named<QLineEdit>(QStringLiteral("port"), this)),
      m_catalog(named<QLineEdit>(QStringLiteral("catalog"), this)),
      m_user(named<QLineEdit>(QStringLiteral("userId"), this)),
      m_password(named<QLineEdit>(QStringLiteral("password"), this)),
      m_delimiter(named<QComboBox>(QStringLiteral("delimiter"), this))
{
    setObjectName(QStringLiteral("ConnectionDialog"));
    setWindowTitle(QStringLiteral("Database Connection"));
    m_provider->setObjectName(QStringLiteral("provider"));
    // The provider enumerator is stored as item data, so fields() casts it back whatever the item
    // order.
    for (Provider p : ConnectionString::providers())
        m_provider->addItem(providerTitle(p), int(p));
    m_delimiter->addItem(kGuessedDelimiter, QString());
    m_delimiter->addItem(QStringLiteral("Comma"), QStringLiteral("comma"));
    m_delimiter->addItem(QStringLiteral("Semicolon"), QStringLiteral("semicolon"));
    m_delimiter->addItem(QStringLiteral("Tab"), QStringLiteral("tab"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setToolTip(QStringLiteral("Choose the database file"));
    m_browse->setFixedWidth(32);
    // The port accepts only 1 to 65535. The placeholder shows 5432 without filling the field, so
    // an empty port stays empty and build leaves it out of the string.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setPlaceholderText(QStringLiteral("5432"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_browse);
    m_form->addRow(QStringLiteral("Provider:"), m_provider);
    m_form->addRow(m_sourceLabel, sourceRow);
    m_form->addRow(QStringLiteral("Port:"), m_port);
    m_form->addRow(QStringLiteral("Database:"), m_catalog);
    m_form->addRow(QStringLiteral("User name:"), m_user);
    m_form->addRow(QStringLiteral("Password:"), m_password);
    m_form->addRow(QStringLiteral("Separator:"), m_delimiter);

    auto *test = new QPushButton(QStringLiteral("Test Connection"), this);
    test->setObjectName(QStringLiteral("testConnection"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addButton(test, QDialogButtonBox::ActionRole);

    auto *column = new QVBoxLayout(this);
    column->addLayout(m_form);
    column->addWidget(buttons);
    setMinimumWidth(460);

    // currentIndexChanged fires only on later changes, which is why the constructor also calls
    // providerChanged directly at its end.
    connect(m_provider, &QComboBox::currentIndexChanged, this, &ConnectionDialog::providerChanged);
    connect(m_browse, &QPushButton::clicked, this, &ConnectionDialog::browseForFile);
    connect(m_source, &QLineEdit::editingFinished, this, &ConnectionDialog::showGuessedDelimiter);
    connect(test, &QPushButton::clicked, this, &ConnectionDialog::testConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    providerChanged();
}

ConnectionFields ConnectionDialog::fields() const
{
    ConnectionFields f;
    // Reads back the enumerator stored by addItem.
    f.provider = Provider(m_provider->currentData().toInt());
    f.dataSource = m_source->text().trimmed();
    f.port = m_port->text().trimmed();
    f.catalog = m_catalog->text().trimmed();
    f.userId = m_user->text().trimmed();
    // The password is not trimmed, since blanks may belong to it. quoteValue quotes a value with
    // leading or trailing blanks, so they survive parsing.
    f.password = m_password->text();
    // The guessed entry carries no separator, and build then drops the Delimiter pair entirely.
    f.delimiter = m_delimiter->currentData().toString();
    return f;
}

void ConnectionDialog::providerChanged()
{
    const Provider p = fields().provider;
    // Only the source row's label changes per provider; the other rows keep their labels and are
    // shown or hidden below.
    switch (p) {
    case Provider::SQLite: m_sourceLabel->setText(QStringLiteral("Database file:")); break;
    case Provider::PostgreSQL: m_sourceLabel->setText(QStringLiteral("Server or socket folder:")); break;
    case Provider::ODBC: m_sourceLabel->setText(QStringLiteral("Data source (DSN or ODBC string):")); break;
    case Provider::CSV: m_sourceLabel->setText(QStringLiteral("CSV file:")); break;
    }
    m_browse->setVisible(readsAFile(p));
    m_browse->setToolTip(p == Provider::CSV ? QStringLiteral("Choose the CSV file") : QStringLiteral("Choose the database file"));
    // setRowVisible hides a row's label together with its field. Port and database appear only for
    // PostgreSQL, credentials only for PostgreSQL and ODBC, and the separator only for CSV.
    m_form->setRowVisible(m_port, p == Provider::PostgreSQL);
    m_form->setRowVisible(m_catalog, p == Provider::PostgreSQL);
    m_form->setRowVisible(m_user, !readsAFile(p));
    m_form->setRowVisible(m_password, !readsAFile(p));
    m_form->setRowVisible(m_delimiter, p == Provider::CSV);
    // Refreshes the guess, since switching away from CSV must drop a stale file's separator from
    // the label.
    showGuessedDelimiter();
    // Resizes the dialog to fit the rows that are now visible.
    adjustSize();
}

void ConnectionDialog::browseForFile()
{
    const bool csv = fields().provider == Provider::CSV;
    // The file chooser starts at the text already in the source field. Both the caption and the
    // filter depend on the provider.
    const QString file = QFileDialog::getOpenFileName(
        this, csv ? QStringLiteral("CSV file") : QStringLiteral("Database file"), m_source->text(),
        csv ? QStringLiteral("CSV and TSV files (*.csv *.tsv *.txt);;All files (*)")
            : QStringLiteral("SQLite databases (*.db *.sqlite *.sqlite3);;All files (*)"));
    // An empty result means the chooser was cancelled, so the field keeps its text.
    if (file.isEmpty())
        return;
    m_source->setText(file);
    showGuessedDelimiter();
}

void ConnectionDialog::showGuessedDelimiter()
{
    QString text = kGuessedDelimiter;
    const QString file = m_source->text().trimmed();
    // The separator is guessed only under CSV and only for an existing regular file. Otherwise the
    // entry falls back to its bare label; for example, a typed path that does not exist shows no
    // guess.
    if (fields().provider == Provider::CSV && QFileInfo(file).isFile())
        text += QStringLiteral(" (%1)").arg(CsvSource::delimiterName(CsvSource::guessDelimiterOf(file)));
    m_delimiter->setItemText(0, text);
}

void ConnectionDialog::testConnection()
{
    // A temporary connection built from the current fields, so an edit needs no saving before a
    // test.
    ExternalConnection connection(connectionString());
    // The connection's own error message reaches the user as a warning.
    if (const Status s = connection.open(); !s)
        Prompter::current().warning(s.errorMessage());
    else
        Prompter::current().information(QStringLiteral("Test connection succeeded."));
}

QString ConnectionDialog::promptEdit(QWidget *parent)
{
    ConnectionDialog dialog(parent);
    // The string is read while the dialog still exists; a cancelled dialog gives an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.connectionString() : QString();
}

} // namespace tavrin
