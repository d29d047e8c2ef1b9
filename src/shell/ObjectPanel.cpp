#include "shell/ObjectPanel.h"

#include "core/Prompter.h"
#include "designer/BoxGuard.h"
#include "designer/ColourSwatch.h"
#include "designer/ElementView.h"
#include "designer/FrmLayout.h"
#include "core/UnitText.h"
#include "label/LabelLoader.h"
#include "label/ObjectLook.h"
#include "shell/FrmToolbox.h"
#include "core/ProgramFolder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace tavrin {

namespace {

const QString kNoPicture = QStringLiteral("Nothing");

template <typename T>
T *control(const FrmToolbox &toolbox, const QString &name)
{
    T *c = toolbox.findChild<T *>(name);
    Q_ASSERT_X(c, "ObjectPanel", qPrintable(name));
    return c;
}

QString indexed(const char *name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

std::optional<QColor> colourDialog(const QColor &initial, QWidget *parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

QString pictureDialog(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Select an Image"), QString(),
                                        QStringLiteral("Images (*.bmp *.tiff *.jpg *.jpeg *.png)"));
}

} // namespace

ObjectPanel::ObjectPanel(FrmToolbox &toolbox)
    : QObject(&toolbox),
      m_toolbox(toolbox),
      m_fontName(control<QComboBox>(toolbox, QStringLiteral("ComboBox1"))),
      m_alignment(control<QComboBox>(toolbox, QStringLiteral("ComboBox3"))),
      m_fontSize(control<QLineEdit>(toolbox, indexed("TextBox1", 2))),
      m_height(control<QLineEdit>(toolbox, indexed("TextBox1", 3))),
      m_width(control<QLineEdit>(toolbox, indexed("TextBox1", 4))),
      m_top(control<QLineEdit>(toolbox, indexed("TextBox1", 5))),
      m_left(control<QLineEdit>(toolbox, indexed("TextBox1", 6))),
      m_barcodeText(control<QLineEdit>(toolbox, QStringLiteral("bcText"))),
      m_humanReadable(control<QCheckBox>(toolbox, QStringLiteral("hrBC"))),
      m_autoSize(control<QCheckBox>(toolbox, indexed("CheckBox1", 0))),
      m_border(control<QCheckBox>(toolbox, indexed("CheckBox1", 2))),
      m_bold(control<QCheckBox>(toolbox, indexed("CheckBox1", 3))),
      m_italic(control<QCheckBox>(toolbox, indexed("CheckBox1", 4))),
      m_correctDrop(control<QCheckBox>(toolbox, indexed("CheckBox1", 5))),
      m_stretch(control<QCheckBox>(toolbox, indexed("CheckBox1", 6))),
      m_backColour(control<ColourSwatch>(toolbox, indexed("ColorPick", 0))),
      m_foreColour(control<ColourSwatch>(toolbox, indexed("ColorPick", 2))),
      m_scTop(control<QScrollBar>(toolbox, QStringLiteral("scTop"))),
      m_scLeft(control<QScrollBar>(toolbox, QStringLiteral("scLeft"))),
      m_scH(control<QScrollBar>(toolbox, QStringLiteral("scH"))),
      m_scW(control<QScrollBar>(toolbox, QStringLiteral("scW"))),
      m_selectedName(control<QLabel>(toolbox, QStringLiteral("Label5"))),
      m_boundField(control<QLabel>(toolbox, QStringLiteral("Label3")))
{
    chooseColour = &colourDialog;
    choosePictureFile = &pictureDialog;
    connectControls();
}

ObjectPanel::~ObjectPanel() = default;

void ObjectPanel::connectControls()
{
    // The font list: a name picked from the list, or typed and left.
    connect(m_fontName, &QComboBox::textActivated, this, &ObjectPanel::fontNameChosen);
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_fontName->lineEdit()->isModified())
            fontNameChosen();
    });
    onBoxValue(m_fontSize, this, [this] {
        if (!silenced())
            RefreshObjectPanel();
    });
    for (QCheckBox *box : {m_autoSize, m_border, m_bold, m_italic, m_correctDrop, m_stretch, m_humanReadable})
        connect(box, &QCheckBox::toggled, this, &ObjectPanel::barcodeSettingsChanged);
    connect(m_barcodeText, &QLineEdit::editingFinished, this, &ObjectPanel::barcodeSettingsChanged);
    connect(m_alignment, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_toolbox.SuspandActions)
            RefreshObjectPanel();
    });
    for (ColourSwatch *swatch : {m_backColour, m_foreColour})
        connect(swatch, &QPushButton::pressed, this, [this, swatch] { pickColour(swatch); });

    const std::pair<Geometry, QLineEdit *> boxes[] = {
        {Geometry::Height, m_height}, {Geometry::Width, m_width}, {Geometry::Top, m_top}, {Geometry::Left, m_left}};
    for (const auto &[field, box] : boxes) {
        onBoxValue(box, this, [this, field = field, box = box] { geometryBoxChanged(field, box); });
        keepLastGoodText(box, [this, field = field](const QString &text) { return readGeometry(text, field, scale().unit).ok(); });
    }
    keepLastGoodText(m_fontSize, [](const QString &text) { return readFontSize(text).has_value(); });

    const std::pair<QScrollBar *, QLineEdit *> bars[] = {{m_scTop, m_top}, {m_scLeft, m_left}, {m_scH, m_height}, {m_scW, m_width}};
    for (const auto &[bar, box] : bars) {
        bar->setRange(0, kScrollMax);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::StrongFocus); // arrow keys nudge by one step
        bar->setInvertedControls(false);      // the right arrow key moves right
        connect(bar, &QScrollBar::valueChanged, this, [this, box = box](int value) { scrollBarChanged(value, box); });
    }

    connect(control<QPushButton>(m_toolbox, indexed("Label2", 0)), &QPushButton::clicked, this, &ObjectPanel::bringToFront);
    connect(control<QPushButton>(m_toolbox, indexed("Label2", 1)), &QPushButton::clicked, this, &ObjectPanel::sendToBack);
    connect(control<QPushButton>(m_toolbox, indexed("Label2", 3)), &QPushButton::clicked, this, &ObjectPanel::clearContainer);
    connect(control<QPushButton>(m_toolbox, indexed("btnAction", 0)), &QPushButton::clicked, this,
            &ObjectPanel::startFollowMode);
    for (int i = 0; i <= 6; ++i)
        control<QLineEdit>(m_toolbox, indexed("TextBox1", i))->installEventFilter(this);
}

