/*
 * Keeps a panel of controls in step with the object selected on a DesignSurface, and writes the
 * user's changes to that panel back into the object. The constructor creates the widgets,
 * buildFrame lays them out, and connectControls wires them. attach then connects the surface's
 * signals, and start fills the font and alignment lists. Until start has run, silenced() is true
 * and applyValues does nothing. Each control handler reads the panel (values, withField), changes
 * the selected element's record and refreshes it; a barcode is drawn anew rather than edited.
 * Nested EditScope objects merge one gesture's changes into a single edited signal, and m_filling
 * stops handlers from reacting while the panel writes its own controls from the selection.
 */
#include "shell/ObjectPanel.h"

#include "core/Prompter.h"
#include "designer/BarcodeObject.h"
#include "designer/BoxGuard.h"
#include "designer/ColourSwatch.h"
#include "designer/FreePlace.h"
#include "designer/DesignSurface.h"
#include "designer/ObjectClipboard.h"
#include "core/UnitText.h"
#include "label/LabelLoader.h"
#include "label/ObjectLook.h"
#include "core/Named.h"
#include "core/ProgramFolder.h"
#include "label/ElementRotation.h"
#include "label/QuietZoneCheck.h"
#include "shell/BarcodeOptions.h"
#include "shell/PanelWidgets.h"
#include "shell/WidgetNames.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace tavrin {

namespace {

// The lowest a new barcode is made to fit its label's width.
constexpr double kSmallestNewBarcodeMm = 5.0;

// Written into a picture object's value when clearContainer empties it.
const QString kNoPicture = QStringLiteral("Nothing");

// QColorDialog gives an invalid colour on cancel, which becomes nullopt here; pickColour then puts
// the swatch's old colour back.
std::optional<QColor> colourDialog(const QColor &initial, QWidget *parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

// Gives an empty string on cancel; choosePicture returns at once for that.
QString pictureDialog(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Select an Image"), QString(),
                                        QStringLiteral("Images (*.bmp *.tiff *.jpg *.jpeg *.png)"));
}

QLineEdit *numberBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setText(text);
    return box;
}

QLayout *compact(QLayout *layout)
{
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    return layout;
}

} // namespace

// The two choosers are held as callables that default to the dialog helpers above; pickColour and
// choosePicture call only through these members.
ObjectPanel::ObjectPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("OBJECT"), parent),
      m_chooseColour(&colourDialog),
      m_choosePictureFile(&pictureDialog),
      m_fontName(named<QComboBox>(WidgetName::fontName, this)),
      m_alignment(named<QComboBox>(WidgetName::alignment, this)),
      m_fontSize(numberBox(WidgetName::fontSize, QStringLiteral("8"), this)),
      m_height(numberBox(WidgetName::objectHeight, QStringLiteral("0"), this)),
      m_width(numberBox(WidgetName::objectWidth, QStringLiteral("0"), this)),
      m_top(numberBox(WidgetName::objectTop, QStringLiteral("0"), this)),
      m_left(numberBox(WidgetName::objectLeft, QStringLiteral("0"), this)),
      m_barcodeText(numberBox(WidgetName::barcodeValue, QStringLiteral("VALUE"), this)),
      m_humanReadable(checkBox(WidgetName::humanReadable, QStringLiteral("HumanReadable"), true, this)),
      m_barcodeOptions(new BarcodeOptions(this)),
      m_autoSize(checkBox(WidgetName::autoSize, QStringLiteral("Autosize"), true, this)),
      m_border(checkBox(WidgetName::border, QStringLiteral("Border"), false, this)),
      m_bold(checkBox(WidgetName::bold, QStringLiteral("Bold"), false, this)),
      m_italic(checkBox(WidgetName::italic, QStringLiteral("Italic"), false, this)),
      m_correctDrop(checkBox(WidgetName::correctDrop, QStringLiteral("Correct position after drop"), false, this)),
      m_stretch(checkBox(WidgetName::pictureStretch, QStringLiteral("Picture stretch"), true, this)),
      m_backColour(new ColourSwatch(WidgetName::backColour, QStringLiteral("BackColor"), Qt::white, this)),
      m_foreColour(new ColourSwatch(WidgetName::foreColour, QStringLiteral("ForeColor"), Qt::black, this)),
      m_scTop(named<QScrollBar>(WidgetName::topScroll, Qt::Horizontal, this)),
      m_scLeft(named<QScrollBar>(WidgetName::leftScroll, Qt::Horizontal, this)),
      m_scH(named<QScrollBar>(WidgetName::heightScroll, Qt::Horizontal, this)),
      m_scW(named<QScrollBar>(WidgetName::widthScroll, Qt::Horizontal, this)),
      m_bringToFront(linkButton(WidgetName::bringToFront, QStringLiteral("BringToFront"), this)),
      m_sendToBack(linkButton(WidgetName::sendToBack, QStringLiteral("SendToBack"), this)),
      m_clearContainer(linkButton(WidgetName::clearContainer, QStringLiteral("Clear Container"), this)),
      m_dragObject(linkButton(WidgetName::dragObject, QStringLiteral("Drag Object"), this)),
      m_rotateClockwise(toolButton(WidgetName::rotateClockwiseTool, QStringLiteral("Rotate CW"), QStringLiteral("↻"), this, "rotatecw")),
      m_rotateCounterClockwise(
          toolButton(WidgetName::rotateCounterClockwiseTool, QStringLiteral("Rotate CCW"), QStringLiteral("↺"), this, "rotateccw"))
{
    setObjectName(WidgetName::objectFrame);
    // Layout comes before signals, so the initial texts and check states set by the initialisers
    // reach no handler, because nothing is connected yet.
    buildFrame();
    connectControls();
}

ObjectPanel::~ObjectPanel() = default;

QCheckBox *ObjectPanel::checkBox(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = named<QCheckBox>(name, caption, parent);
    box->setChecked(checked);
    return box;
}

