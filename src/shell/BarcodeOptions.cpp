/*
 * Builds the barcode type-and-options panel and keeps it in step with a SymbolChoice. setChoice
 * fills the controls with their signals blocked, so showing a stored barcode never emits
 * changed(). User clicks, type picks and a finished width edit all pass through userChanged, which
 * clears the old-form flag and emits changed(). The module width is held in m_xDimensionMm in
 * millimetres while the box shows it in the current unit, and setUnit and setPrintResolution
 * redraw the box and the printed-dots line from that value. choice() reads the controls back and
 * keeps only the options the selected type offers.
 */
#include "shell/BarcodeOptions.h"

#include "core/Named.h"
#include "designer/BarcodeObject.h"
#include "printing/PrintJob.h"
#include "shell/WidgetNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrin {

BarcodeOptions::BarcodeOptions(QWidget *parent)
    : QWidget(parent),
      m_type(named<QComboBox>(WidgetName::barcodeType, this)),
      m_checkCharacter(named<QCheckBox>(WidgetName::checkCharacter, QStringLiteral("Check character"), this)),
      m_mayBeEmpty(named<QCheckBox>(WidgetName::mayBeEmpty, QStringLiteral("May be empty"), this)),
      m_levelCaption(new QLabel(QStringLiteral("Error correction:"), this)),
      m_level(named<QComboBox>(WidgetName::errorCorrection, this)),
      m_xCaption(new QLabel(QStringLiteral("Module width:"), this)),
      m_xDimension(named<QLineEdit>(WidgetName::xDimension, this)),
      m_xUnit(new QLabel(this)),
      m_printedX(named<QLabel>(WidgetName::printedXDimension, this)),
      m_problem(named<QLabel>(WidgetName::barcodeProblem, this)),
      m_printDpi(PrintJob::kPdfResolution)
{
    // Each entry carries its Symbology as item data, so findData in setChoice and currentData in
    // choice() map between the list and the type whatever the item order.
    for (Symbology type : kAllSymbologies)
        m_type->addItem(symbologyName(type), int(type));
    // The order must follow QrErrorCorrection, because choice() and setChoice convert directly
    // between this item index and that enum.
    m_level->addItems({QStringLiteral("L (7 %)"), QStringLiteral("M (15 %)"), QStringLiteral("Q (25 %)"),
                       QStringLiteral("H (30 %)")});
    m_xDimension->setPlaceholderText(QStringLiteral("auto"));
    m_xDimension->setMaximumWidth(60);
    m_xDimension->setToolTip(QStringLiteral("The width of the narrowest bar; blank: from the barcode's height"));
    m_mayBeEmpty->setToolTip(QStringLiteral("An empty value prints the label without this barcode; "
                                            "otherwise it stops the print"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #d00000"));
    // Stays hidden until showProblem is given a non-empty text.
    m_problem->hide();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 0, 0);
    grid->addWidget(m_type, 0, 1);
    auto *xRow = new QHBoxLayout;
    xRow->addWidget(m_xCaption);
    xRow->addWidget(m_xDimension);
    xRow->addWidget(m_xUnit);
    xRow->addStretch(1);
    grid->addLayout(xRow, 0, 2);
    grid->addWidget(m_checkCharacter, 1, 1);
    grid->addWidget(m_mayBeEmpty, 1, 0);
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(m_levelCaption);
    levelRow->addWidget(m_level);
    levelRow->addStretch(1);
    grid->addLayout(levelRow, 1, 1, 1, 2);
    grid->addWidget(m_printedX, 2, 0, 1, 3);
    grid->addWidget(m_problem, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // Fills the controls from a default choice before any connection exists, so start-up reports
    // no change; setUnit then gives the width box its unit caption, which is empty until then.
    setChoice(SymbolChoice{});
    setUnit(ScaleMode::Millimetres);
    // The visible options follow the new type before changed() reaches any listener.
    connect(m_type, &QComboBox::activated, this, [this] {
        showOptionsOfType();
        userChanged();
    });
    // clicked and activated come only from the user, not from setChecked or setCurrentIndex, so
    // filling the controls in code raises no change.
    connect(m_checkCharacter, &QCheckBox::clicked, this, &BarcodeOptions::userChanged);
    connect(m_mayBeEmpty, &QCheckBox::clicked, this, &BarcodeOptions::userChanged);
    connect(m_level, &QComboBox::activated, this, &BarcodeOptions::userChanged);
    // editingFinished fires on Return and when focus leaves; xDimensionLeft ignores it unless the
    // text was edited.
    connect(m_xDimension, &QLineEdit::editingFinished, this, &BarcodeOptions::xDimensionLeft);
}

SymbolChoice BarcodeOptions::choice() const
{
    // While the stored-before-types form is kept, it is returned whole and the controls are
    // ignored; only userChanged clears this flag.
    if (m_keepsOldForm)
        return SymbolChoice::storedBeforeTypes();
    SymbolChoice c;
    c.symbology = Symbology(m_type->currentData().toInt());
    const BarcodeOptionSet options = optionsOf(c.symbology);
    // A box ticked under an earlier type is dropped when the current type offers no check
    // character.
    c.checkCharacter = options.checkCharacter && m_checkCharacter->isChecked();
    // A type without error correction leaves qrLevel at the SymbolChoice default.
    if (options.errorCorrection)
        c.qrLevel = QrErrorCorrection(m_level->currentIndex());
    // The stored millimetre value counts, not the box text, so a typed width takes effect only
    // once xDimensionLeft has accepted it.
    c.xDimensionMm = m_xDimensionMm;
    c.mayBeEmpty = m_mayBeEmpty->isChecked();
    return c;
}

void BarcodeOptions::setChoice(const SymbolChoice &choice)
{
    const QSignalBlocker quietType(m_type);
    const QSignalBlocker quietCheck(m_checkCharacter);
    const QSignalBlocker quietLevel(m_level);
    const QSignalBlocker quietEmpty(m_mayBeEmpty);
    // The flag is set only when the whole choice equals the stored-before-types form.
    m_keepsOldForm = choice == SymbolChoice::storedBeforeTypes();
    m_type->setCurrentIndex(m_type->findData(int(choice.symbology)));
    m_checkCharacter->setChecked(choice.checkCharacter);
    m_mayBeEmpty->setChecked(choice.mayBeEmpty);
    m_level->setCurrentIndex(int(choice.qrLevel));
    m_xDimensionMm = choice.xDimensionMm;
    // setText also clears the box's modified flag, so the shown value is not later read back as a
    // user edit.
    m_xDimension->setText(xDimensionText(m_xDimensionMm, m_unit));
    showOptionsOfType();
    showPrintedModule();
}

void BarcodeOptions::setUnit(ScaleMode unit)
{
    m_unit = unit;
    m_xUnit->setText(unitCaption(unit));
    // Redraws the width from the millimetre value, so switching units never rounds through the old
    // unit's text.
    m_xDimension->setText(xDimensionText(m_xDimensionMm, m_unit));
    showPrintedModule();
}

void BarcodeOptions::setPrintResolution(int dpi)
{
    m_printDpi = dpi;
    showPrintedModule();
}

void BarcodeOptions::showPrintedModule()
{
    const PrintedModule printed = printedModule(m_xDimensionMm, m_unit, m_printDpi);
    m_printedX->setText(printed.text);
    m_printedX->setStyleSheet(printed.warning ? QStringLiteral("color: #b06000") : QString());
    // An empty text from printedModule hides the line; a warning draws it in the warning colour.
    m_printedX->setVisible(!printed.text.isEmpty());
}

void BarcodeOptions::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

QString BarcodeOptions::problem() const { return m_problem->text(); }

void BarcodeOptions::userChanged()
{
    m_keepsOldForm = false;
    Q_EMIT changed();
}

void BarcodeOptions::xDimensionLeft()
{
    // isModified is set only by typing since the last setText or setModified(false), so leaving an
    // untouched box changes nothing.
    if (!m_xDimension->isModified())
        return;
    // Cleared before reading, so the same edit is not read twice when both Return and the loss of
    // focus finish it.
    m_xDimension->setModified(false);
    const Result<double> mm = readXDimension(m_xDimension->text(), m_unit);
    if (!mm) {
        // The width stays as it was; the box shows it again.
        m_xDimension->setText(xDimensionText(m_xDimensionMm, m_unit));
        showProblem(mm.errorMessage());
        return;
    }
    m_xDimensionMm = *mm;
    showPrintedModule();
    userChanged();
}

void BarcodeOptions::showOptionsOfType()
{
    // Reads the type from the list rather than from a choice, so it also serves the user's pick
    // before choice() is called.
    const BarcodeOptionSet options = optionsOf(Symbology(m_type->currentData().toInt()));
    m_checkCharacter->setVisible(options.checkCharacter);
    m_levelCaption->setVisible(options.errorCorrection);
    m_level->setVisible(options.errorCorrection);
    m_xCaption->setVisible(options.xDimension);
    m_xDimension->setVisible(options.xDimension);
    m_xUnit->setVisible(options.xDimension);
}

} // namespace tavrin
