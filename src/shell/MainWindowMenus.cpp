// The main window's menu bar and status bar. The menus hold every tool and
// command of the window, with its shortcut; the tray menu's commands are here
// too, so the program works where the desktop has no tray.

#include "designer/DesignSurface.h"
#include "designer/ObjectAlignment.h"
#include "designer/SurfaceZoom.h"
#include "shell/FilePanel.h"
#include "shell/MainWindow.h"
#include "shell/ObjectPanel.h"
#include "shell/WidgetNames.h"
#include "shell/AboutDialog.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <functional>

namespace tavrin {

namespace {

// Combines Ctrl with a single key into a one-key sequence, for example ctrl(Qt::Key_Q) for Quit.
QKeySequence ctrl(int key) { return QKeySequence(Qt::CTRL | key); }
QKeySequence ctrlShift(int key) { return QKeySequence(Qt::CTRL | Qt::SHIFT | key); }

} // namespace

// Menus appear left to right in the order they are added: File, Edit, Insert, Arrange, View, Label
// Database, Printers, Help. The entries named m_closeEntry, m_mergeEntry, m_replaceEntry,
// m_removeRuntimeEntry and m_printerSetsEntry are added as existing actions, so they must exist
// before this runs.
void MainWindow::buildMenuBar()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(WidgetName::menuBar);
    // Each menu gets its WidgetName as object name, so it can be found by that name.
    const auto menu = [this](const QString &name, const QString &title) {
        QMenu *m = m_menuBar->addMenu(title);
        m->setObjectName(name);
        return m;
    };
    // Adds one entry with its object name and shortcuts. The connection uses the window as
    // context, so it ends with the window. The action is returned so callers can keep it, as Undo,
    // Redo and Cancel Placing do.
    const auto command = [this](QMenu *into, const QString &name, const QString &text, const QList<QKeySequence> &keys,
                                const std::function<void()> &run) {
        QAction *a = into->addAction(text);
        a->setObjectName(name);
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, run);
        return a;
    };

    QMenu *file = menu(WidgetName::fileMenu, QStringLiteral("&File"));
    // newLabelTool first asks whether unsaved changes may be discarded.
    command(file, WidgetName::newEntry, QStringLiteral("New"), {QKeySequence::New}, [this] { newLabelTool(); });
    command(file, WidgetName::openEntry, QStringLiteral("Open"), {QKeySequence::Open}, [this] { showOpenLabelList(); });
    command(file, WidgetName::saveEntry, QStringLiteral("Save"), {QKeySequence::Save}, [this] { saveTool(); });
    // The name box takes the new name; Save stores the label under it.
    command(file, WidgetName::saveAsEntry, QStringLiteral("Save As…"), {ctrlShift(Qt::Key_S)}, [this] { m_filePanel->askForName(); });
    command(file, WidgetName::deleteLabelEntry, QStringLiteral("Delete Label"), {}, [this] { deleteLabelTool(); });
    file->addSeparator();
    command(file, WidgetName::printPreviewEntry, QStringLiteral("Print Preview"), {ctrlShift(Qt::Key_P)}, [this] { showPrintPreview(); });
    command(file, WidgetName::printEntry, QStringLiteral("Print"), {QKeySequence::Print}, [this] { printSurface(); });
    file->addSeparator();
    // Quit closes the window through close(), so the window's close handling applies as for any
    // other close.
    command(file, WidgetName::quitEntry, QStringLiteral("Quit"), {ctrl(Qt::Key_Q)}, [this] { close(); });
    // The tray's own "Close", here too for a desktop without a tray.
    file->addAction(m_closeEntry);

    QMenu *edit = menu(WidgetName::editMenu, QStringLiteral("&Edit"));
    m_undoEntry = command(edit, WidgetName::undoEntry, QStringLiteral("Undo"), {QKeySequence::Undo}, [this] { undoEdit(); });
    // Two shortcuts, Ctrl+Shift+Z and Ctrl+Y. The first in the list is the one the menu displays.
    m_redoEntry = command(edit, WidgetName::redoEntry, QStringLiteral("Redo"), {ctrlShift(Qt::Key_Z), ctrl(Qt::Key_Y)},
                          [this] { redoEdit(); });
    // A text being typed into keeps these keys for its own letters.
    edit->addSeparator();
    command(edit, WidgetName::cutEntry, QStringLiteral("Cut"), {QKeySequence::Cut}, [this] { m_objectPanel->cutSelected(); });
    command(edit, WidgetName::copyEntry, QStringLiteral("Copy"), {QKeySequence::Copy}, [this] { m_objectPanel->copySelected(); });
    command(edit, WidgetName::pasteEntry, QStringLiteral("Paste"), {QKeySequence::Paste}, [this] { m_objectPanel->paste(); });
    command(edit, WidgetName::deleteObjectEntry, QStringLiteral("Delete Object"), {QKeySequence::Delete},
            [this] { m_objectPanel->deleteObject(); });
    // Does nothing while no surface exists.
    command(edit, WidgetName::selectAllEntry, QStringLiteral("Select All"), {QKeySequence::SelectAll}, [this] {
        if (m_surface)
            m_surface->selectAll();
    });
    edit->addSeparator();
    command(edit, WidgetName::clearContainerEntry, QStringLiteral("Clear Container"), {}, [this] { m_objectPanel->clearContainer(); });

    // Each kind is placed at a free place and selected, the keyboard's way
    // to the placing tools.
    QMenu *insert = menu(WidgetName::insertMenu, QStringLiteral("&Insert"));
    // kind names the action through WidgetName::insertEntry, text is the entry's label, and tool
    // is what the entry passes to the object panel.
    struct InsertEntry {
        const char *kind;
        const char *text;
        ObjectTool tool;
    };
    const InsertEntry kinds[] = {
        {"Text", "Text", ObjectTool::Text},          {"MultiLineText", "Multi-line Text", ObjectTool::MultiLineText},
        {"Image", "Image", ObjectTool::Image},       {"PictureBox", "Picture Box", ObjectTool::PictureBox},
        {"Barcode", "Barcode", ObjectTool::Barcode}, {"Box", "Box", ObjectTool::Box},
        {"Ellipse", "Ellipse", ObjectTool::Ellipse}, {"Line", "Line", ObjectTool::Line},
    };
    // Shortcuts are numbered in list order: Text gets Ctrl+1, Multi-line Text Ctrl+2, and so on up
    // to Line with Ctrl+8. Qt::Key_1 to Qt::Key_9 are consecutive codes.
    int key = Qt::Key_1;
    for (const InsertEntry &k : kinds) {
        // The tool is captured by value, so each entry inserts its own kind rather than the last
        // one in the list.
        command(insert, WidgetName::insertEntry(k.kind), QString::fromLatin1(k.text), {ctrl(key++)},
                [this, tool = k.tool] { m_objectPanel->insert(tool); });
    }
    insert->addSeparator();
    m_cancelPlacingEntry = command(insert, WidgetName::cancelPlacingEntry, QStringLiteral("Cancel Placing"), {QKeySequence(Qt::Key_Escape)},
                                   [this] { m_objectPanel->cancelPlacing(); });
    // Starts disabled. recreateSurface connects the surface's followModeChanged to setEnabled, so
    // the entry is active only while placing.
    m_cancelPlacingEntry->setEnabled(false);

    QMenu *arrange = menu(WidgetName::arrangeMenu, QStringLiteral("&Arrange"));
    struct AlignEntry {
        // Binds to the WidgetName string by reference instead of copying it.
        const QString &name;
        const char *text;
        Alignment alignment;
    };
    const AlignEntry alignments[] = {
        {WidgetName::alignLeftEntry, "Align Left", Alignment::Left},
        {WidgetName::alignCentreEntry, "Align Centre", Alignment::Centre},
        {WidgetName::alignRightEntry, "Align Right", Alignment::Right},
        {WidgetName::alignTopEntry, "Align Top", Alignment::Top},
        {WidgetName::alignMiddleEntry, "Align Middle", Alignment::Middle},
        {WidgetName::alignBottomEntry, "Align Bottom", Alignment::Bottom},
        {WidgetName::centreOnLabelEntry, "Centre on Label", Alignment::LabelCentre},
    };
    for (const AlignEntry &entry : alignments) {
        command(arrange, entry.name, QString::fromLatin1(entry.text), {},
                [this, alignment = entry.alignment] { m_objectPanel->alignSelected(alignment); });
    }
    arrange->addSeparator();
    command(arrange, WidgetName::bringToFrontEntry, QStringLiteral("Bring to Front"), {ctrl(Qt::Key_BracketRight)},
            [this] { m_objectPanel->bringToFront(); });
    command(arrange, WidgetName::sendToBackEntry, QStringLiteral("Send to Back"), {ctrl(Qt::Key_BracketLeft)},
            [this] { m_objectPanel->sendToBack(); });
    command(arrange, WidgetName::rotateClockwiseEntry, QStringLiteral("Rotate CW"), {ctrl(Qt::Key_R)},
            [this] { m_objectPanel->rotateSelected(Turn::Clockwise); });
    command(arrange, WidgetName::rotateCounterClockwiseEntry, QStringLiteral("Rotate CCW"), {ctrlShift(Qt::Key_R)},
            [this] { m_objectPanel->rotateSelected(Turn::CounterClockwise); });
    command(arrange, WidgetName::dragObjectEntry, QStringLiteral("Drag Object"), {}, [this] { m_objectPanel->startFollowMode(); });

    QMenu *view = menu(WidgetName::viewMenu, QStringLiteral("&View"));
    // A disabled entry that only displays the current zoom. setZoom keeps its text up to date.
    m_zoomShown = view->addAction(SurfaceZoom::percentText(m_zoom));
    m_zoomShown->setEnabled(false);
    view->addSeparator();
    // Every zoom entry goes through setZoom, which clamps the result to the SurfaceZoom range.
    command(view, WidgetName::zoomInEntry, QStringLiteral("Zoom In"), {QKeySequence::ZoomIn, ctrl(Qt::Key_Equal)},
            [this] { setZoom(SurfaceZoom::larger(m_zoom)); });
    command(view, WidgetName::zoomOutEntry, QStringLiteral("Zoom Out"), {QKeySequence::ZoomOut},
            [this] { setZoom(SurfaceZoom::smaller(m_zoom)); });
    command(view, WidgetName::realSizeEntry, QStringLiteral("Real Size (100 %)"), {ctrl(Qt::Key_0)}, [this] { setZoom(1.0); });
    command(view, WidgetName::fitEntry, QStringLiteral("Fit Label"), {}, [this] { zoomToFit(); });
    view->addSeparator();
    command(view, WidgetName::switchUnitEntry, QStringLiteral("Switch Unit (mm / inch)"), {}, [this] { switchUnit(); });

    QMenu *database = menu(WidgetName::databaseMenu, QStringLiteral("&Label Database"));
    // Reuses existing actions, so they share their enabled state and shortcuts with their other
    // places.
    database->addActions({m_mergeEntry, m_replaceEntry, m_removeRuntimeEntry});
    database->addSeparator();
    command(database, WidgetName::publishEntry, QStringLiteral("Publish"), {}, [this] { publish(); });
    menu(WidgetName::printersMenu, QStringLiteral("&Printers"))->addAction(m_printerSetsEntry);

    QMenu *help = menu(WidgetName::helpMenu, QStringLiteral("&Help"));
    command(help, WidgetName::aboutEntry, QStringLiteral("About Tavrin"), {}, [this] { AboutDialog::showFor(this); });
}

