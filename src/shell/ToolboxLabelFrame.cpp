// The main window's "LABEL" frame (size boxes, unit button, "NEW") and the
// rebuilding of the design surface for the label size.

#include "core/Prompter.h"
#include "designer/FrmLayout.h"
#include "shell/ObjectPanel.h"
#include "label/SurfaceGeometry.h"
#include "core/UnitText.h"
#include "shell/FrmToolbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace tavrin {

namespace {

constexpr int kResizeAttempts = 3;

} // namespace

void FrmToolbox::connectLabelFrame()
{
    connect(findChild<QPushButton *>(QStringLiteral("btnAction(1)")), &QPushButton::clicked, this, &FrmToolbox::switchUnit);
    connect(findChild<QPushButton *>(QStringLiteral("btnAction(2)")), &QPushButton::clicked, this, &FrmToolbox::newLabel);
}

QLineEdit *FrmToolbox::sizeBox(int index) const
{
    return findChild<QLineEdit *>(QStringLiteral("TextBox1(%1)").arg(index));
}

Result<QSizeF> FrmToolbox::labelSizeFromBoxes() const { return readLabelSize(sizeBox(0)->text(), sizeBox(1)->text()); }

void FrmToolbox::showUnit(ScaleMode unit)
{
    frmScaleMode = unit;
    findChild<QGroupBox *>(QStringLiteral("Frame1(0)"))->setTitle(labelFrameCaption(unit));
    findChild<QPushButton *>(QStringLiteral("btnAction(1)"))->setText(unitCaption(unit));
}

// Reports a size that cannot be drawn and puts the last size that fitted back
// into the boxes. Always true: the size was refused.
bool FrmToolbox::refuseSize(const QString &message)
{
    Prompter::current().critical(message);
    sizeBox(0)->setText(sizeBoxText(oldW));
    sizeBox(1)->setText(sizeBoxText(oldH));
    return true;
}

void FrmToolbox::ResizeLayout()
{
    for (int attempt = 0; attempt < kResizeAttempts; ++attempt) {
        if (!rebuildSurface()) {
            m_layout->show();
            break;
        }
    }
    ReloadFrm = false;
    findChild<QLineEdit *>(QStringLiteral("TextBox2"))->clear();
    // The stacking counters live in the new surface's pools and start at 0.
}

// One attempt of ResizeLayout: a new surface with the whole room, then the
// rulers for the size in the boxes. True when the size was refused and the
// boxes hold the last size that fitted again.
bool FrmToolbox::rebuildSurface()
{
    recreateSurface();
    const Result<QSizeF> size = labelSizeFromBoxes();
    if (!size)
        return refuseSize(size.errorMessage());
    if (m_layout->CreateMeter(size->width(), size->height(), frmScaleMode))
        return refuseSize(kLabelTooLong);
    oldW = size->width();
    oldH = size->height();
    return false;
}

// Closes the surface as a rebuild (its objects and rulers go with it) and
// creates a new, hidden one with the room of the screen beside the main window.
void FrmToolbox::recreateSurface()
{
    if (m_layout) {
        ReloadFrm = true;
        m_layout->close();
        delete m_layout.data();
    }
    m_layout = new FrmLayout();
    m_objectPanel->attach(m_layout);
    connect(m_layout.data(), &FrmLayout::closedByUser, this, &FrmToolbox::frmLayoutUnload);
    connect(m_layout.data(), &FrmLayout::readoutChanged, findChild<QLabel *>(QStringLiteral("mousePozicija")), &QLabel::setText);

    const QRect screenArea = screen()->geometry();
    const QRect main = frameGeometry();
    m_layout->resize(SurfaceGeometry::roomOnScreen(screenArea.size(), main.width()));
    // An interactive designer puts the surface to the right of the main
    // window; a print from the command line or a runtime station at the corner.
    const bool interactive = m_commandLine.isEmpty() && !runTimeMode;
    m_layout->move(interactive ? QPoint(main.x() + main.width(), main.y()) : screenArea.topLeft());
}

// The surface's unload handler: a rebuild only clears ReloadFrm; any other
// close of the surface closes the main window and ends the program.
void FrmToolbox::frmLayoutUnload()
{
    if (ReloadFrm) {
        ReloadFrm = false;
        return;
    }
    close();
}

// btnAction(1): millimetres <-> inches. The label keeps its size, converted;
// the objects on the surface are discarded by the rebuild.
void FrmToolbox::switchUnit()
{
    if (!startupDone || SuspandActions)
        return;
    const Result<QSizeF> size = labelSizeFromBoxes();
    if (!size) {
        refuseSize(size.errorMessage());
        return;
    }
    const ScaleMode to = unitAfterSwitch(findChild<QPushButton *>(QStringLiteral("btnAction(1)"))->text());
    const ScaleMode from = to == ScaleMode::Inches ? ScaleMode::Millimetres : ScaleMode::Inches;
    showUnit(to);
    sizeBox(0)->setText(formatSize(convertUnits(size->width(), from, to), to));
    sizeBox(1)->setText(formatSize(convertUnits(size->height(), from, to), to));
    // The last size that fitted is the same label measured in the new unit.
    oldW = convertUnits(oldW, from, to);
    oldH = convertUnits(oldH, from, to);
    m_settings.SaveSettingString(Setting::ScaleMode, QString::number(scaleModeCode(to)));
    ResizeLayout();
}

// btnAction(2), "NEW": an empty label of the size in the boxes. The external
// connection and table stay.
void FrmToolbox::newLabel()
{
    ClearDatabasePanel();
    ResizeLayout();
}

void FrmToolbox::ClearDatabasePanel()
{
    for (const char *name : {"Label4", "Label5", "Label3", "Label6"})
        findChild<QLabel *>(QLatin1String(name))->clear();
    findChild<QPushButton *>(QStringLiteral("Command2"))->setToolTip(QString());
}

} // namespace tavrin
