#pragma once

#include "designer/ObjectEditing.h"
#include "designer/PanelLogic.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace tavrin {

class ColourSwatch;
class FrmLayout;
class FrmToolbox;

// The behaviour of the main window's "OBJECT" frame (the property panel with
// its FONT, Position, Dimensions and Barcode frames) and of the objects on the
// design surface: the placing tools, selection, follow mode and drop, the
// position and size scroll bars, stacking and the picture chooser. The main
// window builds the controls; this finds them by name and translates their
// events (and the surface's) into the calls of ObjectEditing and PanelLogic.
class ObjectPanel : public QObject {
    Q_OBJECT
public:
    explicit ObjectPanel(FrmToolbox &toolbox);
    ~ObjectPanel() override;

    // Listens to a newly built design surface.
    void attach(FrmLayout *surface);

    // Tools 0-4 and 8 of the main window.
    void place(ObjectTool tool);
    void deleteObject();
    // "Drag Object": follow mode, whatever is selected.
    void startFollowMode();
    // "BringToFront", "SendToBack", "Clear Container".
    void bringToFront();
    void sendToBack();
    void clearContainer();

    void select(ElementRef ref);
    void clearSelection();
    // Names the selected object and its bound field in the Database frame,
    // and ends the filling of the panel (SuspandActions false).
    void SetObjectInfo();
    // Writes the panel into the selected object (not a barcode).
    void RefreshObjectPanel();
    // Picks a picture file for the selected image or picture box.
    void selectPIC();

    PanelValues values() const;
    // The barcode boxes show a stored barcode's value and human-readable
    // flag; no object changes (used while a label is opened).
    void showBarcodeSettings(const QString &text, bool humanReadable);

    // The colour dialog: the colour chosen, or nothing when cancelled
    // (replaced by tests).
    std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)> chooseColour;
    // The file-open dialog: the chosen file, or "" when cancelled.
    std::function<QString(QWidget *parent)> choosePictureFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmLayout *surface() const;
    LabelElement *selectedElement() const;
    PixelScale scale() const;
    bool silenced() const;
    void refreshSelected();
    void showError(const Status &status) const;

    void connectControls();
    void barcodeSettingsChanged();
    void fontNameChosen();
    void geometryBoxChanged(Geometry field, QLineEdit *box);
    void scrollBarChanged(int value, QLineEdit *box);
    void pickColour(ColourSwatch *swatch);
    void pointerMoved(const QPointF &point);
    void surfacePressed();
    void objectDoubleClicked(ElementRef ref);
    void writePosition();
    static void setScroll(QScrollBar *bar, std::optional<int> value);
    void writePanel(const PanelCopy &copy);

    FrmToolbox &m_toolbox;
    QPointer<FrmLayout> m_surface;
    QColor m_lastChosenColour = Qt::black;

    QComboBox *m_fontName;
    QComboBox *m_alignment;
    QLineEdit *m_fontSize;
    QLineEdit *m_height;
    QLineEdit *m_width;
    QLineEdit *m_top;
    QLineEdit *m_left;
    QLineEdit *m_barcodeText;
    QCheckBox *m_humanReadable;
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
    QLabel *m_selectedName;
    QLabel *m_boundField;
};

} // namespace tavrin
