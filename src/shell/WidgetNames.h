/*
 * Holds the objectName of each control, menu, menu entry, timer and tray menu entry of the main
 * window as a shared string constant, grouped by the frame or menu that holds it. Most names are
 * fixed strings. Controls that belong to an array of like controls use the "Stem(index)" form
 * built by indexed, and placing tools use the "insert…Entry" form. Each stem and index pair shown
 * here names one control only, so a new control added to an array must take an index that is still
 * free.
 */
#pragma once

#include <QString>

// The objectNames of the main window's controls, menu entries and timers, in
// one place. Tests and accessibility tools find controls by these names; the
// program itself holds typed pointers and never looks a control up by name.
// The names are stored forms and never change.
namespace tavrin::WidgetName {

// indexed("Label2", 4) gives "Label2(4)". The stem is read as Latin-1 and the index is written in
// decimal with no padding, so index 10 gives "Picture1(10)".
inline QString indexed(const char *array, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index); }

// Being inline const, each name is one object shared by every file that includes this header. A
// lookup by name is case-sensitive and must match the string exactly.
inline const QString mainWindow = QStringLiteral("frmToolbox");
// The stored string, not the identifier, is what a control carries. Here and elsewhere the two
// differ, so a lookup must go through the constant.
inline const QString pointerReadout = QStringLiteral("mousePozicija");
// The "Label2" array uses indices 0 to 6 across several frames: 0 bringToFront, 1 sendToBack, 2
// orientation, 3 clearContainer, 4 this one, 5 publish, 6 saveToRuntime.
inline const QString versionInfo = indexed("Label2", 4);
inline const QString panelColumn = QStringLiteral("panelColumn");
inline const QString surfaceArea = QStringLiteral("surfaceArea");
// From here on, the menu bar, menus and entries carry their identifier as their name, so
// "undoEntry" and WidgetName::undoEntry are the same string.
inline const QString menuBar = QStringLiteral("menuBar");
inline const QString fileMenu = QStringLiteral("fileMenu");
inline const QString databaseMenu = QStringLiteral("databaseMenu");
inline const QString printersMenu = QStringLiteral("printersMenu");
inline const QString saveEntry = QStringLiteral("saveEntry");
inline const QString openEntry = QStringLiteral("openEntry");
inline const QString printEntry = QStringLiteral("printEntry");
inline const QString printPreviewEntry = QStringLiteral("printPreviewEntry");
inline const QString editMenu = QStringLiteral("editMenu");
inline const QString undoEntry = QStringLiteral("undoEntry");
inline const QString redoEntry = QStringLiteral("redoEntry");
inline const QString cutEntry = QStringLiteral("cutEntry");
inline const QString copyEntry = QStringLiteral("copyEntry");
inline const QString pasteEntry = QStringLiteral("pasteEntry");
inline const QString selectAllEntry = QStringLiteral("selectAllEntry");
inline const QString arrangeMenu = QStringLiteral("arrangeMenu");
inline const QString alignLeftEntry = QStringLiteral("alignLeftEntry");
inline const QString alignCentreEntry = QStringLiteral("alignCentreEntry");
inline const QString alignRightEntry = QStringLiteral("alignRightEntry");
inline const QString alignTopEntry = QStringLiteral("alignTopEntry");
inline const QString alignMiddleEntry = QStringLiteral("alignMiddleEntry");
inline const QString alignBottomEntry = QStringLiteral("alignBottomEntry");
inline const QString centreOnLabelEntry = QStringLiteral("centreOnLabelEntry");
inline const QString viewMenu = QStringLiteral("viewMenu");
inline const QString zoomInEntry = QStringLiteral("zoomInEntry");
inline const QString zoomOutEntry = QStringLiteral("zoomOutEntry");
inline const QString realSizeEntry = QStringLiteral("realSizeEntry");
inline const QString fitEntry = QStringLiteral("fitEntry");
inline const QString newEntry = QStringLiteral("newEntry");
inline const QString saveAsEntry = QStringLiteral("saveAsEntry");
inline const QString deleteLabelEntry = QStringLiteral("deleteLabelEntry");
inline const QString quitEntry = QStringLiteral("quitEntry");
inline const QString deleteObjectEntry = QStringLiteral("deleteObjectEntry");
inline const QString clearContainerEntry = QStringLiteral("clearContainerEntry");
inline const QString insertMenu = QStringLiteral("insertMenu");
inline const QString cancelPlacingEntry = QStringLiteral("cancelPlacingEntry");
inline const QString bringToFrontEntry = QStringLiteral("bringToFrontEntry");
inline const QString sendToBackEntry = QStringLiteral("sendToBackEntry");
inline const QString rotateClockwiseEntry = QStringLiteral("rotateClockwiseEntry");
inline const QString rotateCounterClockwiseEntry = QStringLiteral("rotateCounterClockwiseEntry");
inline const QString dragObjectEntry = QStringLiteral("dragObjectEntry");
inline const QString switchUnitEntry = QStringLiteral("switchUnitEntry");
inline const QString publishEntry = QStringLiteral("publishEntry");
inline const QString helpMenu = QStringLiteral("helpMenu");
inline const QString aboutEntry = QStringLiteral("aboutEntry");
// The status bar and its two fields also carry plain names equal to their identifiers.
inline const QString statusBar = QStringLiteral("statusBar");
inline const QString zoomStatus = QStringLiteral("zoomStatus");
inline const QString printStatus = QStringLiteral("printStatus");
// "insertTextEntry", "insertBarcodeEntry", ...: one per placing tool.
inline QString insertEntry(const char *kind) { return QStringLiteral("insert%1Entry").arg(QLatin1String(kind)); }

