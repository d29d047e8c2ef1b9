/*
 * A dialog whose combo box lists one label per page at index 0, then each product of m_products,
 * then a sheet entered by hand at the last index; choiceChanged, chosen and updateSaveButton all
 * rely on these index ranges. Picking a product copies its geometry into the boxes, and only the
 * by-hand entry enables them for editing. Every edit passes through validate, which asks chosen
 * for the sheet, enables OK only when it is usable, shows the problem text and limits the
 * first-label box to the sheet's label count. saveSheetByHand writes the by-hand sheet into the
 * user's list, adds it to the combo and selects it.
 */
#include "shell/SheetDialog.h"

#include "core/Named.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace tavrin {

namespace {
// Combo index of the one-label-per-page entry. Products follow from index 1, and the by-hand entry
// sits at m_products.size() + 1.
constexpr int kOnePerPage = 0;
} // namespace

namespace {

// Turns a catalogue read result into the offered form: its sheets when it was read, otherwise no
// sheets and its error as the only problem.
SheetCatalogue::Available offered(const Result<SheetCatalogue> &catalogue)
{
    SheetCatalogue::Available available;
    if (catalogue)
        available.sheets = catalogue->sheets();
    else
        available.problems << catalogue.errorMessage();
    return available;
}

} // namespace

// Delegates to the full constructor, taking the user's list path from SheetCatalogue.
SheetDialog::SheetDialog(const Result<SheetCatalogue> &catalogue, QSizeF labelMm, QWidget *parent)
    : SheetDialog(offered(catalogue), labelMm, SheetCatalogue::userPath(), parent)
{
}

// The problems of all lists are joined one per line into m_catalogueProblem, which is shown under
// the form whenever the chosen sheet itself is valid.
SheetDialog::SheetDialog(const SheetCatalogue::Available &available, QSizeF labelMm, const QString &userListPath,
                         QWidget *parent)
    : QDialog(parent), m_products(available.sheets), m_labelMm(labelMm), m_catalogueProblem(available.problems.join(QLatin1Char('\n'))), m_choice(named<QComboBox>(QStringLiteral("sheetProduct"), this)),
      m_pageWidth(lengthBox(QStringLiteral("sheetPageWidth"))), m_pageHeight(lengthBox(QStringLiteral("sheetPageHeight"))),
      m_left(lengthBox(QStringLiteral("sheetLeft"))), m_top(lengthBox(QStringLiteral("sheetTop"))),
      m_columnPitch(lengthBox(QStringLiteral("sheetColumnPitch"))), m_rowPitch(lengthBox(QStringLiteral("sheetRowPitch"))),
      m_columns(named<QSpinBox>(QStringLiteral("sheetColumns"), this)), m_rows(named<QSpinBox>(QStringLiteral("sheetRows"), this)),
      m_firstLabel(named<QSpinBox>(QStringLiteral("sheetFirstLabel"), this)),
      m_problem(named<QLabel>(QStringLiteral("sheetProblem"), this)), m_userListPath(userListPath),
      m_saveName(named<QLineEdit>(QStringLiteral("sheetSaveName"), this)),
      m_save(named<QPushButton>(QStringLiteral("sheetSave"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("sheetDialog"));
    setWindowTitle(QStringLiteral("Labels on paper"));
    fillChoices();
    m_columns->setRange(1, 100);
    m_rows->setRange(1, 200);
    // Widened by validate to the chosen sheet's label count; it stays 1..1 until then.
    m_firstLabel->setRange(1, 1);
    m_problem->setWordWrap(true);
    m_saveName->setPlaceholderText(QStringLiteral("Name of the sheet entered by hand"));
    m_save->setText(QStringLiteral("Save Sheet"));
    m_save->setToolTip(QStringLiteral("Keep the sheet entered by hand in your own sheet list under this name"));
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_saveName, 1);
    saveRow->addWidget(m_save);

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
    form->addRow(QStringLiteral("Keep as"), saveRow);
    form->addRow(m_problem);
    form->addRow(m_buttons);

    connect(m_choice, &QComboBox::currentIndexChanged, this, &SheetDialog::choiceChanged);
    for (QDoubleSpinBox *box : {m_pageWidth, m_pageHeight, m_left, m_top, m_columnPitch, m_rowPitch})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SheetDialog::validate);
    for (QSpinBox *box : {m_columns, m_rows})
        connect(box, &QSpinBox::valueChanged, this, &SheetDialog::validate);
    connect(m_saveName, &QLineEdit::textChanged, this, &SheetDialog::updateSaveButton);
    connect(m_save, &QPushButton::clicked, this, &SheetDialog::saveSheetByHand);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after every connection is made, so choiceChanged and validate set the enabled boxes,
    // the OK button and the problem text for the starting one-label-per-page choice.
    setChoice(std::nullopt, 1);
}

void SheetDialog::fillChoices()
{
    // Blocks currentIndexChanged while the list is rebuilt; otherwise clear and the first addItem
    // would run choiceChanged against a partly filled list. Callers set the index themselves
    // afterwards.
    const QSignalBlocker quiet(m_choice);
    m_choice->clear();
    m_choice->addItem(QStringLiteral("One label per page"));
    for (const SheetLayout &sheet : m_products)
        m_choice->addItem(sheet.description.isEmpty() ? sheet.product : QStringLiteral("%1 - %2").arg(sheet.product, sheet.description));
    m_choice->addItem(QStringLiteral("Sheet entered by hand"));
}

void SheetDialog::updateSaveButton()
{
    const Result<std::optional<SheetLayout>> sheet = chosen();
    // Only the last entry, the by-hand one, may be named and saved.
    const bool byHand = m_choice->currentIndex() == m_products.size() + 1;
    m_saveName->setEnabled(byHand);
    m_save->setEnabled(byHand && sheet.ok() && !m_saveName->text().trimmed().isEmpty());
}

