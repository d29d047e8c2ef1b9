/*
 * Builds the "Printer" group box and moves its values between the widgets, the settings store and
 * label records. The printer that output goes to is kept in m_currentPrinter. It is set from the
 * stored list position at start, from a user's pick in the list, or from a label's record, and
 * printSettings and writeRecord read it back with orientation, copies and "Print as is". The list
 * position is saved only on a user pick while the window is visible, and the printer command text
 * only when its editor is closed. Print and preview clicks are only passed on as signals.
 */
#include "shell/PrinterPanel.h"

#include "core/Log.h"
#include "core/Named.h"
#include "core/SettingsStore.h"
#include "designer/BoxGuard.h"
#include "label/LabelRecord.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "shell/PanelWidgets.h"
#include "shell/WidgetNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace tavrin {

namespace {

// Twips of the original layout to pixels at 96 dpi.
int twips(int value) { return value / 15; }

} // namespace

// Every control is created in the initializer list with its object name; the two row spin boxes
// are children of m_rowRange, so hiding that widget hides them as well.
PrinterPanel::PrinterPanel(SettingsStore &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Printer"), parent),
      m_settings(settings),
      m_printers(named<QComboBox>(WidgetName::printerList, this)),
      m_copies(named<QLineEdit>(WidgetName::copies, this)),
      m_orientation(linkButton(WidgetName::orientation, QStringLiteral("Portrait"), this)),
      m_asIs(named<QCheckBox>(WidgetName::printAsIs, QStringLiteral("Print as is"), this)),
      m_command(named<QPlainTextEdit>(WidgetName::printerCommand, this)),
      m_rowRange(named<QWidget>(WidgetName::rowRange, this)),
      m_firstRow(named<QSpinBox>(WidgetName::firstRow, m_rowRange)),
      m_lastRow(named<QSpinBox>(WidgetName::lastRow, m_rowRange))
{
    setObjectName(WidgetName::printerFrame);
    QToolButton *print = toolButton(WidgetName::printTool, QStringLiteral("Print"), QStringLiteral("Print"), this, "print");
    QToolButton *command = toolButton(WidgetName::printerCommandTool, QStringLiteral("Send Command To Printer After Job"),
                                      QStringLiteral("Cmd"), this, "printercommand");
    QToolButton *preview = toolButton(WidgetName::printPreviewTool, QStringLiteral("Print Preview"), QStringLiteral("Preview"),
                                      this, "printpreview");
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_printers, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Copies"), this), 1, 0);
    m_copies->setText(QStringLiteral("1"));
    m_copies->setMaximumWidth(50);
    grid->addWidget(m_copies, 1, 1);
    grid->addWidget(m_orientation, 1, 2);
    grid->addWidget(preview, 1, 3);
    grid->addWidget(m_asIs, 2, 0, 1, 2);
    grid->addWidget(print, 2, 2);
    grid->addWidget(command, 2, 3);
    // buildRowRange gives m_rowRange its layout and starts it hidden before the grid takes it.
    buildRowRange();
    grid->addWidget(m_rowRange, 3, 0, 1, 4);

    // The printer-command editor lies over the upper part of the frame.
    m_command->setGeometry(twips(120), twips(240), twips(3255), twips(920));
    m_command->setPlaceholderText(QStringLiteral("Command sent to the printer after each job"));
    // Hidden until the Cmd button opens it; it is placed by setGeometry rather than by the grid,
    // at 8, 16 and 217 by 61 pixels once twips has divided by 15 and truncated.
    m_command->hide();

    // activated fires only on a user's choice, not on the setCurrentIndex calls in
    // selectStoredPrinter or showRecord, so those never save a position.
    connect(m_printers, &QComboBox::activated, this, &PrinterPanel::choosePrinter);
    // The copies box is tested with readCopies, the same test writeRecord applies.
    keepLastGoodText(m_copies, [](const QString &text) { return readCopies(text).has_value(); });
    connect(print, &QToolButton::clicked, this, &PrinterPanel::printClicked);
    connect(preview, &QToolButton::clicked, this, &PrinterPanel::previewClicked);
    connect(command, &QToolButton::clicked, this, &PrinterPanel::toggleCommandEditor);
    // Orientation lives only in the button's text, which printSettings and writeRecord read.
    connect(m_orientation, &QPushButton::clicked, this,
            [this] { m_orientation->setText(toggledOrientation(m_orientation->text())); });
}

void PrinterPanel::buildRowRange()
{
    constexpr int kMaxRow = 99'999'999;
    // The first row cannot go below 1, the row right after the header.
    m_firstRow->setRange(1, kMaxRow);
    m_firstRow->setToolTip(QStringLiteral("The first row of the CSV file printed (the row after the header is 1)"));
    // 0 shows as an empty box: every row to the end.
    m_lastRow->setRange(0, kMaxRow);
    // Because 0 is the minimum, QSpinBox shows the text "last" in place of 0.
    m_lastRow->setSpecialValueText(QStringLiteral("last"));
    m_lastRow->setToolTip(QStringLiteral("The last row of the CSV file printed"));
    auto *row = new QHBoxLayout(m_rowRange);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Rows from"), m_rowRange));
    row->addWidget(m_firstRow, 1);
    row->addWidget(new QLabel(QStringLiteral("to"), m_rowRange));
    row->addWidget(m_lastRow, 1);
    // Stays hidden until showRowRange(true) is called.
    m_rowRange->hide();
}

// The values are returned as they stand: a last row of 0 means to the end, and the first row may
// exceed the last since neither box limits the other.
RowRange PrinterPanel::rowRange() const { return {m_firstRow->value(), m_lastRow->value()}; }

void PrinterPanel::showRowRange(bool shown) { m_rowRange->setVisible(shown); }

Status PrinterPanel::selectStoredPrinter()
{
    const QStringList printers = FillPrinterList();
    m_printers->clear();
    m_printers->addItems(printers);
    const int position = m_settings.readNumber(Setting::Printer);
    // The stored position is checked against the freshly filled list; on failure the list is
    // filled but m_currentPrinter keeps its old value.
    const Result<QString> stored = printerAtPosition(printers, position);
    if (!stored)
        return stored.error();
    m_printers->setCurrentIndex(position);
    m_currentPrinter = *stored;
    return {};
}

void PrinterPanel::choosePrinter(int index)
{
    // Start-up and hidden runs never change the printer or its setting.
    if (!window()->isVisible() || index < 0)
        return;
    // Past the guard, the printer is taken by its list text and its position saved as a number
    // text, the form selectStoredPrinter reads back.
    m_currentPrinter = m_printers->itemText(index);
    m_settings.saveSetting(Setting::Printer, QString::number(index));
}

void PrinterPanel::toggleCommandEditor()
{
    // Closing the editor saves its text; opening reloads the stored text, so edits are kept only
    // by closing it with the Cmd button.
    if (m_command->isVisible()) {
        m_settings.saveSetting(Setting::PrinterCommandAfterJob, m_command->toPlainText());
        m_command->hide();
    } else {
        m_command->setPlainText(m_settings.setting(Setting::PrinterCommandAfterJob));
        m_command->show();
        // raise puts the editor above the grid widgets it overlaps.
        m_command->raise();
        m_command->setFocus();
    }
}

PrintSettings PrinterPanel::printSettings(const QString &documentName) const
{
    PrintSettings s;
    s.printerName = m_currentPrinter;
    // Any orientation text other than exactly "Portrait" counts as landscape.
    s.landscape = m_orientation->text() != QLatin1String("Portrait");
    // A copies text that is no number keeps the default of one copy.
    bool ok = false;
    const int copies = m_copies->text().trimmed().toInt(&ok);
    // Unlike writeRecord, this never fails on copies: a text that is no number gives 1, and a
    // number is clamped, so "0" or "-3" give 1 and anything over kMaxCopies gives kMaxCopies.
    s.copies = ok ? std::clamp(copies, 1, kMaxCopies) : 1;
    s.documentName = documentName;
    s.asIs = m_asIs->isChecked();
    return s;
}

void PrinterPanel::showRecord(const LabelRecord &r)
{
    // has tells whether the record's column held a value; a missing column leaves its control as
    // it was.
    if (r.has("lPrinter")) {
        // A printer that is not installed is logged only when its name is not empty; either way
        // the current printer stays.
        if (isInstalledPrinter(r.lPrinter)) {
            // The printer is kept in its list-entry form; the list selection moves only if that
            // text is found, otherwise m_currentPrinter changes while the list keeps its old
            // selection.
            m_currentPrinter = printerListEntry(r.lPrinter, PrintJob::defaultPdfResolution());
            if (const int shown = m_printers->findText(m_currentPrinter); shown >= 0)
                m_printers->setCurrentIndex(shown);
        }
        else if (!r.lPrinter.isEmpty())
            logLine(QStringLiteral("printer \"%1\" of label \"%2\" is not installed; using \"%3\"")
                        .arg(r.lPrinter, r.lName, m_currentPrinter));
    }
    if (r.has("printerOrientation"))
        m_orientation->setText(r.printerOrientation);
    if (r.has("printerCopies"))
        m_copies->setText(QString::number(r.printerCopies));
    if (r.has("prnAsIs"))
        m_asIs->setChecked(r.prnAsIs);
}

Status PrinterPanel::writeRecord(LabelRecord &r) const
{
    // The printer and orientation are written to r before copies are checked, so on the copies
    // error r already holds them.
    r.lPrinter = m_currentPrinter;
    r.printerOrientation = m_orientation->text();
    const QString copiesText = m_copies->text();
    const std::optional<int> copies = readCopies(copiesText);
    if (!copies)
        return makeError(QStringLiteral("Copies \"%1\" is not a whole number from 1 to %2.").arg(copiesText).arg(kMaxCopies));
    r.printerCopies = *copies;
    r.prnAsIs = m_asIs->isChecked();
    return {};
}

} // namespace tavrin