// Two boxes under their captions, each with its scroll bar under it.
QWidget *ObjectPanel::boxesWithScrolls(const QString &firstCaption, QLineEdit *first, QScrollBar *firstBar,
                                       const QString &secondCaption, QLineEdit *second, QScrollBar *secondBar,
                                       QWidget *parent)
{
    auto *pair = new QWidget(parent);
    auto *grid = new QGridLayout(pair);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    // Rows are caption, box and bar; the first pair takes column 0 and the second pair takes
    // column 1.
    grid->addWidget(new QLabel(firstCaption, pair), 0, 0);
    grid->addWidget(first, 1, 0);
    grid->addWidget(firstBar, 2, 0);
    grid->addWidget(new QLabel(secondCaption, pair), 0, 1);
    grid->addWidget(second, 1, 1);
    grid->addWidget(secondBar, 2, 1);
    return pair;
}

// Four parts from top to bottom: the font group, a row of colour, border and ordering, the
// position and dimensions groups side by side, and the barcode group. The layouts reparent the
// widgets the constructor made.
void ObjectPanel::buildFrame()
{
    auto *outer = new QVBoxLayout(this);
    compact(outer);

    auto *font = named<QGroupBox>(WidgetName::fontFrame, QStringLiteral("FONT"), this);
    auto *fontGrid = new QGridLayout(font);
    compact(fontGrid);
    // Typed names are never added to the list; a typed name reaches fontNameChosen only through
    // the line edit's editingFinished.
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    fontGrid->addWidget(m_fontName, 0, 0, 1, 3);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Size:"), font));
    m_fontSize->setMaximumWidth(45);
    sizeRow->addWidget(m_fontSize);
    fontGrid->addLayout(sizeRow, 0, 3);
    fontGrid->addWidget(m_bold, 1, 0);
    fontGrid->addWidget(m_italic, 1, 1);
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(new QLabel(QStringLiteral("Align:"), font));
    alignRow->addWidget(m_alignment, 1);
    fontGrid->addLayout(alignRow, 1, 2);
    fontGrid->addWidget(m_foreColour, 1, 3);
    // The alignment column takes the spare width.
    fontGrid->setColumnStretch(2, 1);
    outer->addWidget(font);

    auto *look = new QHBoxLayout;
    look->addWidget(m_backColour);
    look->addWidget(m_border);
    look->addWidget(m_bringToFront);
    look->addWidget(m_sendToBack);
    outer->addLayout(look);

    auto *placement = new QHBoxLayout;
    auto *position = named<QGroupBox>(WidgetName::positionFrame, QStringLiteral("Position"), this);
    auto *posColumn = new QVBoxLayout(position);
    compact(posColumn);
    posColumn->addWidget(m_dragObject);
    posColumn->addWidget(m_correctDrop);
    posColumn->addWidget(boxesWithScrolls(QStringLiteral(" Top "), m_top, m_scTop, QStringLiteral(" Left "), m_left, m_scLeft,
                                          position));
    placement->addWidget(position);

    auto *dimensions = named<QGroupBox>(WidgetName::dimensionsFrame, QStringLiteral("Dimensions"), this);
    auto *dimGrid = new QGridLayout(dimensions);
    compact(dimGrid);
    dimGrid->addWidget(m_stretch, 0, 0, 1, 2);
    dimGrid->addWidget(m_autoSize, 1, 0);
    dimGrid->addWidget(m_clearContainer, 1, 1);
    dimGrid->addWidget(boxesWithScrolls(QStringLiteral(" Height "), m_height, m_scH, QStringLiteral(" Width "), m_width, m_scW,
                                        dimensions),
                       2, 0, 1, 2);
    placement->addWidget(dimensions);
    outer->addLayout(placement);

    auto *barcode = named<QGroupBox>(WidgetName::barcodeFrame, QStringLiteral("Barcode"), this);
    auto *bcColumn = new QVBoxLayout(barcode);
    compact(bcColumn);
    auto *bcRow = new QHBoxLayout;
    bcRow->addWidget(new QLabel(QStringLiteral("Value:"), barcode));
    bcRow->addWidget(m_barcodeText, 1);
    bcRow->addWidget(m_humanReadable);
    bcRow->addWidget(m_rotateClockwise);
    bcRow->addWidget(m_rotateCounterClockwise);
    bcColumn->addLayout(bcRow);
    bcColumn->addWidget(m_barcodeOptions);
    outer->addWidget(barcode);
}

// Each call clears and refills both lists. Filling the alignment list emits currentIndexChanged,
// but applyValues ignores it because m_started is set only at the end.
void ObjectPanel::start()
{
    m_fontName->clear();
    m_fontName->addItems(QFontDatabase::families());
    const int sansSerif = m_fontName->findText(QStringLiteral("MS Sans Serif"));
    // Falls back to the application font's family, then to the first entry: when neither name is
    // found, findText gives -1 and max(0, -1) picks index 0.
    m_fontName->setCurrentIndex(sansSerif >= 0 ? sansSerif : std::max(0, m_fontName->findText(QApplication::font().family())));
    m_alignment->clear();
    // The order of these entries is the index that values() reports as alignment and that
    // writePanel checks against count().
    m_alignment->addItems({QStringLiteral("AlignLeft"), QStringLiteral("AlignRight"), QStringLiteral("AlignCenter")});
    m_alignment->setCurrentIndex(0);
    m_started = true;
}

