/*
 * Builds the printer-assignment window and keeps it in step with the label database. fillLists()
 * fills four parallel lists, one row per label. Choosing a row in the name list copies that row
 * into the frame below, and choosing a printer loads that printer's bar width adjustment. SAVE
 * writes the frame to the selected label, then the adjustment to the chosen printer, and refills
 * the lists.
 */
#include "printing/PrinterSetsDialog.h"

#include "core/Named.h"
#include "core/Prompter.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "barcode/DeviceDots.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Column headings in the order of m_lists: heading i labels m_lists[i].
const char *const kHeadings[4] = {"Label Name", "Current Printer", "Copies", "Orientation"};

} // namespace

PrinterSetsDialog::PrinterSetsDialog(const QString &labelDatabase, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(labelDatabase)
{
    setObjectName(QStringLiteral("frmPrinterSets"));
    setWindowTitle(QStringLiteral("Labels Database - Printers"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *lists = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        lists->addWidget(new QLabel(QLatin1String(kHeadings[i]), this), 0, i);
        m_lists[i] = new QListWidget(this);
        m_lists[i]->setObjectName(QStringLiteral("List1(%1)").arg(i));
        // Only the name list takes input. The other three only show values and follow its
        // scrolling, so rows are chosen by name.
        m_lists[i]->setEnabled(i == 0);
        m_lists[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_lists[i]->setTextElideMode(Qt::ElideRight);
        lists->addWidget(m_lists[i], 1, i);
        // The lists scroll together with the label names.
        if (i > 0)
            connect(m_lists[0]->verticalScrollBar(), &QScrollBar::valueChanged, m_lists[i]->verticalScrollBar(),
                    &QScrollBar::setValue);
    }
    for (int column : {0, 1})
        lists->setColumnStretch(column, 3);
    lists->setColumnStretch(2, 1);
    lists->setColumnStretch(3, 2);

    auto *frame = new QGroupBox(QStringLiteral("Printer"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    m_printers = new QComboBox(frame);
    m_printers->setObjectName(QStringLiteral("Printeri"));
    grid->addWidget(m_printers, 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Copies:"), frame), 1, 0);
    m_copies = new QLineEdit(frame);
    m_copies->setObjectName(QStringLiteral("kopije"));
    m_copies->setFixedWidth(60);
    grid->addWidget(m_copies, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Print Orientation:"), frame), 1, 3);
    m_orientation = named<QPushButton>(QStringLiteral("ORIJENT"), QStringLiteral("Portrait"), frame);
    m_orientation->setFlat(true);
    m_orientation->setCursor(Qt::PointingHandCursor);
    m_orientation->setMinimumWidth(90);
    grid->addWidget(m_orientation, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bar width adjustment (dots):"), frame), 2, 0, 1, 3);
    m_barWidthAdjustment = new QSpinBox(frame);
    m_barWidthAdjustment->setObjectName(QStringLiteral("barWidthAdjustment"));
    // The spin box is held to the range that saveBarWidthAdjustment accepts, so saving the
    // adjustment cannot fail on range.
    m_barWidthAdjustment->setRange(-kMaxBarWidthAdjustment, kMaxBarWidthAdjustment);
    m_barWidthAdjustment->setToolTip(QStringLiteral("Dots added to every bar of a barcode on this printer "
                                                    "(negative for a head that prints bars too wide)"));
    grid->addWidget(m_barWidthAdjustment, 2, 3);
    auto *saveButton = named<QPushButton>(QStringLiteral("Command2"), QStringLiteral("SAVE"), frame);
    grid->addWidget(saveButton, 1, 5);

    auto *closeButton = named<QPushButton>(QStringLiteral("Command1"), QStringLiteral("CLOSE"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);

    auto *column = new QVBoxLayout(this);
    column->addLayout(lists, 1);
    column->addWidget(frame);
    column->addLayout(bottom);
    resize(760, 440);

    connect(m_lists[0], &QListWidget::currentRowChanged, this, &PrinterSetsDialog::showLabel);
    connect(m_orientation, &QPushButton::clicked, this,
            [this] { m_orientation->setText(toggledOrientation(m_orientation->text())); });
    connect(saveButton, &QPushButton::clicked, this, &PrinterSetsDialog::save);
    // Changing the printer, by hand or through showLabel, replaces the spin box value with that
    // printer's stored adjustment and discards an unsaved edit.
    connect(m_printers, &QComboBox::currentTextChanged, this,
            [this](const QString &printer) { m_barWidthAdjustment->setValue(barWidthAdjustment(printer)); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_printers->addItems(FillPrinterList());
    // Filling the combo box selects its first entry; this line loads that printer's adjustment
    // explicitly.
    m_barWidthAdjustment->setValue(barWidthAdjustment(m_printers->currentText()));
    fillLists();
}

void PrinterSetsDialog::fillLists()
{
    // All four lists are cleared first, so after a read error they stay empty instead of showing
    // old rows.
    for (QListWidget *l : m_lists)
        l->clear();
    PrinterSets sets(m_data);
    const Result<QList<PrinterAssignment>> rows = sets.assignments();
    if (!rows.ok()) {
        Prompter::current().critical(rows.errorMessage());
        return;
    }
    for (const PrinterAssignment &a : *rows) {
        m_lists[0]->addItem(a.labelName);
        m_lists[1]->addItem(a.printer);
        m_lists[2]->addItem(a.copies);
        m_lists[3]->addItem(a.orientation);
    }
}

void PrinterSetsDialog::showLabel(int row)
{
    // currentRowChanged sends -1 when the list is cleared or has no current row; nothing is shown
    // then.
    if (row < 0)
        return;
    // Row indices match across the lists because fillLists adds one item to each list per label.
    m_copies->setText(m_lists[2]->item(row)->text());
    m_orientation->setText(m_lists[3]->item(row)->text());
    const QString printer = m_lists[1]->item(row)->text();
    // A stored name is mapped to its list entry first. A label saved with bare "Tavrin PDF" finds
    // the entry at PrintJob::defaultPdfResolution(), for example "Tavrin PDF (300 dpi)" when that
    // is 300.
    const int index = m_printers->findText(printerListEntry(printer, PrintJob::defaultPdfResolution()), Qt::MatchExactly);
    // For an unknown printer, the combo box keeps its previous choice while copies and orientation
    // already show this row's values.
    if (index < 0) {
        Prompter::current().warning(QStringLiteral("The printer \"%1\" is not installed.").arg(printer)
                                    + QStringLiteral("\r\nInvalid printer driver."));
        return;
    }
    m_printers->setCurrentIndex(index);
}

void PrinterSetsDialog::save()
{
    const QListWidgetItem *selected = m_lists[0]->currentItem();
    // A current item alone is not enough, because it may be unselected; both a current item and
    // its selection are required.
    if (!selected || !selected->isSelected()) {
        Prompter::current().warning(QStringLiteral("No label is selected."));
        return;
    }
    PrinterSets sets(m_data);
    // The label's values are saved first. The adjustment is stored only if that succeeded, so a
    // rejected copies text stores neither.
    Status saved = sets.save({selected->text(), m_printers->currentText(), m_copies->text(), m_orientation->text()});
    if (saved.ok())
        saved = saveBarWidthAdjustment(m_printers->currentText(), m_barWidthAdjustment->value());
    if (!saved.ok()) {
        Prompter::current().warning(saved.errorMessage());
        return;
    }
    // Refilling shows the values as stored. Clearing the lists also drops the current row, so the
    // next SAVE needs a new selection.
    fillLists();
}

} // namespace tavrin
