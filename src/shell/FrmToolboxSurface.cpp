// The main window's design surface: building it for the label size of the
// LABEL frame, the unit switch and "NEW".

#include "core/Prompter.h"
#include "designer/FrmLayout.h"
#include "label/SurfaceGeometry.h"
#include "shell/DatabasePanel.h"
#include "shell/FilePanel.h"
#include "shell/FrmToolbox.h"
#include "shell/LabelFrame.h"
#include "shell/ObjectPanel.h"

#include <QLabel>
#include <QScreen>

namespace tavrin {

namespace {

constexpr int kResizeAttempts = 3;

} // namespace

// Reports a size that cannot be drawn and puts the last size that fitted back
// into the boxes. Always true: the size was refused.
bool FrmToolbox::refuseSize(const QString &message)
{
    Prompter::current().critical(message);
    m_labelFrame->restoreAcceptedSize();
    return true;
}

void FrmToolbox::rebuildSurface()
{
    for (int attempt = 0; attempt < kResizeAttempts; ++attempt) {
        if (!tryRebuildSurface()) {
            m_surface->show();
            break;
        }
    }
    m_replacingSurface = false;
    m_filePanel->setLabelName(QString());
}

// One attempt of rebuildSurface: a new surface with the whole room, then the
// rulers for the size in the boxes. True when the size was refused and the
// boxes hold the last size that fitted again.
bool FrmToolbox::tryRebuildSurface()
{
    recreateSurface();
    const Result<QSizeF> size = m_labelFrame->size();
    if (!size)
        return refuseSize(size.errorMessage());
    if (m_surface->CreateMeter(size->width(), size->height(), m_labelFrame->unit()))
        return refuseSize(kLabelTooLong);
    m_labelFrame->acceptSize(*size);
    return false;
}

// Closes the surface as a rebuild (its objects and rulers go with it) and
// creates a new, hidden one with the room of the screen beside the main window.
void FrmToolbox::recreateSurface()
{
    if (m_surface) {
        m_replacingSurface = true;
        m_surface->close();
        delete m_surface.data();
    }
    m_surface = new FrmLayout();
    m_objectPanel->attach(m_surface);
    connect(m_surface.data(), &FrmLayout::closedByUser, this, &FrmToolbox::surfaceClosed);
    connect(m_surface.data(), &FrmLayout::readoutChanged, m_pointerReadout, &QLabel::setText);

    const QRect screenArea = screen()->geometry();
    const QRect main = frameGeometry();
    m_surface->resize(SurfaceGeometry::roomOnScreen(screenArea.size(), main.width()));
    // An interactive designer puts the surface to the right of the main
    // window; a print from the command line or a runtime station at the corner.
    m_surface->move(isUnattended() ? screenArea.topLeft() : QPoint(main.x() + main.width(), main.y()));
}

// The surface's unload handler: a rebuild only clears the flag; any other
// close of the surface closes the main window and ends the program.
void FrmToolbox::surfaceClosed()
{
    if (m_replacingSurface) {
        m_replacingSurface = false;
        return;
    }
    close();
}

// Millimetres <-> inches. The label keeps its size, converted; the objects on
// the surface are discarded by the rebuild.
void FrmToolbox::switchUnit()
{
    if (!m_started || m_objectPanel->isFilling())
        return;
    const Result<ScaleMode> unit = m_labelFrame->switchUnit();
    if (!unit) {
        refuseSize(unit.errorMessage());
        return;
    }
    m_settings.SaveSettingString(Setting::ScaleMode, QString::number(scaleModeCode(*unit)));
    rebuildSurface();
}

// "NEW": an empty label of the size in the boxes. The external connection
// and table stay.
void FrmToolbox::newLabel()
{
    m_databasePanel->clearCaptions();
    rebuildSurface();
}

} // namespace tavrin