void ObjectPanel::connectControls()
{
    // The font list: a name picked from the list, or typed and left.
    connect(m_fontName, &QComboBox::textActivated, this, &ObjectPanel::fontNameChosen);
    // editingFinished comes on Enter and on focus loss; isModified skips the focus loss that
    // follows a pick from the list, since fontNameChosen clears the flag.
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_fontName->lineEdit()->isModified())
            fontNameChosen();
    });
    // The font size goes through barcodeSettingsChanged, so a selected barcode is redrawn with it
    // and any other object takes just this value.
    onBoxValue(m_fontSize, this, [this] { barcodeSettingsChanged(PanelField::FontSize); });
    // Each box names its own field, so withField takes only that one value from the panel and the
    // rest from the object.
    const std::pair<QCheckBox *, PanelField> checks[] = {
        {m_autoSize, PanelField::AutoSize}, {m_border, PanelField::Border},   {m_bold, PanelField::Bold},
        {m_italic, PanelField::Italic},     {m_stretch, PanelField::Stretch}, {m_humanReadable, PanelField::HumanReadable}};
    for (const auto &[box, field] : checks)
        connect(box, &QCheckBox::toggled, this, [this, field = field] { barcodeSettingsChanged(field); });
    connect(m_barcodeText, &QLineEdit::editingFinished, this, [this] { barcodeSettingsChanged(PanelField::BarcodeText); });
    connect(m_barcodeOptions, &BarcodeOptions::changed, this, &ObjectPanel::barcodeOptionsChanged);
    // Only m_filling is checked here; the m_started rule is kept further down, in applyValues.
    connect(m_alignment, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            applyToSelected(PanelField::Alignment);
    });
    const std::pair<ColourSwatch *, PanelField> swatches[] = {{m_backColour, PanelField::BackColour},
                                                              {m_foreColour, PanelField::ForeColour}};
    for (const auto &[swatch, field] : swatches)
        connect(swatch, &QPushButton::pressed, this, [this, swatch = swatch, field = field] { pickColour(swatch, field); });

    // The validator reads the unit through scale() each time it runs, so a box is checked against
    // the surface's current unit.
    const std::pair<Geometry, QLineEdit *> boxes[] = {
        {Geometry::Height, m_height}, {Geometry::Width, m_width}, {Geometry::Top, m_top}, {Geometry::Left, m_left}};
    for (const auto &[field, box] : boxes) {
        onBoxValue(box, this, [this, field = field, box = box] { geometryBoxChanged(field, box); });
        keepLastGoodText(box, [this, field = field](const QString &text) { return readGeometry(text, field, scale().unit).ok(); });
    }
    keepLastGoodText(m_fontSize, [](const QString &text) { return readFontSize(text).has_value(); });

    // A bar never touches the object directly: scrollBarChanged writes its paired box's text, and
    // the box's own handler carries the value on.
    const std::pair<QScrollBar *, QLineEdit *> bars[] = {{m_scTop, m_top}, {m_scLeft, m_left}, {m_scH, m_height}, {m_scW, m_width}};
    for (const auto &[bar, box] : bars) {
        bar->setRange(0, kScrollMax);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::StrongFocus); // arrow keys nudge by one step
        bar->setInvertedControls(false);      // the right arrow key moves right
        connect(bar, &QScrollBar::valueChanged, this, [this, box = box](int value) { scrollBarChanged(value, box); });
    }

    connect(m_bringToFront, &QPushButton::clicked, this, &ObjectPanel::bringToFront);
    connect(m_sendToBack, &QPushButton::clicked, this, &ObjectPanel::sendToBack);
    connect(m_clearContainer, &QPushButton::clicked, this, &ObjectPanel::clearContainer);
    connect(m_dragObject, &QPushButton::clicked, this, &ObjectPanel::startFollowMode);
    connect(m_rotateClockwise, &QToolButton::clicked, this, [this] { rotateSelected(Turn::Clockwise); });
    connect(m_rotateCounterClockwise, &QToolButton::clicked, this, [this] { rotateSelected(Turn::CounterClockwise); });
    // eventFilter casts every watched object to QLineEdit, so only these six boxes may be
    // filtered.
    for (QLineEdit *box : {m_fontSize, m_height, m_width, m_top, m_left, m_barcodeText})
        box->installEventFilter(this);
}

// Until this runs, m_surface is null, the selection-based handlers return early and scale() falls
// back to millimetres at 96 dpi.
void ObjectPanel::attach(DesignSurface *surface)
{
    m_surface = surface;
    connect(surface, &DesignSurface::objectPressed, this, &ObjectPanel::select);
    connect(surface, &DesignSurface::objectDoubleClicked, this, &ObjectPanel::objectDoubleClicked);
    connect(surface, &DesignSurface::escapePressed, this, &ObjectPanel::clearSelection);
    connect(surface, &DesignSurface::selectionEmptied, this, &ObjectPanel::clearSelection);
    connect(surface, &DesignSurface::surfaceDoubleClicked, this, &ObjectPanel::clearSelection);
    connect(surface, &DesignSurface::surfacePressed, this, &ObjectPanel::surfacePressed);
    connect(surface, &DesignSurface::pointerMoved, this, &ObjectPanel::pointerMoved);
    connect(surface, &DesignSurface::textChangeRequested, this, &ObjectPanel::changeText);
    connect(surface, &DesignSurface::moveRequested, this, &ObjectPanel::moveObject);
    connect(surface, &DesignSurface::resizeRequested, this, &ObjectPanel::resizeObject);
    connect(surface, &DesignSurface::nudgeRequested, this, &ObjectPanel::nudgeSelected);
    connect(surface, &DesignSurface::deleteRequested, this, &ObjectPanel::deleteObject);
}

void ObjectPanel::setLabelUnit(ScaleMode unit) { m_barcodeOptions->setUnit(unit); }

void ObjectPanel::setPrintResolution(int dpi) { m_barcodeOptions->setPrintResolution(dpi); }

// ---------------------------------------------------------------- edits

ObjectPanel::EditScope::EditScope(ObjectPanel &panel, QString gesture, bool reports)
    : m_panel(panel), m_gesture(std::move(gesture)), m_reports(reports)
{
    // m_editDepth counts open scopes. Only the outermost one sets m_editReports, so an inner
    // scope's reports flag is ignored.
    if (m_panel.m_editDepth++ == 0)
        m_panel.m_editReports = m_reports;
}

ObjectPanel::EditScope::~EditScope()
{
    // Only the outermost scope's destructor sees the depth reach zero, so its gesture names the
    // edit. In rotateSelected, for example, clearing Border opens a second scope inside
    // barcodeSettingsChanged; it closes at depth 1 without a signal, and the outer scope later
    // emits edited once with its empty gesture.
    if (--m_panel.m_editDepth == 0 && m_panel.m_editReports)
        Q_EMIT m_panel.edited(m_gesture);
}

