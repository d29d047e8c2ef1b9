#pragma once

#include "barcode/SymbolChoice.h"
#include "label/BarCode39.h"
#include "barcode/PixelScale.h"
#include "core/Result.h"
#include "label/ElementPools.h"
#include "label/ShapeStyle.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <optional>

namespace tavrin {

// What the object tools do to the element pools of the design surface:
// placing a new object, deleting, following the pointer, dropping, pictures
// and typing into a text object. No widgets: the windows call these.

enum class ObjectTool { Text, MultiLineText, Image, PictureBox, Barcode, Box, Ellipse, Line };

inline const QString kNewTextValue = QStringLiteral("Type your text here");
inline const QString kNewMultiLineValue =
    QStringLiteral("Type your MultiLine text here\r\nType your MultiLine text here");
// What a text object shows when it is left empty.
inline const QString kTextPlaceholder = QStringLiteral("TYPE YOUR TEXT HERE");
// The picture a new image or picture box shows: the file of that name in the
// program folder; the object's stored value names it in the pictures folder.
inline const QString kDefaultPictureName = QStringLiteral("defaultPic.gif");

PoolKind poolOf(ObjectTool tool);
PoolRange rangeOf(ObjectTool tool);

// p: where a new object's top-left corner is placed (Left = Top = p).
double placementOffset(ScaleMode unit);
// d: how far right of and below the pointer a following object stays.
double followDistance(ScaleMode unit);
// The grid a new object's free place is looked for on: 1 mm or 0.05 inch.
double placingStep(ScaleMode unit);

// What a new shape looks like: its line width and direction, whether it is
// filled, and its colours (stored values). The tool chooses the form.
struct ShapeSettings {
    ShapeStyle style;
    quint32 lineColour = 0;          // black
    quint32 fillColour = kColourWhite;
};

// What the panel gives a new object.
struct NewObjectSettings {
    QString programFolder;      // where kDefaultPictureName lies
    bool autoSize = true;       // "Autosize", for a picture box
    QString barcodeText;        // "Value"
    Code39TextLine line;        // font and colour of a barcode's text line
    bool humanReadable = true;  // "HumanReadable"
    // The barcode's type and options; by default Code 39 as Tavrin always drew it.
    SymbolChoice choice = SymbolChoice::storedBeforeTypes();
    ShapeSettings shape;
};

// A shape's look written into its element: form, direction, width and fill
// (oShape) and the colours (oForeC the line, oBackC the fill).
void giveShapeLook(LabelObjectRecord &record, const ShapeSettings &settings);
// The look of a shape element; the defaults when its oShape cannot be read.
ShapeSettings shapeLookOf(const LabelObjectRecord &record);

// Takes the first hidden element of the tool's range, gives an element that
// was never sized its kind's initial size and look, sizes a barcode to the
// template's height and a width of 1, puts it at (p, p) and shows it. Every
// other value is what the element held before. A full range is an error and
// changes nothing.
Result<ElementRef> takeNewElement(ElementPools &pools, ObjectTool tool, ScaleMode unit);

// Fills a new element as its tool does and gives it the next front stacking
// key: the texts' placeholders and the multi-line size (50 x 20 mm, converted
// in inches), a shape's look and size (a box or ellipse 30 x 20 mm, a line
// across or down 30 mm long in a box 2 mm wide), the default picture, a picture box's autosize, a barcode's value,
// type and bars. A default picture that cannot be read is an error that leaves the
// element placed without picture and without key.
Status fillNewObject(ElementPools &pools, ElementRef ref, ObjectTool tool, const NewObjectSettings &settings,
                     const PixelScale &scale);

// "Delete Object": clears a barcode's bars and a text, then hides the element.
// Nothing else of the element is reset.
void deleteObject(LabelElement &element);

// Follow mode: the object's corner d right of and below the pointer.
void followPointer(LabelObjectRecord &record, QPointF pointer, ScaleMode unit);
// The drop: with `correct` the corner goes back by d to where the pointer was;
// a text that begins with "Type your" becomes empty.
void dropObject(LabelElement &element, bool correct, ScaleMode unit);

// A picture for an image or picture box, with the stored value that names it.
// A null picture keeps the old one (the value still changes). An image that
// is not stretched and a picture box with autosize take the picture's size.
void givePicture(LabelElement &element, const QImage &picture, const QString &storedValue, const PixelScale &scale);
// An image that is not stretched or a picture box with autosize: its size
// becomes that of its picture. Others are left alone.
void fitToPicture(LabelElement &element, const PixelScale &scale);

// Copies a chosen picture file into the pictures folder under its own file
// name, replacing a file of that name, and gives that name. A name that is not
// a plain file name (separators, "..") is refused; a file already in the
// folder is not copied onto itself.
Result<QString> copyPictureInto(const QString &sourcePath, const QString &picturesDir);

// A text left empty or blank shows the placeholder.
QString textAfterLeaving(const QString &text);

} // namespace tavrin