// Timers.
inline const QString startupDelay = QStringLiteral("startupDelay");
// The stored name "getField4LabelName" differs from the identifier, so only the constant finds
// this timer.
inline const QString labelNameBrowserDelay = QStringLiteral("getField4LabelName");
// "ClosingDelay" starts with a capital letter, unlike "startupDelay", and a lookup with the other
// case finds nothing.
inline const QString closingDelay = QStringLiteral("ClosingDelay");

// Tool buttons.
inline const QString textTool = indexed("Picture1", 0);
// The tool buttons take "Picture1" indices 0 to 12 in order, with no gap. The four tools from
// printPreviewTool on are single controls with plain names outside the array.
inline const QString multiLineTextTool = indexed("Picture1", 1);
inline const QString imageTool = indexed("Picture1", 2);
inline const QString pictureBoxTool = indexed("Picture1", 3);
inline const QString barcodeTool = indexed("Picture1", 4);
inline const QString rotateClockwiseTool = indexed("Picture1", 5);
inline const QString rotateCounterClockwiseTool = indexed("Picture1", 6);
inline const QString printTool = indexed("Picture1", 7);
inline const QString deleteObjectTool = indexed("Picture1", 8);
inline const QString saveTool = indexed("Picture1", 9);
inline const QString openTool = indexed("Picture1", 10);
inline const QString deleteLabelTool = indexed("Picture1", 11);
inline const QString printerCommandTool = indexed("Picture1", 12);
inline const QString printPreviewTool = QStringLiteral("printPreviewTool");
inline const QString boxTool = QStringLiteral("boxTool");
inline const QString ellipseTool = QStringLiteral("ellipseTool");
inline const QString lineTool = QStringLiteral("lineTool");

// The "LABEL" frame.
inline const QString labelFrame = indexed("Frame1", 0);
// The "TextBox1" array spreads over frames: 0 and 1 for the label size, 2 for fontSize, 3 and 4
// for the object height and width, 5 and 6 for top and left.
inline const QString labelWidth = indexed("TextBox1", 0);
inline const QString labelHeight = indexed("TextBox1", 1);
// "btnAction" 0 is dragObject in the position frame, and 1 and 2 are here.
inline const QString unitButton = indexed("btnAction", 1);
inline const QString newLabelButton = indexed("btnAction", 2);

// The "File" frame.
inline const QString fileFrame = QStringLiteral("FileFrame");
// "TextBox2" is a single control with no index, so "TextBox2" and any "TextBox1(n)" are unrelated
// names.
inline const QString labelName = QStringLiteral("TextBox2");