// A gesture's name: what it does and to which object (by default the
// selected one).
QString ObjectPanel::gestureOn(const QString &what, ElementRef ref)
{
    // The gesture is the action word, a space, then elementName of the object.
    return QStringLiteral("%1 %2").arg(what, elementName(ref));
}

QString ObjectPanel::gestureOn(const QString &what) const
{
    // An empty gesture when nothing is shown, as for an edit with no named gesture.
    if (!m_surface || !m_surface->shownObject)
        return {};
    return gestureOn(what, *m_surface->shownObject);
}

// ---------------------------------------------------------------- state

DesignSurface *ObjectPanel::surface() const { return m_surface; }

// The element is returned by pointer into the surface's pools; null without a surface or a shown
// object.
LabelElement *ObjectPanel::selectedElement() const
{
    if (!m_surface || !m_surface->shownObject)
        return nullptr;
    return &m_surface->pools().element(*m_surface->shownObject);
}

PixelScale ObjectPanel::scale() const
{
    // The default scale used before a surface is attached.
    if (!m_surface)
        return {ScaleMode::Millimetres, 96.0};
    return {m_surface->unit(), m_surface->designDpi()};
}

// True while the panel is writing its own controls or before start; the control handlers return at
// once when it is.
bool ObjectPanel::silenced() const { return m_filling || !m_started; }

void ObjectPanel::refreshSelected()
{
    if (m_surface && m_surface->shownObject)
        m_surface->refreshElement(*m_surface->shownObject);
}

// A successful status is passed over, so callers hand any status here without checking it first.
void ObjectPanel::showError(const Status &status) const
{
    if (!status.ok())
        Prompter::current().warning(status.errorMessage());
}

// A snapshot of every control; the colours are converted to the stored value form.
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
    v.symbolChoice = m_barcodeOptions->choice();
    return v;
}

// The rollback puts back the previous m_filling value rather than false, so a call made during
// another fill keeps that fill going.
void ObjectPanel::showBarcodeSettings(const QString &text, bool humanReadable)
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_barcodeText->setText(text);
    m_humanReadable->setChecked(humanReadable);
    // Such a barcode is the Code 39 of a label stored before types could be chosen.
    m_barcodeOptions->setChoice(SymbolChoice::storedBeforeTypes());
}

// ---------------------------------------------------------------- tools

void ObjectPanel::place(ObjectTool tool)
{
    DesignSurface *s = surface();
    if (!s)
        return;
    const PixelScale sc = scale();
    // A failure to get a new element is shown, and nothing on the surface changes.
    const Result<ElementRef> ref = takeNewElement(s->pools(), tool, sc.unit);
    if (!ref) {
        showError(ref.error());
        return;
    }
    // The text typed into until now is left before the new object is chosen.
    s->endTyping();
    // The new element becomes the only selection: it is shown and nothing else is selected with
    // it.
    s->shownObject = *ref;
    s->setAlsoSelected({});
    // Placing and the drop that ends the follow mode are one step.
    Q_EMIT editGestureEnded();
    // Opened after editGestureEnded, under the same "move" gesture that dropFollowingObject and
    // cancelPlacing use, so the later drop or cancel continues this same edit.
    EditScope edit(*this, gestureOn(QStringLiteral("move")));
    // From here the object follows the pointer until a press on the surface drops it.
    s->setFollowMode(true);
    const PanelValues panel = values();
    // The barcode text line is sized by the new record's own text size; with no shape source set,
    // default shape settings are used.
    NewObjectSettings settings{ProgramFolder::path(), panel.autoSize, panel.barcodeText,
                               barcodeLine(panel, s->pools().element(*ref).record.oTextSize), panel.humanReadable,
                               panel.symbolChoice, m_shapeSource ? m_shapeSource() : ShapeSettings()};
    // A new barcode is never drawn the old way, which skips what Code 39 cannot encode.
    settings.choice.skipUnencodable = false;
    Status filled = fillNewObject(s->pools(), *ref, tool, settings, sc);
    // Narrowing runs only after a successful fill, and its status replaces the fill's.
    if (tool == ObjectTool::Barcode && filled)
        filled = narrowToLabel(*ref, settings, sc);
    // A new object takes the settings the panel shows.
    if (filled && (tool == ObjectTool::MultiLineText || tool == ObjectTool::Image || tool == ObjectTool::PictureBox))
        applyValues(panel);
    // The object is put in a free place only after filling and narrowing, so it is placed at its
    // final size.
    putInFreePlace(*ref);
    // Remembers the object being placed, so cancelPlacing can delete it rather than drop it.
    m_placing = *ref;
    s->markSelection(true);
    s->syncElements();
    describeSelection();
    if (tool == ObjectTool::Barcode)
        m_barcodeOptions->showProblem(filled.ok() ? QString() : filled.errorMessage()); // the frame shows what is wrong
    else
        showError(filled);
}

void ObjectPanel::insert(ObjectTool tool)
{
    // Places the object and drops it at once without correction, so it stays where putInFreePlace
    // put it.
    place(tool);
    if (m_placing)
        dropFollowingObject(false);
}

// Does anything only in follow mode. Follow mode started by Drag Object, or on an object other
// than the one being placed, ends in an ordinary drop instead of a deletion.
void ObjectPanel::cancelPlacing()
{
    DesignSurface *s = surface();
    if (!s || !s->following)
        return;
    if (!m_placing || s->shownObject != m_placing) {
        dropFollowingObject(m_correctDrop->isChecked());
        return;
    }
    {
        // The placing gesture taken back: no step is left of it.
        EditScope edit(*this, gestureOn(QStringLiteral("move")));
        // The tavrin:: prefix calls the free function that deletes an element, not this class's
        // deleteObject.
        tavrin::deleteObject(s->pools().element(*m_placing));
        s->syncElements();
    }
    m_placing.reset();
    s->setFollowMode(false);
    clearSelection();
}

