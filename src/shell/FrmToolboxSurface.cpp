// The main window's design surface: building it for the label size of the
// LABEL frame, the unit switch and "NEW".

#include "core/Prompter.h"
#include "designer/FrmLayout.h"
#include "label/SurfaceGeometry.h"
#include "shell/DatabasePanel.h"
#include "shell/EmptyLinesOption.h"
#include "shell/FilePanel.h"
#include "shell/FrmToolbox.h"
#include "shell/LabelFrame.h"
#include "shell/ObjectPanel.h"
#include "shell/ShapeOptions.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>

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
    m_objectPanel->setLabelUnit(m_labelFrame->unit());
    m_shapeOptions->setLabelUnit(m_labelFrame->unit());
    return false;
}

// Discards the surface (its objects and rulers go with it) and creates a new,
// hidden one in the window's surface area.
void FrmToolbox::recreateSurface()
{
    delete m_surface.data();
    auto *surface = new FrmLayout();
    surface->hide();
    // The surface scrolls in its area: its room is the whole screen.
    surface->resize(SurfaceGeometry::roomOnScreen(screen()->geometry().size(), 0));
    m_surfaceArea->setWidget(surface);
    m_surface = surface;
    m_objectPanel->attach(m_surface);
    m_emptyLines->attach(m_surface);
    m_shapeOptions->attach(m_surface);
    connect(m_surface.data(), &FrmLayout::readoutChanged, m_pointerReadout, &QLabel::setText);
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