void ObjectPanel::attach(FrmLayout *surface)
{
    m_surface = surface;
    connect(surface, &FrmLayout::objectPressed, this, &ObjectPanel::select);
    connect(surface, &FrmLayout::objectDoubleClicked, this, &ObjectPanel::objectDoubleClicked);
    connect(surface, &FrmLayout::escapePressed, this, &ObjectPanel::clearSelection);
    connect(surface, &FrmLayout::surfaceDoubleClicked, this, &ObjectPanel::clearSelection);
    connect(surface, &FrmLayout::surfacePressed, this, &ObjectPanel::surfacePressed);
    connect(surface, &FrmLayout::pointerMoved, this, &ObjectPanel::pointerMoved);
}

// ---------------------------------------------------------------- state

FrmLayout *ObjectPanel::surface() const { return m_surface; }

LabelElement *ObjectPanel::selectedElement() const
{
    if (!m_surface || !m_surface->OBJEKT)
        return nullptr;
    return &m_surface->pools().element(*m_surface->OBJEKT);
}

PixelScale ObjectPanel::scale() const
{
    if (!m_surface)
        return {m_toolbox.frmScaleMode, 96.0};
    return {m_surface->unit(), m_surface->surfaceGeometry().dpi()};
}

bool ObjectPanel::silenced() const { return m_toolbox.SuspandActions || !m_toolbox.startupDone; }