// Builds the status bar and returns it without installing it: the caller decides where it goes.
QWidget *MainWindow::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(WidgetName::statusBar);
    // Without a size grip, the bar does not offer a corner handle for resizing the window.
    bar->setSizeGripEnabled(false);
    // Starts as "0:0". recreateSurface connects each new surface's readoutChanged to this label's
    // setText.
    m_pointerReadout = new QLabel(QStringLiteral("0:0"), bar);
    m_pointerReadout->setObjectName(WidgetName::pointerReadout);
    // Reserves the width of a long readout, so the bar does not jump as the pointer moves across
    // the label.
    m_pointerReadout->setMinimumWidth(m_pointerReadout->fontMetrics().horizontalAdvance(QStringLiteral("0000.00 inch  :  0000.00 inch")));
    m_zoomStatus = new QLabel(SurfaceZoom::percentText(m_zoom), bar);
    m_zoomStatus->setObjectName(WidgetName::zoomStatus);
    m_printStatus = new QLabel(bar);
    m_printStatus->setObjectName(WidgetName::printStatus);
    // The print message can be selected with the mouse, so the printer name or output path can be
    // copied.
    m_printStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_pointerReadout);
    bar->addWidget(m_zoomStatus);
    // Stretch 1 gives the print message all the remaining width.
    bar->addWidget(m_printStatus, 1);
    return bar;
}

// After a print: the printer, and the file the output went to when there is one.
void MainWindow::showPrinted(const QString &printer, const QString &outputFile, int pages)
{
    // Empty when no output file was written. Otherwise an arrow followed by the path in the
    // platform's own separators.
    const QString where = outputFile.isEmpty() ? QString() : QStringLiteral(" → ") + QDir::toNativeSeparators(outputFile);
    // Printer and path fill %2 and %3 in one multi-argument call, so a % inside the printer name
    // is left alone. Example: 3 pages on printer P1 with no file gives "Printed 3 label(s) on P1".
    const QString text = QStringLiteral("Printed %1 label(s) on %2%3").arg(pages).arg(printer, where);
    m_printStatus->setText(text);
    // The tooltip shows the whole message when the label is too narrow for it.
    m_printStatus->setToolTip(text);
}

} // namespace tavrin