void ObjectPanel::rotateSelected(Turn turn)
{
    // The scope opens before Border is cleared, so clearing the box, the redraw that follows and
    // the turn are all one edit.
    EditScope edit(*this, QString());
    // The turn of a barcode or picture box starts by clearing "Border", which
    // acts on the selected object like any change of that box; a text turns
    // as it is.
    if (!m_surface || !m_surface->shownObject || m_surface->shownObject->kind != PoolKind::Text)
        m_border->setChecked(false);
    // With nothing selected, clearing the Border box is all this does.
    if (!m_surface || !m_surface->shownObject)
        return;
    // Whatever reference the turn returns becomes the shown object.
    const Result<ElementRef> turned = rotateSelectedObject(m_surface->pools(), *m_surface->shownObject, turn, scale());
    if (!turned.ok()) {
        Prompter::current().warning(turned.errorMessage());
        return;
    }
    m_surface->shownObject = *turned;
    m_surface->syncElements();
}

// Deletes every selected object, as one edit.
void ObjectPanel::deleteObject()
{
    // Needs a shown object, then deletes the whole selection. Only the extra selection is cleared;
    // shownObject is left as it is.
    if (!selectedElement())
        return;
    EditScope edit(*this, QString());
    for (const ElementRef &ref : m_surface->selection())
        tavrin::deleteObject(m_surface->pools().element(ref));
    m_surface->setAlsoSelected({});
    m_surface->syncElements();
}

void ObjectPanel::copySelected() const
{
    if (!selectedElement())
        return;
    // The selection is stored in the surface's current unit and handed to the clipboard as mime
    // data.
    const CopiedObjects copied = copyObjects(m_surface->pools(), m_surface->selection(), m_surface->unit());
    QGuiApplication::clipboard()->setMimeData(mimeDataFor(copied));
}

void ObjectPanel::cutSelected()
{
    // Copying opens no edit, so the cut is reported as the single edit made by deleteObject.
    copySelected();
    deleteObject();
}

// The objects on the clipboard join the label, selected, as one edit.
void ObjectPanel::paste()
{
    const Result<CopiedObjects> copied = objectsIn(QGuiApplication::clipboard()->mimeData());
    // Unreadable clipboard data, an empty list or a missing surface ends the paste quietly.
    if (!m_surface || !copied.ok() || copied->rows.isEmpty())
        return;
    QList<ElementRef> pasted;
    {
        EditScope edit(*this, QString());
        pasted = pasteObjects(m_surface->pools(), *copied, scale(), ProgramFolder::picturesDir());
        // The surface is synchronised inside the scope, so the edit is reported with the new
        // objects already on it.
        m_surface->syncElements();
    }
    // Fewer objects back than rows sent means some did not fit; the ones that were pasted stay.
    if (pasted.size() < copied->rows.size())
        showError(makeError(QStringLiteral("Not every object could be pasted: the label has no room for more of its kind.")));
    if (pasted.isEmpty())
        return;
    // The pasted objects replace the old selection.
    m_surface->shownObject.reset();
    m_surface->setAlsoSelected({});
    m_surface->selectAmong(pasted);
}

void ObjectPanel::alignSelected(Alignment alignment)
{
    if (!selectedElement())
        return;
    EditScope edit(*this, QString());
    // alignedCorners gets the boxes in selection order and returns one corner per box, in that
    // same order.
    const QList<ElementRef> refs = m_surface->selection();
    QList<QRectF> boxes;
    for (const ElementRef &ref : refs) {
        const LabelObjectRecord &r = m_surface->pools().element(ref).record;
        boxes.append(QRectF(r.oLeft, r.oTop, r.oWidth, r.oHeight));
    }
    const QList<QPointF> corners =
        alignedCorners(boxes, alignment, QSizeF(m_surface->labelWidth(), m_surface->labelHeight()));
    for (qsizetype i = 0; i < refs.size(); ++i)
        placeObject(refs[i], corners[i]);
}

void ObjectPanel::startFollowMode()
{
    // Follow mode without m_placing, so cancelPlacing drops this object rather than deleting it.
    if (m_surface)
        m_surface->setFollowMode(true);
}

void ObjectPanel::bringToFront()
{
    if (!selectedElement())
        return;
    EditScope edit(*this, QString());
    // Only the shown object changes its order, not the rest of the selection.
    m_surface->pools().bringToFront(*m_surface->shownObject);
    m_surface->syncElements();
}

void ObjectPanel::sendToBack()
{
    if (!selectedElement())
        return;
    EditScope edit(*this, QString());
    m_surface->pools().sendToBack(*m_surface->shownObject);
    m_surface->syncElements();
}

void ObjectPanel::clearContainer()
{
    LabelElement *e = selectedElement();
    // Only a Picture object is emptied; an Image is left alone.
    if (!e || m_surface->shownObject->kind != PoolKind::Picture)
        return;
    EditScope edit(*this, QString());
    e->picture = QImage();
    e->record.oValue = kNoPicture;
    refreshSelected();
}

// ---------------------------------------------------------------- selection

void ObjectPanel::select(ElementRef ref)
{
    DesignSurface *s = surface();
    if (!s)
        return;
    // Ends the running gesture, so the next change starts a new edit.
    Q_EMIT editGestureEnded();
    // m_filling stays true through showSelected and is cleared only by describeSelection at the
    // end, so no control written on the way reaches a handler.
    m_filling = true;
    s->shownObject = ref;
    s->markSelection(true);
    showSelected();
    // A text alone is typed into; otherwise the surface's keys act on the
    // selection (arrows nudge, Delete deletes).
    if (ref.kind == PoolKind::Text && s->selection().size() == 1)
        s->beginTyping(ref);
    else
        s->endTyping();
    // The surface takes the focus, so keys go to typing or to the selection and not to a panel
    // box.
    s->setFocus(Qt::OtherFocusReason);
    describeSelection();
}

void ObjectPanel::showSelected()
{
    // A hidden element leaves the panel as it was.
    const LabelElement *e = selectedElement();
    if (!e || !e->visible)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    writePanel(panelCopyOf(*e, m_surface->unit()));
    // A barcode also shows its value, its human-readable flag and its type and options.
    if (m_surface->shownObject->kind == PoolKind::BarCode) {
        m_barcodeText->setText(e->record.oValue);
        m_humanReadable->setChecked(e->record.oHumanRead != 0);
        showBarcodeOf(*e);
    }
}