void ObjectPanel::refreshSelected()
{
    if (m_surface && m_surface->OBJEKT)
        m_surface->refreshElement(*m_surface->OBJEKT);
}

void ObjectPanel::showError(const Status &status) const
{
    if (!status.ok())
        Prompter::current().warning(status.errorMessage());
}

PanelValues ObjectPanel::values() const
{
    PanelValues v;
    v.fontName = m_fontName->currentText();
    v.fontSizeText = m_fontSize->text();
    v.bold = m_bold->isChecked();
    v.italic = m_italic->isChecked();
    v.alignment = m_alignment->currentIndex();
    v.foreColour = valueFromColour(m_foreColour->colour());
    v.backColour = valueFromColour(m_backColour->colour());
    v.border = m_border->isChecked();
    v.stretch = m_stretch->isChecked();
    v.autoSize = m_autoSize->isChecked();
    v.barcodeText = m_barcodeText->text();
    v.humanReadable = m_humanReadable->isChecked();
    return v;
}

void ObjectPanel::showBarcodeSettings(const QString &text, bool humanReadable)
{
    const bool filling = m_toolbox.SuspandActions;
    m_toolbox.SuspandActions = true;
    m_barcodeText->setText(text);
    m_humanReadable->setChecked(humanReadable);
    m_toolbox.SuspandActions = filling;
}

// ---------------------------------------------------------------- tools

void ObjectPanel::place(ObjectTool tool)
{
    FrmLayout *s = surface();
    if (!s)
        return;
    const PixelScale sc = scale();
    const Result<ElementRef> ref = takeNewElement(s->pools(), tool, sc.unit);
    if (!ref) {
        showError(ref.error());
        return;
    }
    s->OBJEKT = *ref;
    s->setFollowMode(true);
    const PanelValues panel = values();
    const NewObjectSettings settings{ProgramFolder::path(), panel.autoSize, panel.barcodeText,
                                     barcodeLine(panel, s->pools().element(*ref).record.oTextSize), panel.humanReadable};
    const Status filled = fillNewObject(s->pools(), *ref, tool, settings, sc);
    if (filled && (tool == ObjectTool::MultiLineText || tool == ObjectTool::Image || tool == ObjectTool::PictureBox))
        RefreshObjectPanel();
    s->syncElements();
    showError(filled);
}

void ObjectPanel::deleteObject()
{
    if (LabelElement *e = selectedElement()) {
        tavrin::deleteObject(*e);
        m_surface->syncElements();
    }
}

void ObjectPanel::startFollowMode()
{
    if (m_surface)
        m_surface->setFollowMode(true);
}

void ObjectPanel::bringToFront()
{
    if (!selectedElement())
        return;
    m_surface->pools().bringToFront(*m_surface->OBJEKT);
    m_surface->syncElements();
}

void ObjectPanel::sendToBack()
{
    if (!selectedElement())
        return;
    m_surface->pools().sendToBack(*m_surface->OBJEKT);
    m_surface->syncElements();
}

void ObjectPanel::clearContainer()
{
    LabelElement *e = selectedElement();
    if (!e || m_surface->OBJEKT->kind != PoolKind::Picture)
        return;
    e->picture = QImage();
    e->record.oValue = kNoPicture;
    refreshSelected();
}

// ---------------------------------------------------------------- selection

void ObjectPanel::select(ElementRef ref)
{
    FrmLayout *s = surface();
    if (!s)
        return;
    m_toolbox.SuspandActions = true;
    s->markSelection(true);
    s->OBJEKT = ref;
    const PanelCopy copy = panelCopyOf(s->pools().element(ref), s->unit());
    writePanel(copy);
    if (ElementView *view = s->view(ref); view && copy.takesFocus)
        view->setFocus(Qt::MouseFocusReason);
    SetObjectInfo();
}

