#pragma once

#include "barcode/Rotation.h"
#include "designer/ObjectAlignment.h"
#include "designer/ObjectEditing.h"
#include "designer/PanelLogic.h"

#include <QColor>
#include <QGroupBox>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace tavrin {

class BarcodeOptions;
class ColourSwatch;
class DesignSurface;

// The main window's "OBJECT" frame (the property panel with its FONT,
// Position, Dimensions and Barcode frames) and the objects on the design
// surface: the placing tools, selection, follow mode and drop, the position
// and size scroll bars, stacking, turning and the picture chooser. It
// translates the events of its controls (and the surface's) into the calls of
// ObjectEditing and PanelLogic.
class ObjectPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ObjectPanel(QWidget *parent = nullptr);
    ~ObjectPanel() override;

    // Listens to a newly built design surface.
    void attach(DesignSurface *surface);
    // The unit of the label on the surface: widths are typed in it.
    void setLabelUnit(ScaleMode unit);
    // The resolution labels print at, for the module width the barcode frame shows.
    void setPrintResolution(int dpi);
    // Fills the font and alignment lists; from then on the panel acts on
    // the selected object.
    void start();
    // The panel is being filled from an object: its change handlers are silent.
    bool isFilling() const { return m_filling; }

    // The placing tools and "Delete Object" of the main window. A new object
    // appears at a free place on the visible part of the label, selected,
    // and follows the pointer until a click on the surface drops it.
    void place(ObjectTool tool);
    // The Insert menu: a new object at a free place, dropped there at once.
    void insert(ObjectTool tool);
    // Esc while an object follows the pointer: a new one is taken away again
    // (no undo step is left), one moved with "Drag Object" stays where it is.
    void cancelPlacing();
    // Deletes the selected objects.
    void deleteObject();
    // The selected objects on the system clipboard; cut deletes them too.
    void copySelected() const;
    void cutSelected();
    // The objects on the clipboard join the label and become the selection.
    void paste();
    // Lines the selected objects up (the "Arrange" menu).
    void alignSelected(Alignment alignment);
    // "Rotate CW" / "Rotate CCW" on the selected object.
    void rotateSelected(Turn turn);
    // "Drag Object": follow mode, whatever is selected.
    void startFollowMode();
    // "BringToFront", "SendToBack", "Clear Container".
    void bringToFront();
    void sendToBack();
    void clearContainer();

    void select(ElementRef ref);
    void clearSelection();
    // Reports the selected object's name and bound field, and ends the
    // filling of the panel.
    void describeSelection();
    // Writes one value of the panel into the selected object (not a barcode).
    void applyToSelected(PanelField field);
    // The panel shows the values the selected object holds; nothing changes
    // while nothing is selected (the panel then holds the settings of the
    // next object placed). No object changes.
    void showSelected();
    // Picks a picture file for the selected image or picture box.
    void choosePicture();
    // A column of the external table becomes the selected object's value field.
    void bindSelected(const QString &fieldName);

    // Edits made on the design surface, each carried out here: a text
    // object's new text; an object's new top-left corner (every step of a
    // drag, every nudge), which the position boxes then show; the selected
    // object nudged by scroll steps of the position boxes (never below 0).
    void changeText(ElementRef ref, const QString &text);
    void moveObject(ElementRef ref, const QPointF &topLeft);
    // An object's new box from its handles, in the label's unit.
    void resizeObject(ElementRef ref, const QRectF &box);
    void nudgeSelected(int stepsRight, int stepsDown);

    PanelValues values() const;
    // The barcode boxes show a stored barcode's value and human-readable
    // flag; no object changes (used while a label is opened).
    void showBarcodeSettings(const QString &text, bool humanReadable);

    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;
    using FileChooser = std::function<QString(QWidget *parent)>;
    // The colour dialog: the colour chosen, or nothing when cancelled
    // (replaced by tests).
    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }
    // The file-open dialog: the chosen file, or "" when cancelled.
    void setPictureChooser(FileChooser chooser) { m_choosePictureFile = std::move(chooser); }
    // Where the look of the next shape placed comes from (the shape frame).
    void setShapeSource(std::function<ShapeSettings()> source) { m_shapeSource = std::move(source); }