// Fields that are absent from the copy leave their controls untouched, so a kind with no font
// keeps the font controls as they were.
void ObjectPanel::writePanel(const PanelCopy &copy)
{
    if (copy.backColour)
        m_backColour->setColour(colourFromValue(*copy.backColour));
    if (copy.foreColour)
        m_foreColour->setColour(colourFromValue(*copy.foreColour));
    m_border->setChecked(copy.border);
    m_height->setText(copy.heightText);
    m_width->setText(copy.widthText);
    if (copy.fontName)
        m_fontName->setCurrentText(*copy.fontName);
    if (copy.fontSizeText)
        m_fontSize->setText(*copy.fontSizeText);
    if (copy.bold)
        m_bold->setChecked(*copy.bold);
    if (copy.italic)
        m_italic->setChecked(*copy.italic);
    // Before start the alignment list is empty, so no index passes this check.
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

void ObjectPanel::describeSelection()
{
    // The bound field is blanked first, so with nothing selected the old field name does not stay
    // on show.
    Q_EMIT boundFieldShown(QString());
    if (const LabelElement *e = selectedElement()) {
        const ElementRef ref = *m_surface->shownObject;
        // The name is the pool's name and the element's index, joined by a dot.
        Q_EMIT selectedObjectNamed(QStringLiteral("%1.%2").arg(Pools::name(ref.kind)).arg(ref.index));
        Q_EMIT boundFieldShown(e->record.oDataField);
    }
    // This ends the fill that select began; every caller reaches it.
    m_filling = false;
}

void ObjectPanel::bindSelected(const QString &fieldName)
{
    if (LabelElement *e = selectedElement()) {
        EditScope edit(*this, QString());
        // Only the record's field name changes; nothing is redrawn.
        e->record.oDataField = fieldName;
    }
}

void ObjectPanel::clearSelection()
{
    Q_EMIT editGestureEnded();
    describeSelection();
    // The swatch is only painted white; no pickColour runs, so no object changes.
    m_backColour->setColour(Qt::white);
    if (DesignSurface *s = surface()) {
        // The focus moves to the zero point, away from the surface and from any panel box.
        s->zeroPoint()->setFocus(Qt::OtherFocusReason);
        s->endTyping();
        s->shownObject.reset();
        s->setAlsoSelected({});
        s->markSelection(false);
    }
    // Blanking the selected object's name blanks its bound field too.
    Q_EMIT selectedObjectNamed(QString());
    Q_EMIT boundFieldShown(QString());
}

// ---------------------------------------------------------------- edits on the surface

void ObjectPanel::changeText(ElementRef ref, const QString &text)
{
    if (!m_surface)
        return;
    // The characters typed into one text, one after the other, are one edit.
    EditScope edit(*this, gestureOn(QStringLiteral("type"), ref));
    // The whole text is stored on each change, not the typed characters one by one.
    m_surface->pools().element(ref).text = text;
    m_surface->refreshElement(ref);
}

// A selected object takes the others selected with it, by the same
// distance; none of them goes past the label's top or left edge (one that
// lies beyond it already goes no further).
void ObjectPanel::moveObject(ElementRef ref, const QPointF &topLeft)
{
    if (!m_surface)
        return;
    // The steps of one drag are one edit, up to the release.
    EditScope edit(*this, gestureOn(QStringLiteral("move"), ref));
    // An object dragged while not selected moves alone.
    const QList<ElementRef> moving = m_surface->isSelected(ref) ? m_surface->selection() : QList<ElementRef>{ref};
    const LabelObjectRecord &dragged = m_surface->pools().element(ref).record;
    QPointF shift = topLeft - QPointF(dragged.oLeft, dragged.oTop);
    for (const ElementRef &other : moving) {
        const LabelObjectRecord &r = m_surface->pools().element(other).record;
        // The shift can only grow toward zero. Example: the dragged object goes from left 10 to
        // left 2, a shift of -8, while another selected object sits at left 5; max(-8, min(0, -5))
        // gives -5, so both move 5 and the second stops at 0. An object already at left -3 gives
        // min(0, 3) = 0, which blocks any leftward move.
        shift = QPointF(std::max(shift.x(), std::min(0.0, -r.oLeft)), std::max(shift.y(), std::min(0.0, -r.oTop)));
    }
    for (const ElementRef &other : moving) {
        const LabelObjectRecord &r = m_surface->pools().element(other).record;
        placeObject(other, QPointF(r.oLeft, r.oTop) + shift);
    }
}

// A barcode's height changes freely and its width follows its modules (the
// other way round once it is turned): it is drawn anew for the new height.
void ObjectPanel::resizeObject(ElementRef ref, const QRectF &box)
{
    if (!m_surface)
        return;
    // The steps of one resize are one edit, up to the release.
    EditScope edit(*this, gestureOn(QStringLiteral("resize"), ref));
    LabelElement &e = m_surface->pools().element(ref);
    LabelObjectRecord &r = e.record;
    const bool barcode = ref.kind == PoolKind::BarCode;
    // An odd rotation value marks a turned barcode, whose bars then run the other way.
    const bool turned = r.oRotation % 2 == 1;
    if (!barcode || turned) {
        r.oLeft = box.left();
        r.oWidth = box.width();
    }
    if (!barcode || !turned) {
        r.oTop = box.top();
        r.oHeight = box.height();
    }
    // Only the shown barcode is redrawn here, using its own values rather than the panel's.
    if (barcode && m_surface->shownObject == ref)
        redrawSelectedBarcode(e, panelValuesOf(e));
    m_surface->refreshElement(ref);
}

// Opens no scope; every caller holds one already.
void ObjectPanel::placeObject(ElementRef ref, const QPointF &topLeft)
{
    LabelObjectRecord &r = m_surface->pools().element(ref).record;
    r.oLeft = topLeft.x();
    r.oTop = topLeft.y();
    m_surface->refreshElement(ref);
}

void ObjectPanel::nudgeSelected(int stepsRight, int stepsDown)
{
    const LabelElement *e = selectedElement();
    if (!e)
        return;
    // Nudges one after the other, as a held arrow key gives them, are one edit.
    EditScope edit(*this, gestureOn(QStringLiteral("nudge")));
    const ScaleMode unit = scale().unit;
    // On whole scroll steps, as a click on the scroll bars would put it.
    const auto nudged = [unit](double position, int steps) {
        const std::optional<int> at = scrollValue(position, unit);
        if (!at || steps == 0)
            return position;
        // The position is turned into a scroll value, moved by the steps, clamped to the bar's
        // range and turned back. A position with no scroll value, or zero steps, is kept as it is.
        return std::clamp(*at + steps, 0, kScrollMax) / scrollStep(unit);
    };
    // The nudge goes through moveObject, so the rest of the selection moves with it and the edge
    // limit applies.
    moveObject(*m_surface->shownObject, {nudged(e->record.oLeft, stepsRight), nudged(e->record.oTop, stepsDown)});
}

// ---------------------------------------------------------------- follow mode

void ObjectPanel::pointerMoved(const QPointF &point)
{
    LabelElement *e = selectedElement();
    if (!e)
        return;
    // Following the pointer is no edit of its own: the drop reports the move.
    EditScope quiet(*this, QString(), false);
    if (m_surface->following) {
        followPointer(e->record, point, m_surface->unit());
        refreshSelected();
        // showSelected writes the boxes and bars under m_filling, so the new position is not
        // written back to the object.
        showSelected();
    }
}

void ObjectPanel::surfacePressed()
{
    if (m_surface && m_surface->following)
        dropFollowingObject(m_correctDrop->isChecked());
}

void ObjectPanel::dropFollowingObject(bool correct)
{
    DesignSurface *s = surface();
    // Follow mode and m_placing end before the selection is checked, so the mode stops even when
    // nothing is shown.
    s->setFollowMode(false);
    m_placing.reset();
    LabelElement *e = selectedElement();
    if (!e)
        return;
    {
        EditScope edit(*this, gestureOn(QStringLiteral("move")));
        dropObject(*e, correct, s->unit());
        refreshSelected();
    }
    // The drop closes its gesture, so the next change to this object is a new edit.
    Q_EMIT editGestureEnded();
    if (s->shownObject->kind == PoolKind::Text) {
        s->beginTyping(*s->shownObject);
        s->setFocus(Qt::OtherFocusReason);
    }
}

void ObjectPanel::objectDoubleClicked(ElementRef ref)
{
    if (ref.kind == PoolKind::Image || ref.kind == PoolKind::Picture)
        choosePicture();
}

// ---------------------------------------------------------------- panel handlers

void ObjectPanel::applyToSelected(PanelField field)
{
    // Starts from the object's own values and takes only the named field from the panel, so other
    // controls that show older values are not applied.
    if (const LabelElement *e = selectedElement())
        applyValues(withField(panelValuesOf(*e), values(), field));
}

void ObjectPanel::applyValues(const PanelValues &panel)
{
    if (!m_started)
        return;
    LabelElement *e = selectedElement();
    // Barcodes never take panel values here; they change only through redrawSelectedBarcode.
    if (!e || m_surface->shownObject->kind == PoolKind::BarCode)
        return;
    EditScope edit(*this, QString());
    const PixelScale sc = scale();
    applyPanel(*e, panel, sc);
    refreshSelected();
}

// A change of a check box, of the font name, of the barcode value or of the
// human-readable box: a selected barcode is drawn anew, anything else takes
// that one value.
void ObjectPanel::barcodeSettingsChanged(PanelField field)
{
    if (silenced())
        return;
    EditScope edit(*this, QString());
    LabelElement *e = selectedElement();
    // The scope opened above is the outer one, so the redraw's own scope merges into it.
    if (e && m_surface->shownObject->kind == PoolKind::BarCode) {
        redrawSelectedBarcode(*e, withField(panelValuesOf(*e), values(), field));
        return;
    }
    applyToSelected(field);
}

// A new type or option changes only a selected barcode; otherwise it waits
// for the next barcode placed.
void ObjectPanel::barcodeOptionsChanged()
{
    if (silenced())
        return;
    // With no barcode selected, the choice stays in the options frame, and place reads it for the
    // next new barcode.
    if (LabelElement *e = selectedElement(); e && m_surface->shownObject->kind == PoolKind::BarCode)
        redrawSelectedBarcode(*e, withField(panelValuesOf(*e), values(), PanelField::SymbolChoice));
}

// A value the type cannot carry leaves the barcode without bars; the frame
// says why.
void ObjectPanel::redrawSelectedBarcode(LabelElement &element, const PanelValues &panel)
{
    EditScope edit(*this, QString());
    const Status drawn = redrawBarcode(element, panel, scale());
    // An empty message clears the frame's earlier problem.
    m_barcodeOptions->showProblem(drawn.ok() ? QString() : drawn.errorMessage());
    refreshSelected();
}

// The barcode frame shows a selected barcode's type, options and fault.
void ObjectPanel::showBarcodeOf(const LabelElement &element)
{
    const Result<SymbolChoice> choice = barcodeChoiceOf(element.record);
    // If the choice cannot be read from the record, the frame keeps its previous choice but still
    // shows the record's problem.
    if (choice)
        m_barcodeOptions->setChoice(*choice);
    m_barcodeOptions->showProblem(barcodeProblem(element.record));
}

// A new barcode whose box (its quiet zones and text included) is wider than
// the label is made lower, and so narrower, while a narrower one fits: its
// automatic module width follows the box's height.
Status ObjectPanel::narrowToLabel(ElementRef ref, const NewObjectSettings &settings, const PixelScale &scale)
{
    LabelObjectRecord &r = m_surface->pools().element(ref).record;
    const double labelWidth = m_surface->labelWidth();
    Status filled;
    // At most 8 tries. Example: on a label 50 wide, a barcode 80 wide and 20 high is made 20 × 50
    // / 80 × 0.95 = 11.875 high and filled again; this repeats while it is still wider than the
    // label.
    for (int attempt = 0; attempt < 8 && r.oWidth > labelWidth; ++attempt) {
        const double lower = r.oHeight * labelWidth / r.oWidth * 0.95;
        // Stops before a barcode would be lower than 5 mm in the label's unit, leaving it wider
        // than the label.
        if (lower < convertUnits(kSmallestNewBarcodeMm, ScaleMode::Millimetres, scale.unit))
            break;
        r.oHeight = lower;
        filled = fillNewObject(m_surface->pools(), ref, ObjectTool::Barcode, settings, scale);
        if (!filled)
            break;
    }
    // The status of the last refill, or a default-constructed Status when no try was made.
    return filled;
}

// A new object goes where it covers nothing, on the part of the label the
// window shows, a barcode with its quiet zone; on a full label, at the
// label's corner.
void ObjectPanel::putInFreePlace(ElementRef ref)
{
    LabelElement &e = m_surface->pools().element(ref);
    LabelObjectRecord &r = e.record;
    const QRectF box(r.oLeft, r.oTop, r.oWidth, r.oHeight);
    QMarginsF room;
    // The margins between the object's box and its quiet zone. They stay zero for an object with
    // no quiet zone, so only its own box has to be free.
    if (const std::optional<QRectF> zone = quietZoneArea(e, m_surface->unit()))
        room = QMarginsF(std::max(0.0, box.left() - zone->left()), std::max(0.0, box.top() - zone->top()),
                         std::max(0.0, zone->right() - box.right()), std::max(0.0, zone->bottom() - box.bottom()));
    const ScaleMode unit = m_surface->unit();
    // What lies on the label already, a barcode with its quiet zone.
    QList<QRectF> taken;
    for (const ElementRef &other : m_surface->pools().paintingOrder()) {
        const LabelElement &o = m_surface->pools().element(other);
        if (other != ref)
            taken << quietZoneArea(o, unit).value_or(QRectF(o.record.oLeft, o.record.oTop, o.record.oWidth, o.record.oHeight));
    }
    const QSizeF label(m_surface->labelWidth(), m_surface->labelHeight());
    // With no free place, the object goes where its margin starts at the label's corner: a quiet
    // zone reaching 2 to the left of the box gives a left of 2.
    const QPointF corner = freePlace(box.size(), room, label, m_surface->visibleLabelArea(), taken, placingStep(unit))
                               .value_or(QPointF(room.left(), room.top()));
    r.oLeft = corner.x();
    r.oTop = corner.y();
}

void ObjectPanel::fontNameChosen()
{
    // The flag is cleared even when silenced, so a following focus loss with no typing does not
    // call this again.
    m_fontName->lineEdit()->setModified(false);
    if (silenced())
        return;
    // A font that is not installed is replaced where the user sees it.
    const QString family = installedFontFamily(m_fontName->currentText());
    // Replaces the combo's text with the installed family installedFontFamily gives, whenever that
    // differs from what was typed.
    if (family != m_fontName->currentText())
        m_fontName->setCurrentText(family);
    barcodeSettingsChanged(PanelField::FontName);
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
    EditScope edit(*this, QString());
    tavrin::setGeometry(e->record, field, *value);
    // A barcode's height or width is drawn anew; top and left need only a refresh.
    if (m_surface->shownObject->kind == PoolKind::BarCode && (field == Geometry::Height || field == Geometry::Width)) {
        redrawSelectedBarcode(*e, panelValuesOf(*e));
        return;
    }
    refreshSelected();
}

void ObjectPanel::scrollBarChanged(int value, QLineEdit *box)
{
    // Bars written from the selection under m_filling are not echoed into the boxes.
    if (m_filling)
        return;
    // Steps of one scroll bar on one object, one after the other, are one edit.
    EditScope edit(*this, gestureOn(QStringLiteral("scroll ") + box->objectName()));
    box->setText(scrollBoxText(value, scale().unit));
}

void ObjectPanel::pickColour(ColourSwatch *swatch, PanelField field)
{
    const QColor before = swatch->colour();
    swatch->setRaised(true);
    // The dialog opens on the last colour chosen in either swatch, not on this swatch's colour.
    const std::optional<QColor> chosen = m_chooseColour(m_lastChosenColour, window());
    swatch->setRaised(false);
    if (!chosen) {
        // A cancel puts back the colour the swatch had before the dialog.
        swatch->setColour(before);
        return;
    }
    m_lastChosenColour = *chosen;
    swatch->setColour(*chosen);
    // A barcode is drawn anew with its text line's colour.
    barcodeSettingsChanged(field);
}

void ObjectPanel::choosePicture()
{
    const QString file = m_choosePictureFile(window());
    if (file.isEmpty())
        return;
    const QString pictures = ProgramFolder::picturesDir();
    // The file is copied into the pictures folder before the selection is checked, and the object
    // then takes the copy's name.
    const Result<QString> name = copyPictureInto(file, pictures);
    if (!name) {
        showError(name.error());
        return;
    }
    LabelElement *e = selectedElement();
    if (!e)
        return;
    EditScope edit(*this, QString());
    // A file that is no picture still names the object's value; the old picture stays.
    givePicture(*e, LabelLoader::loadPicture(pictures, *name), *name, scale());
    refreshSelected();
}

bool ObjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Once a box's value is written, undo and redo are the label's: the box
    // keeps them only for what is being typed into it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool history = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
        // When the box holds no unsaved typing, the override is ignored and filtered out, so the
        // shortcut reaches the label's own undo and redo; after typing, the box keeps the keys.
        if (history && !static_cast<QLineEdit *>(watched)->isModified()) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && !m_filling && watched != m_barcodeText) {
        // The whole text is selected once the click that gave the focus is done.
        auto *box = static_cast<QLineEdit *>(watched);
        // A zero-delay timer runs after the press has placed the cursor; the barcode value keeps
        // its cursor, and focus given while filling selects nothing.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
