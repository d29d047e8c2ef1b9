// The main window's design surface: building it for the label size of the
// LABEL frame, the unit switch, "NEW" and the zoom.

#include "core/Prompter.h"
#include "designer/DesignSurface.h"
#include "designer/SurfaceZoom.h"
#include "label/SurfaceGeometry.h"
#include "printing/PrintJob.h"
#include "shell/DatabasePanel.h"
#include "shell/EmptyLinesOption.h"
#include "shell/FilePanel.h"
#include "shell/MainWindow.h"
#include "shell/LabelFrame.h"
#include "shell/ObjectPanel.h"
#include "shell/ShapeOptions.h"
#include "shell/SheetChoice.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

namespace tavrin {

namespace {

constexpr int kResizeAttempts = 3;

} // namespace

// Reports a size that cannot be drawn and puts the last size that fitted back
// into the boxes. Always true: the size was refused.
bool MainWindow::refuseSize(const QString &message)
{
    Prompter::current().critical(message);
    m_labelFrame->restoreAcceptedSize();
    return true;
}

void MainWindow::rebuildSurface()
{
    for (int attempt = 0; attempt < kResizeAttempts; ++attempt) {
        if (!tryRebuildSurface()) {
            m_surface->show();
            break;
        }
    }
    m_filePanel->setLabelName(QString());
    m_editedName.clear();
    startHistory();
}

// One attempt of rebuildSurface: a new surface, then the
// rulers for the size in the boxes. True when the size was refused and the
// boxes hold the last size that fitted again.
bool MainWindow::tryRebuildSurface()
{
    recreateSurface();
    const Result<QSizeF> size = m_labelFrame->size();
    if (!size)
        return refuseSize(size.errorMessage());
    if (m_surface->layOutLabel(size->width(), size->height(), m_labelFrame->unit()))
        return refuseSize(kLabelTooLong);
    m_labelFrame->acceptSize(*size);
    m_objectPanel->setLabelUnit(m_labelFrame->unit());
    m_objectPanel->setPrintResolution(printResolution());
    m_shapeOptions->setLabelUnit(m_labelFrame->unit());
    return false;
}

// Discards the surface (its objects and rulers go with it) and creates a new,
// hidden one in the window's surface area, at the window's zoom.
void MainWindow::recreateSurface()
{
    if (m_surface) {
        // What the old surface reports while it goes is no edit of the label.
        m_surface->disconnect(this);
        m_surface->disconnect(m_objectPanel);
    }
    delete m_surface.data();
    auto *surface = new DesignSurface();
    surface->hide();
    surface->setZoom(m_zoom);
    m_surfaceArea->setWidget(surface);
    m_surface = surface;
    m_objectPanel->attach(m_surface);
    m_emptyLines->attach(m_surface);
    m_shapeOptions->attach(m_surface);
    connect(m_surface.data(), &DesignSurface::readoutChanged, m_pointerReadout, &QLabel::setText);
    connect(m_surface.data(), &DesignSurface::editGestureEnded, this, [this] { m_history.endGesture(); });
    connect(m_surface.data(), &DesignSurface::moveFinished, this, [this] { m_history.endGesture(); });
    connect(m_surface.data(), &DesignSurface::resizeFinished, this, [this] { m_history.endGesture(); });
    connect(m_surface.data(), &DesignSurface::followModeChanged, m_cancelPlacingEntry, &QAction::setEnabled);
}

// Millimetres <-> inches. The label keeps its size, converted; the objects on
// the surface are discarded by the rebuild.
void MainWindow::switchUnit()
{
    if (!m_started || m_objectPanel->isFilling() || !mayDiscardChanges())
        return;
    const Result<ScaleMode> unit = m_labelFrame->switchUnit();
    if (!unit) {
        refuseSize(unit.errorMessage());
        return;
    }
    m_settings.saveSetting(Setting::ScaleMode, QString::number(scaleModeCode(*unit)));
    rebuildSurface();
}

// The "NEW" button: the label's changes may be saved first.
void MainWindow::newLabelTool()
{
    if (mayDiscardChanges())
        newLabel();
}

// "NEW": an empty label of the size in the boxes. The external connection
// and table stay.
void MainWindow::newLabel()
{
    m_databasePanel->clearCaptions();
    // A new label starts on the paper of a roll: one label per page.
    m_labelFrame->sheetChoice()->setSheet(std::nullopt);
    rebuildSurface();
}

void MainWindow::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, SurfaceZoom::kSmallest, SurfaceZoom::kLargest);
    m_zoomShown->setText(SurfaceZoom::percentText(m_zoom));
    m_zoomStatus->setText(SurfaceZoom::percentText(m_zoom));
    if (m_surface)
        m_surface->setZoom(m_zoom);
}

// The zoom at which the whole label shows in the surface area. The area is
// taken a pixel smaller: the window's size at the new zoom is rounded anew.
void MainWindow::zoomToFit()
{
    if (!m_surface)
        return;
    const QSizeF room = QSizeF(m_surfaceArea->viewport()->size()) - QSizeF(1, 1);
    setZoom(SurfaceZoom::toFit(QSizeF(m_surface->realSizePixels()), room));
}

} // namespace tavrin