Q_SIGNALS:
    // The selected object's name ("Text1.3"), or "" when nothing is selected.
    void selectedObjectNamed(const QString &name);
    // The selected object's bound field, or "".
    void boundFieldShown(const QString &field);
    // An edit of the label's objects is complete. Edits of one gesture (a
    // drag of a scroll bar, a place and its drop) carry the same non-empty
    // gesture name.
    void edited(const QString &gesture);
    // The gesture under way is complete (a drop, another selection).
    void editGestureEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reports one edit when the outermost handler that began it returns, so
    // that a handler running inside another (a box that a panel change
    // writes) adds nothing of its own. A quiet scope reports nothing: what
    // runs inside it is no edit of its own (the position boxes following the
    // pointer).
    class EditScope {
    public:
        EditScope(ObjectPanel &panel, QString gesture, bool reports = true);
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;

    private:
        ObjectPanel &m_panel;
        QString m_gesture;
        bool m_reports;
    };
    static QString gestureOn(const QString &what, ElementRef ref);
    QString gestureOn(const QString &what) const;

    DesignSurface *surface() const;
    LabelElement *selectedElement() const;
    PixelScale scale() const;
    bool silenced() const;
    void refreshSelected();
    void showError(const Status &status) const;

    void buildFrame();
    QCheckBox *checkBox(const QString &name, const QString &caption, bool checked, QWidget *parent);
    QWidget *boxesWithScrolls(const QString &firstCaption, QLineEdit *first, QScrollBar *firstBar,
                              const QString &secondCaption, QLineEdit *second, QScrollBar *secondBar, QWidget *parent);
    void connectControls();
    void applyValues(const PanelValues &panel);
    void barcodeSettingsChanged(PanelField field);
    void barcodeOptionsChanged();
    void redrawSelectedBarcode(LabelElement &element, const PanelValues &panel);
    void showBarcodeOf(const LabelElement &element);
    Status narrowToLabel(ElementRef ref, const NewObjectSettings &settings, const PixelScale &scale);
    void putInFreePlace(ElementRef ref);
    void dropFollowingObject(bool correct);
    void fontNameChosen();
    void geometryBoxChanged(Geometry field, QLineEdit *box);
    void scrollBarChanged(int value, QLineEdit *box);
    void pickColour(ColourSwatch *swatch, PanelField field);
    void pointerMoved(const QPointF &point);
    void surfacePressed();
    void objectDoubleClicked(ElementRef ref);
    void placeObject(ElementRef ref, const QPointF &topLeft);
    static void setScroll(QScrollBar *bar, std::optional<int> value);
    void writePanel(const PanelCopy &copy);

    QPointer<DesignSurface> m_surface;
    // The object just placed while it follows the pointer.
    std::optional<ElementRef> m_placing;
    QColor m_lastChosenColour = Qt::black;
    bool m_filling = false;
    int m_editDepth = 0;
    bool m_editReports = false;
    bool m_started = false;
    ColourChooser m_chooseColour;
    FileChooser m_choosePictureFile;
    std::function<ShapeSettings()> m_shapeSource;

    QComboBox *m_fontName;
    QComboBox *m_alignment;
    QLineEdit *m_fontSize;
    QLineEdit *m_height;
    QLineEdit *m_width;
    QLineEdit *m_top;
    QLineEdit *m_left;
    QLineEdit *m_barcodeText;
    QCheckBox *m_humanReadable;
    BarcodeOptions *m_barcodeOptions;
    QCheckBox *m_autoSize;
    QCheckBox *m_border;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QCheckBox *m_correctDrop;
    QCheckBox *m_stretch;
    ColourSwatch *m_backColour;
    ColourSwatch *m_foreColour;
    QScrollBar *m_scTop;
    QScrollBar *m_scLeft;
    QScrollBar *m_scH;
    QScrollBar *m_scW;
    QPushButton *m_bringToFront;
    QPushButton *m_sendToBack;
    QPushButton *m_clearContainer;
    QPushButton *m_dragObject;
    QToolButton *m_rotateClockwise;
    QToolButton *m_rotateCounterClockwise;
};

} // namespace tavrin
