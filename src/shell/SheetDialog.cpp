#include "shell/SheetDialog.h"

#include "core/Named.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace tavrin {

namespace {
constexpr int kOnePerPage = 0;
} // namespace

SheetDialog::SheetDialog(const Result<SheetCatalogue> &catalogue, QSizeF labelMm, QWidget *parent)
    : QDialog(parent), m_labelMm(labelMm), m_choice(named<QComboBox>(QStringLiteral("sheetProduct"), this)),
      m_pageWidth(lengthBox(QStringLiteral("sheetPageWidth"))), m_pageHeight(lengthBox(QStringLiteral("sheetPageHeight"))),
      m_left(lengthBox(QStringLiteral("sheetLeft"))), m_top(lengthBox(QStringLiteral("sheetTop"))),
      m_columnPitch(lengthBox(QStringLiteral("sheetColumnPitch"))), m_rowPitch(lengthBox(QStringLiteral("sheetRowPitch"))),
      m_columns(named<QSpinBox>(QStringLiteral("sheetColumns"), this)), m_rows(named<QSpinBox>(QStringLiteral("sheetRows"), this)),
      m_firstLabel(named<QSpinBox>(QStringLiteral("sheetFirstLabel"), this)),
      m_problem(named<QLabel>(QStringLiteral("sheetProblem"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("sheetDialog"));
    setWindowTitle(QStringLiteral("Labels on paper"));
    if (catalogue)
        m_products = catalogue->sheets();
    m_choice->addItem(QStringLiteral("One label per page"));
    for (const SheetLayout &sheet : m_products)
        m_choice->addItem(QStringLiteral("%1 - %2").arg(sheet.product, sheet.description));
    m_choice->addItem(QStringLiteral("Sheet entered by hand"));
    m_columns->setRange(1, 100);
    m_rows->setRange(1, 200);
    m_firstLabel->setRange(1, 1);
    m_problem->setWordWrap(true);
    if (!catalogue)
        m_catalogueProblem = catalogue.errorMessage();

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Paper"), m_choice);
    form->addRow(QStringLiteral("Page width (mm)"), m_pageWidth);
    form->addRow(QStringLiteral("Page height (mm)"), m_pageHeight);
    form->addRow(QStringLiteral("Columns"), m_columns);
    form->addRow(QStringLiteral("Rows"), m_rows);
    form->addRow(QStringLiteral("Left margin (mm)"), m_left);
    form->addRow(QStringLiteral("Top margin (mm)"), m_top);
    form->addRow(QStringLiteral("Across, label to label (mm)"), m_columnPitch);
    form->addRow(QStringLiteral("Down, label to label (mm)"), m_rowPitch);
    form->addRow(QStringLiteral("Print from label"), m_firstLabel);
    form->addRow(m_problem);
    form->addRow(m_buttons);

    connect(m_choice, &QComboBox::currentIndexChanged, this, &SheetDialog::choiceChanged);
    for (QDoubleSpinBox *box : {m_pageWidth, m_pageHeight, m_left, m_top, m_columnPitch, m_rowPitch})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SheetDialog::validate);
    for (QSpinBox *box : {m_columns, m_rows})
        connect(box, &QSpinBox::valueChanged, this, &SheetDialog::validate);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setChoice(std::nullopt, 1);
}

QDoubleSpinBox *SheetDialog::lengthBox(const QString &name)
{
    auto *box = named<QDoubleSpinBox>(name, this);
    box->setRange(0, 2000);
    box->setDecimals(2);
    return box;
}

void SheetDialog::setChoice(const std::optional<SheetLayout> &sheet, int firstLabel)
{
    int index = kOnePerPage;
    if (sheet) {
        index = int(m_products.size()) + 1; // by hand, unless it is a product as listed
        for (qsizetype i = 0; i < m_products.size(); ++i) {
            if (m_products[i] == *sheet)
                index = int(i) + 1;
        }
        showGeometry(*sheet);
    }
    m_choice->setCurrentIndex(index);
    choiceChanged();
    m_firstLabel->setValue(firstLabel);
}

void SheetDialog::showGeometry(const SheetLayout &sheet)
{
    m_pageWidth->setValue(sheet.page.width());
    m_pageHeight->setValue(sheet.page.height());
    m_columns->setValue(sheet.columns);
    m_rows->setValue(sheet.rows);
    m_left->setValue(sheet.left);
    m_top->setValue(sheet.top);
    m_columnPitch->setValue(sheet.columnPitch);
    m_rowPitch->setValue(sheet.rowPitch);
}

void SheetDialog::choiceChanged()
{
    const int index = m_choice->currentIndex();
    if (index >= 1 && index <= m_products.size())
        showGeometry(m_products[index - 1]);
    const bool byHand = index == m_products.size() + 1;
    for (QWidget *box : std::initializer_list<QWidget *>{m_pageWidth, m_pageHeight, m_columns, m_rows, m_left, m_top,
                                                         m_columnPitch, m_rowPitch})
        box->setEnabled(byHand);
    validate();
}

Result<std::optional<SheetLayout>> SheetDialog::chosen() const
{
    const int index = m_choice->currentIndex();
    if (index == kOnePerPage)
        return std::optional<SheetLayout>();
    if (index <= m_products.size()) {
        if (Status fits = m_products[index - 1].checkLabelFits(m_labelMm); !fits)
            return fits.error();
        return std::optional<SheetLayout>(m_products[index - 1]);
    }
    SheetLayout sheet;
    sheet.page = QSizeF(m_pageWidth->value(), m_pageHeight->value());
    sheet.label = m_labelMm;
    sheet.columns = m_columns->value();
    sheet.rows = m_rows->value();
    sheet.left = m_left->value();
    sheet.top = m_top->value();
    sheet.columnPitch = m_columnPitch->value();
    sheet.rowPitch = m_rowPitch->value();
    if (Status s = sheet.check(); !s)
        return s.error();
    return std::optional<SheetLayout>(sheet);
}

int SheetDialog::firstLabel() const { return m_firstLabel->value(); }

void SheetDialog::validate()
{
    const Result<std::optional<SheetLayout>> sheet = chosen();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(sheet.ok());
    if (!sheet) {
        m_problem->setText(sheet.errorMessage());
        return;
    }
    m_problem->setText(m_catalogueProblem);
    m_firstLabel->setRange(1, sheet->has_value() ? (*sheet)->labelsPerSheet() : 1);
}

} // namespace tavrin