void SheetDialog::saveSheetByHand()
{
    Result<std::optional<SheetLayout>> sheet = chosen();
    const QString name = m_saveName->text().trimmed();
    // There is nothing to keep for one label per page, an invalid sheet or a blank name.
    if (!sheet || !sheet->has_value() || name.isEmpty())
        return;
    // The user's list is read from its file at save time, and the new sheet is then put into it
    // and written back.
    Result<SheetCatalogue> own = SheetCatalogue::loadUser(m_userListPath);
    if (!own) {
        m_problem->setText(own.errorMessage());
        return;
    }
    // A name that matches an offered product, ignoring case, is refused unless the user's own list
    // already holds that name; a name found in the user's list is put again and saved over.
    const bool installedName = std::any_of(m_products.cbegin(), m_products.cend(), [&](const SheetLayout &known) {
        return known.product.compare(name, Qt::CaseInsensitive) == 0;
    }) && !own->find(name);
    if (installedName) {
        m_problem->setText(QStringLiteral("\"%1\" is a sheet of the installed list; choose another name.").arg(name));
        return;
    }
    SheetLayout kept = **sheet;
    kept.product = name;
    // The label size comes from chosen, which always uses the label's own size. For example, a
    // sheet with labelsPerSheet() 24 and 63.5 x 33.9 mm labels reads "24 per sheet, 63.5 x 33.9
    // mm".
    kept.description = QStringLiteral("%1 per sheet, %2 x %3 mm")
                           .arg(kept.labelsPerSheet())
                           .arg(kept.label.width())
                           .arg(kept.label.height());
    own->put(kept);
    if (Status saved = own->save(m_userListPath); !saved) {
        m_problem->setText(saved.errorMessage());
        return;
    }
    // Read before the combo is rebuilt, so setChoice can restore the position that was typed.
    const int firstLabel = m_firstLabel->value();
    const auto listed = std::find_if(m_products.begin(), m_products.end(), [&](const SheetLayout &known) {
        return known.product.compare(name, Qt::CaseInsensitive) == 0;
    });
    // A replaced name is updated in place, so the combo keeps a single entry for it.
    if (listed != m_products.end())
        *listed = kept;
    else
        m_products << kept;
    fillChoices();
    m_saveName->clear();
    // setChoice finds kept among the products by equality, so the combo moves from the by-hand
    // entry to the new named entry.
    setChoice(kept, firstLabel);
}

QDoubleSpinBox *SheetDialog::lengthBox(const QString &name)
{
    auto *box = named<QDoubleSpinBox>(name, this);
    // Lengths are in millimetres from 0 to 2000 with two decimals; the spin box clamps values
    // outside that range.
    box->setRange(0, 2000);
    box->setDecimals(2);
    return box;
}

void SheetDialog::setChoice(const std::optional<SheetLayout> &sheet, int firstLabel)
{
    int index = kOnePerPage;
    if (sheet) {
        index = int(m_products.size()) + 1; // by hand, unless it is a product as listed
        // When several products are equal, the last one wins. A sheet equal to none stays on the
        // by-hand entry.
        for (qsizetype i = 0; i < m_products.size(); ++i) {
            if (m_products[i] == *sheet)
                index = int(i) + 1;
        }
        // The boxes are filled before the index changes, so for the by-hand entry they already
        // show the sheet when choiceChanged validates it.
        showGeometry(*sheet);
    }
    m_choice->setCurrentIndex(index);
    // Called directly because setCurrentIndex emits nothing when the index does not change, yet
    // the enabled boxes and the OK button must still be set.
    choiceChanged();
    // Set after choiceChanged has run validate, which fits the box's range to this sheet. Set
    // earlier, a value above 1 would be clamped to the old range of 1..1.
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
    // A product overwrites the boxes. For the by-hand entry the boxes keep what they show, so the
    // last product's geometry becomes the starting point for editing.
    if (index >= 1 && index <= m_products.size())
        showGeometry(m_products[index - 1]);
    const bool byHand = index == m_products.size() + 1;
    for (QWidget *box : std::initializer_list<QWidget *>{m_pageWidth, m_pageHeight, m_columns, m_rows, m_left, m_top,
                                                         m_columnPitch, m_rowPitch})
        box->setEnabled(byHand);
    validate();
    updateSaveButton();
}

Result<std::optional<SheetLayout>> SheetDialog::chosen() const
{
    const int index = m_choice->currentIndex();
    // One label per page is a valid choice and comes back as an empty optional, not as an error.
    if (index == kOnePerPage)
        return std::optional<SheetLayout>();
    if (index <= m_products.size()) {
        // A listed product is refused when a label of this size does not fit it.
        if (Status fits = m_products[index - 1].checkLabelFits(m_labelMm); !fits)
            return fits.error();
        return std::optional<SheetLayout>(m_products[index - 1]);
    }
    SheetLayout sheet;
    sheet.page = QSizeF(m_pageWidth->value(), m_pageHeight->value());
    // A sheet entered by hand always takes the label's own size; only its page and placement come
    // from the boxes.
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
    // OK is enabled exactly when chosen gives a sheet or one label per page.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(sheet.ok());
    if (!sheet) {
        m_problem->setText(sheet.errorMessage());
        return;
    }
    // A valid choice shows the catalogue's read problems instead, or clears the text when there
    // were none.
    m_problem->setText(m_catalogueProblem);
    // For example, a sheet with labelsPerSheet() 24 allows 1..24, while one label per page allows
    // only 1.
    m_firstLabel->setRange(1, sheet->has_value() ? (*sheet)->labelsPerSheet() : 1);
    updateSaveButton();
}

} // namespace tavrin