void ObjectPanel::writePanel(const PanelCopy &copy)
{
    if (copy.backColour)
        m_backColour->setColour(colourFromValue(*copy.backColour));
    if (copy.foreColour)
        m_foreColour->setColour(colourFromValue(*copy.foreColour));
    m_border->setChecked(copy.border);
    if (copy.heightText)
        m_height->setText(*copy.heightText);
    if (copy.widthText)
        m_width->setText(*copy.widthText);
    if (copy.fontName)
        m_fontName->setCurrentText(*copy.fontName);
    if (copy.fontSizeText)
        m_fontSize->setText(*copy.fontSizeText);
    if (copy.bold)
        m_bold->setChecked(*copy.bold);
    if (copy.italic)
        m_italic->setChecked(*copy.italic);
    if (copy.alignment && *copy.alignment >= 0 && *copy.alignment < m_alignment->count())
        m_alignment->setCurrentIndex(*copy.alignment);
    if (copy.autoSize)
        m_autoSize->setChecked(*copy.autoSize);
    m_top->setText(copy.topText);
    m_left->setText(copy.leftText);
    setScroll(m_scTop, copy.scTop);
    setScroll(m_scLeft, copy.scLeft);
    setScroll(m_scW, copy.scWidth);
    setScroll(m_scH, copy.scHeight);
}

void ObjectPanel::setScroll(QScrollBar *bar, std::optional<int> value)
{
    // A value outside the bar's range is not written.
    if (value)
        bar->setValue(*value);
}

void ObjectPanel::SetObjectInfo()
{
    m_boundField->clear();
    if (const LabelElement *e = selectedElement()) {
        const ElementRef ref = *m_surface->OBJEKT;
        m_selectedName->setText(QStringLiteral("%1.%2").arg(Pools::name(ref.kind)).arg(ref.index));
        m_boundField->setText(e->record.oDataField);
    }
    m_toolbox.SuspandActions = false;
}

void ObjectPanel::clearSelection()
{
    SetObjectInfo();
    m_backColour->setColour(Qt::white);
    if (FrmLayout *s = surface()) {
        s->ZeroPoint()->setFocus(Qt::OtherFocusReason);
        s->markSelection(false);
        s->OBJEKT.reset();
    }
    // Blanking the selected object's name blanks its bound field too.
    m_selectedName->clear();
    m_boundField->clear();
}

// ---------------------------------------------------------------- follow mode

void ObjectPanel::pointerMoved(const QPointF &point)
{
    LabelElement *e = selectedElement();
    if (!e)
        return;
    if (m_surface->Selektovan2Move) {
        followPointer(e->record, point, m_surface->unit());
        refreshSelected();
    }
    writePosition();
}

// The position boxes and their scroll bars show where the selected object
// lies; each write acts on the object again through the box's handler.
void ObjectPanel::writePosition()
{
    const LabelElement *e = selectedElement();
    if (!e)
        return;
    const ScaleMode unit = m_surface->unit();
    m_top->setText(formatFixed(e->record.oTop, 2));
    m_left->setText(formatFixed(e->record.oLeft, 2));
    setScroll(m_scTop, scrollValue(e->record.oTop, unit));
    setScroll(m_scLeft, scrollValue(e->record.oLeft, unit));
}

void ObjectPanel::surfacePressed()
{
    FrmLayout *s = surface();
    if (!s || !s->Selektovan2Move)
        return;
    s->setFollowMode(false);
    LabelElement *e = selectedElement();
    if (!e)
        return;
    dropObject(*e, m_correctDrop->isChecked(), s->unit());
    refreshSelected();
    if (ElementView *view = s->view(*s->OBJEKT); view && view->focusPolicy() != Qt::NoFocus)
        view->setFocus(Qt::MouseFocusReason);
}