// The "OBJECT" frame.
inline const QString objectFrame = QStringLiteral("ObjectFrame");
inline const QString fontFrame = QStringLiteral("FontFrame");
// "ComboBox1", "ComboBox2" (runtimeCycle) and "ComboBox3" (alignment) are separate single controls
// in different frames.
inline const QString fontName = QStringLiteral("ComboBox1");
inline const QString fontSize = indexed("TextBox1", 2);
// The "CheckBox1" array uses indices 0 (autoSize), 2 (border), 3, 4, 5 (correctDrop) and 6
// (pictureStretch).
inline const QString bold = indexed("CheckBox1", 3);
inline const QString italic = indexed("CheckBox1", 4);
inline const QString alignment = QStringLiteral("ComboBox3");
// foreColour is "ColorPick" index 2 and backColour is index 0. Swapping the two constants would
// point tools at the other colour.
inline const QString foreColour = indexed("ColorPick", 2);
inline const QString backColour = indexed("ColorPick", 0);
inline const QString border = indexed("CheckBox1", 2);
inline const QString bringToFront = indexed("Label2", 0);
inline const QString sendToBack = indexed("Label2", 1);
inline const QString positionFrame = QStringLiteral("PositionFrame");
inline const QString dragObject = indexed("btnAction", 0);
inline const QString correctDrop = indexed("CheckBox1", 5);
inline const QString objectTop = indexed("TextBox1", 5);
inline const QString objectLeft = indexed("TextBox1", 6);
inline const QString topScroll = QStringLiteral("scTop");
inline const QString leftScroll = QStringLiteral("scLeft");
inline const QString dimensionsFrame = QStringLiteral("DimensionsFrame");
inline const QString pictureStretch = indexed("CheckBox1", 6);
inline const QString autoSize = indexed("CheckBox1", 0);
inline const QString clearContainer = indexed("Label2", 3);
inline const QString objectHeight = indexed("TextBox1", 3);
inline const QString objectWidth = indexed("TextBox1", 4);
inline const QString heightScroll = QStringLiteral("scH");
inline const QString widthScroll = QStringLiteral("scW");
inline const QString barcodeFrame = QStringLiteral("BarcodeFrame");
// The barcode frame's controls all carry plain names. None of them belongs to an array.
inline const QString barcodeValue = QStringLiteral("bcText");
inline const QString humanReadable = QStringLiteral("hrBC");
inline const QString barcodeType = QStringLiteral("barcodeType");
inline const QString checkCharacter = QStringLiteral("barcodeCheck");
inline const QString errorCorrection = QStringLiteral("qrLevel");
inline const QString xDimension = QStringLiteral("xDimension");
inline const QString mayBeEmpty = QStringLiteral("barcodeMayBeEmpty");
inline const QString printedXDimension = QStringLiteral("printedXDimension");
inline const QString barcodeProblem = QStringLiteral("barcodeError");

// The "Database" frame.
inline const QString databaseFrame = QStringLiteral("DatabaseFrame");
// "Label3" to "Label6" and "Command1" to "Command3" are single controls. Each is distinct from the
// "Label2(n)" array names.
inline const QString connectionCaption = QStringLiteral("Label4");
inline const QString chooseConnection = QStringLiteral("Command2");
inline const QString selectedObject = QStringLiteral("Label5");
inline const QString valueField = QStringLiteral("Label3");
inline const QString chooseValueField = QStringLiteral("Command3");
inline const QString flagField = QStringLiteral("Label6");
inline const QString chooseFlagField = QStringLiteral("Command1");
// The execute and completed flag values are "TextBox3" indices 0 and 1.
inline const QString flagExecute = indexed("TextBox3", 0);
inline const QString flagCompleted = indexed("TextBox3", 1);
inline const QString runtimeCycle = QStringLiteral("ComboBox2");
inline const QString saveToRuntime = indexed("Label2", 6);
inline const QString runtimeMarker = QStringLiteral("Shape1");
inline const QString publish = indexed("Label2", 5);

// The "Printer" frame.
inline const QString printerFrame = QStringLiteral("PrinterFrame");
// "Printeri" and "kopije" are the stored forms and are used as they stand.
inline const QString printerList = QStringLiteral("Printeri");
inline const QString copies = QStringLiteral("kopije");
inline const QString orientation = indexed("Label2", 2);
inline const QString printAsIs = QStringLiteral("CheckBox2");
inline const QString printerCommand = QStringLiteral("sendAfterJob");
// The rows of a CSV file a print takes (shown for a label bound to one).
inline const QString rowRange = QStringLiteral("rowRange");
// firstRow and lastRow carry plain names equal to their identifiers, as rowRange does.
inline const QString firstRow = QStringLiteral("firstRow");
inline const QString lastRow = QStringLiteral("lastRow");

// The tray menu.
inline const QString trayMenu = QStringLiteral("mnuSys");
// The tray menu and its entries share the "mnu" prefix. "mnuSys" is the name that names the tray
// menu in a widget census line.
inline const QString closeEntry = QStringLiteral("mnuClose");
inline const QString mergeEntry = QStringLiteral("mnuMergePubLabel");
inline const QString replaceEntry = QStringLiteral("mnuReplaceWithNewPublish");
inline const QString removeRuntimeEntry = QStringLiteral("mnuRRT");
inline const QString printerSetsEntry = QStringLiteral("mnuChangePrinter");
inline const QString cancelEntry = QStringLiteral("mnuCancel");

} // namespace tavrin::WidgetName
