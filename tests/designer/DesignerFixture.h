#pragma once

// The designer's main window and design surface in a fresh program folder,
// driven with QTest mouse and key events; messages are recorded.

#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "designer/ColourSwatch.h"
#include "designer/DesignSurface.h"
#include "shell/DatabasePanel.h"
#include "shell/LabelFrame.h"
#include "shell/ObjectPanel.h"
#include "label/LabelDatabase.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "core/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace tavrin::test {

// An object as the design surface shows it: its box in surface pixels, its
// look there, whether it is the text typed into and its tool tip.
struct ShownObject {
    DesignSurface *surface;
    ElementRef ref;

    QRect geometry() const { return surface->objectRect(ref); }
    QPoint pos() const { return geometry().topLeft(); }
    int x() const { return pos().x(); }
    int y() const { return pos().y(); }
    QSize size() const { return geometry().size(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    bool isVisible() const { return !geometry().isNull(); }
    bool hasFocus() const { return surface->isTypingInto(ref); }
    QString toolTip() const { return surface->objectToolTip(ref); }
    QPixmap grab() const { return surface->grab(geometry()); }
    int caret() const { return surface->caret(); }
    int anchor() const { return surface->anchor(); }
};

struct Designer {
    explicit Designer(ScaleMode unit = ScaleMode::Millimetres)
    {
        if (unit == ScaleMode::Inches)
            folder.write(QStringLiteral("System/settings.ini"), "[General]\nScaleMode=5\n");
        prepareProgramFolder();
        Prompter::install(&prompter);
        main = std::make_unique<MainWindow>(false, CommandLine());
        // The dialogs answer from the test.
        main->objectPanel().setColourChooser([this](const QColor &, QWidget *) { return nextColour; });
        main->objectPanel().setPictureChooser([this](QWidget *) { return nextPicture; });
    }
    ~Designer()
    {
        main.reset();
        Prompter::install(nullptr);
    }

    // Loads the main window and waits for the delayed start-up.
    bool start()
    {
        if (!main->load())
            return false;
        QSignalSpy ready(main.get(), &MainWindow::ready);
        if (!main->isReady() && !ready.wait(5000))
            return false;
        return QTest::qWaitForWindowExposed(surface());
    }

    template <typename T>
    T *find(const QString &name) const
    {
        T *found = main->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit *box(int index) const { return find<QLineEdit>(QStringLiteral("TextBox1(%1)").arg(index)); }
    QCheckBox *check(int index) const { return find<QCheckBox>(QStringLiteral("CheckBox1(%1)").arg(index)); }
    QScrollBar *scroll(const char *name) const { return find<QScrollBar>(QLatin1String(name)); }
    QString caption(const char *name) const { return find<QLabel>(QLatin1String(name))->text(); }
    DesignSurface *surface() const { return main->surface(); }
    ElementPools &pools() const { return surface()->pools(); }
    ScaleMode unit() const { return surface()->unit(); }

    void tool(int index) const
    {
        QTest::mouseClick(find<QToolButton>(QStringLiteral("Picture1(%1)").arg(index)), Qt::LeftButton);
    }
    void link(const QString &name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void press(const QString &name) const { QTest::mousePress(find<QPushButton>(name), Qt::LeftButton); }
    void toggle(int checkBox) const { QTest::mouseClick(check(checkBox), Qt::LeftButton, {}, QPoint(5, 5)); }

    // Replaces a box's text by typing, as a user would, and leaves it.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void typeBox(int index, const QString &text) const { type(box(index), text); }
    void typeFontName(const QString &name) const { type(find<QComboBox>(QStringLiteral("ComboBox1"))->lineEdit(), name); }

    // Points counted from the label's corner in the label's unit, as pixels
    // of the surface window.
    QPoint pixel(QPointF labelPoint) const
    {
        const SurfaceGeometry &g = surface()->surfaceGeometry();
        return (g.labelCornerPixels() + QPointF(g.toPixels(labelPoint.x()), g.toPixels(labelPoint.y()))).toPoint();
    }
    // The pointer is moved there from a pixel away: a move onto the point where
    // it already is would not reach the surface.
    void moveTo(QPointF surfacePoint) const
    {
        QTest::mouseMove(surface(), pixel(surfacePoint) + QPoint(1, 1));
        QTest::mouseMove(surface(), pixel(surfacePoint));
    }
    void clickSurface(QPointF surfacePoint) const { QTest::mouseClick(surface(), Qt::LeftButton, {}, pixel(surfacePoint)); }

    // A place on the bare surface, clear of where the tools put objects.
    static constexpr QPointF kBareMm{140, 95};
    // Places an object with its tool and drops it at once where it was placed.
    ElementRef placeAndDrop(int toolIndex, QPointF dropAt = kBareMm) const
    {
        tool(toolIndex);
        const ElementRef ref = *surface()->shownObject;
        clickSurface(dropAt);
        return ref;
    }
    // Places an object with its tool, lets it follow the pointer to `at` and drops it there.
    ElementRef placeAt(int toolIndex, QPointF at) const
    {
        tool(toolIndex);
        const ElementRef ref = *surface()->shownObject;
        moveTo(at);
        clickSurface(at);
        return ref;
    }
    // The main window active, as it is under a user's hands (keys and shortcuts reach it).
    bool activate() const
    {
        main->activateWindow();
        return QTest::qWaitForWindowActive(main.get());
    }
    // A key with Ctrl (and more) where a user presses it: into the window, not
    // into a box of the panel.
    void shortcut(Qt::Key key, Qt::KeyboardModifiers more = {}) const
    {
        QTest::keyClick(surface(), key, Qt::ControlModifier | more);
    }
    void doubleClickSurface(QPointF surfacePoint) const
    {
        QTest::mouseDClick(surface(), Qt::LeftButton, {}, pixel(surfacePoint));
    }

    ShownObject view(ElementRef ref) const { return ShownObject{surface(), ref}; }
    // Where a user clicks an object: the pixel nearest its top-left corner
    // (from two pixels inside) where no other object lies above it and no
    // handle of a selected object.
    QPoint onObject(ElementRef ref) const
    {
        const QRect box = view(ref).geometry();
        for (int y = box.top() + 2; y <= box.bottom(); y += 2) {
            for (int x = box.left() + 2; x <= box.right(); x += 2) {
                if (surface()->objectAt(QPoint(x, y)) == std::optional(ref) && !surface()->handleAt(QPoint(x, y)))
                    return {x, y};
            }
        }
        qFatal("%s is covered by other objects", qPrintable(elementName(ref)));
    }
    void clickObject(ElementRef ref, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(surface(), Qt::LeftButton, modifiers, onObject(ref));
    }
    // A click on the selected object's frame, beside its handles: the text
    // typed into is left, the object stays selected.
    void clickFrame(ElementRef ref) const { QTest::mouseClick(surface(), Qt::LeftButton, {}, view(ref).pos() + QPoint(-3, 2)); }
    void doubleClickObject(ElementRef ref) const { QTest::mouseDClick(surface(), Qt::LeftButton, {}, onObject(ref)); }
    LabelElement &element(ElementRef ref) const { return pools().element(ref); }

    // The visible elements bottom to top.
    QList<ElementRef> shown() const { return pools().paintingOrder(); }
    // The objects bottom to top, as the surface shows them: the topmost one
    // under each object's middle must be the object itself or one above it.
    QStringList widgetStack() const
    {
        QStringList names;
        for (const ElementRef &ref : shown())
            names << elementName(ref);
        return names;
    }

    // Types the label name and presses "Save".
    void save(const QString &name) const
    {
        type(find<QLineEdit>(QStringLiteral("TextBox2")), name);
        tool(9);
    }
    // "Open": the label list, then a click on the name.
    bool open(const QString &name) const
    {
        tool(10);
        QListWidget *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmOpen") && w->isVisible())
                list = w->findChild<QListWidget *>(QStringLiteral("List1"));
        }
        if (!list)
            return false;
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        return true;
    }

    ProgramFolderFixture folder;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    std::optional<QColor> nextColour;
    QString nextPicture;
};

// A press on the widget at `grip`, moves in a few steps by `delta` pixels
// (an object may move under the pointer meanwhile) and the release.
inline void drag(QWidget *widget, QPoint grip, QPoint delta)
{
    const QPoint start = widget->mapToGlobal(grip);
    QTest::mousePress(widget, Qt::LeftButton, {}, grip);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(widget, widget->mapFromGlobal(start + delta * i / 4));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(start + delta));
}

// The stored label of that name and its object rows.
struct StoredLabel {
    std::optional<LabelRecord> label;
    QList<LabelObjectRecord> objects;
};

// The same on an object, `grip` counted from its top-left corner.
inline void drag(const ShownObject &object, QPoint grip, QPoint delta) { drag(object.surface, object.pos() + grip, delta); }

inline StoredLabel storedLabel(const QString &name)
{
    LabelDatabase db(ProgramFolder::labelDatabase());
    StoredLabel out;
    const Result<std::optional<LabelRecord>> found = db.findLabel(name);
    if (!found.ok() || !found->has_value())
        return out;
    out.label = **found;
    const Result<QList<LabelObjectRecord>> rows = db.objects(out.label->LID);
    if (rows.ok())
        out.objects = *rows;
    return out;
}

inline QStringList labelNames()
{
    LabelDatabase db(ProgramFolder::labelDatabase());
    QStringList names;
    const Result<QList<LabelRecord>> all = db.labels();
    if (all.ok()) {
        for (const LabelRecord &r : *all)
            names << r.lName;
    }
    names.sort();
    return names;
}

} // namespace tavrin::test