void ObjectPanel::objectDoubleClicked(ElementRef ref)
{
    if (ref.kind == PoolKind::Image || ref.kind == PoolKind::Picture)
        selectPIC();
}

// ---------------------------------------------------------------- panel handlers

void ObjectPanel::RefreshObjectPanel()
{
    if (!m_toolbox.startupDone)
        return;
    LabelElement *e = selectedElement();
    if (!e || m_surface->OBJEKT->kind == PoolKind::BarCode)
        return;
    const PixelScale sc = scale();
    applyPanel(*e, values(), sc);
    refreshSelected();
    // The size boxes round the object's size to one decimal: their handlers
    // set it again from the text.
    m_width->setText(formatFixed(e->record.oWidth, 1));
    m_height->setText(formatFixed(e->record.oHeight, 1));
    setScroll(m_scW, scrollValue(e->record.oWidth, sc.unit));
    setScroll(m_scH, scrollValue(e->record.oHeight, sc.unit));
}

// A change of a check box, of the font name, of the barcode value or of the
// human-readable box: a selected barcode is drawn anew, anything else takes
// the whole panel.
void ObjectPanel::barcodeSettingsChanged()
{
    if (silenced())
        return;
    LabelElement *e = selectedElement();
    if (e && m_surface->OBJEKT->kind == PoolKind::BarCode) {
        // A value the symbol cannot carry leaves the barcode without bars, as drawn.
        (void)redrawBarcode(*e, values(), scale());
        refreshSelected();
        return;
    }
    RefreshObjectPanel();
}

void ObjectPanel::fontNameChosen()
{
    m_fontName->lineEdit()->setModified(false);
    if (silenced())
        return;
    // A font that is not installed is replaced where the user sees it.
    const QString family = installedFontFamily(m_fontName->currentText());
    if (family != m_fontName->currentText())
        m_fontName->setCurrentText(family);
    barcodeSettingsChanged();
}

void ObjectPanel::geometryBoxChanged(Geometry field, QLineEdit *box)
{
    if (silenced())
        return;
    LabelElement *e = selectedElement();
    if (!e)
        return;
    const Result<double> value = readGeometry(box->text(), field, scale().unit);
    if (!value)
        return; // the object keeps its value; leaving the box restores the text
    setGeometry(e->record, field, *value);
    if (m_surface->OBJEKT->kind == PoolKind::BarCode && (field == Geometry::Height || field == Geometry::Width))
        (void)redrawBarcode(*e, values(), scale());
    refreshSelected();
}

void ObjectPanel::scrollBarChanged(int value, QLineEdit *box)
{
    if (m_toolbox.SuspandActions)
        return;
    box->setText(scrollBoxText(value, scale().unit));
}

void ObjectPanel::pickColour(ColourSwatch *swatch)
{
    const QColor before = swatch->colour();
    swatch->setRaised(true);
    const std::optional<QColor> chosen = chooseColour(m_lastChosenColour, &m_toolbox);
    swatch->setRaised(false);
    if (!chosen) {
        swatch->setColour(before);
        return;
    }
    m_lastChosenColour = *chosen;
    swatch->setColour(*chosen);
    RefreshObjectPanel();
}

void ObjectPanel::selectPIC()
{
    const QString file = choosePictureFile(&m_toolbox);
    if (file.isEmpty())
        return;
    const QString pictures = ProgramFolder::picturesDir();
    const Result<QString> name = copyPictureInto(file, pictures);
    if (!name) {
        showError(name.error());
        return;
    }
    LabelElement *e = selectedElement();
    if (!e)
        return;
    // A file that is no picture still names the object's value; the old picture stays.
    givePicture(*e, LabelLoader::loadPicture(pictures, *name), *name, scale());
    refreshSelected();
}

bool ObjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !m_toolbox.SuspandActions) {
        // The whole text is selected once the click that gave the focus is done.
        auto *box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
