/*
 * Drives the main window end to end to check that opening a stored label restores its settings and
 * elements in edit mode, and that print mode and the print tool write PDF documents into the
 * output folder. Before every test, init builds a fresh program folder fixture, installs a
 * scripted prompter and loads a MainWindow; cleanup removes them in reverse order. Tests store
 * labels with test::storeLabel, open them with openLabel, then inspect widgets found by object
 * name, the surface's element pools, the settings store and the PDFs written, some rasterised and
 * decoded when external tools are present. The prompter records messages instead of showing
 * dialogs, so most tests end by checking that none was raised.
 */
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterCommand.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/OpenLabelList.h"
#include "shell/LabelFrame.h"
#include "core/ProgramFolder.h"

#include <QAction>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QSqlQuery>
#include <QtTest>

using namespace tavrin;

namespace {

// Saves a solid picture into the pictures folder with a black block over the left half of the top
// quarter, so a turn can be read from where the block ends up; for 40 x 20 the block spans x 0-19,
// y 0-4. A failing QVERIFY here returns only from this helper, not from the calling test.
void writePicture(const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height() / 4, Qt::black); // an asymmetric mark shows turns
    p.end();
    QVERIFY(image.save(QDir(ProgramFolder::picturesDir()).filePath(name)));
}

// Returns the PDF file names in the output folder sorted by name, so tests can count the documents
// written and take value(0) as the first.
QStringList outputPdfs()
{
    return QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Bottom-most first: the round-trip test expects the image element at the head of this list.
QList<ElementRef> visibleElements(const ElementPools &pools) { return pools.paintingOrder(); }

// The bytes of a string literal, embedded NULs included.
template <size_t N>
QByteArray bytes(const char (&literal)[N])
{
    // N counts the NUL the compiler appends, so N - 1 keeps every written byte, including embedded
    // \0 bytes that a plain const char* constructor would stop at.
    return QByteArray(literal, qsizetype(N - 1));
}

} // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after each one; a slot
// ending in _data supplies the rows for the slot of the same name.
class OpenPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Installed before the window is built, so messages raised while loading are recorded too;
        // clear drops any left from the previous test.
        Prompter::install(&m_prompter);
        m_prompter.clear();
        // The folder fixture must exist before prepareProgramFolder and the window, which work
        // inside it.
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        prepareProgramFolder();
        m_window = std::make_unique<MainWindow>(false, CommandLine());
        QVERIFY(m_window->load());
        // QTRY_VERIFY keeps processing events until the window reports ready, failing after its
        // default five seconds.
        QTRY_VERIFY(m_window->isReady());
    }
    void cleanup()
    {
        // Window first, then folder, then the prompter, so nothing still running refers to a
        // folder or prompter that is gone.
        m_window.reset();
        m_folder.reset();
        Prompter::install(nullptr);
    }

    void openRoundTripInEditMode()
    {
        writePicture(QStringLiteral("logo.png"), QSize(40, 20), Qt::red);
        LabelRecord r = test::labelRecord(QStringLiteral("Round trip"), ScaleMode::Inches, 4, 3);
        r.printerOrientation = QStringLiteral("Landscape");
        r.printerCopies = 2;
        r.prnAsIs = true;
        QList<LabelObjectRecord> rows;
        rows << test::objectRow("Text1", 3, 5, "single", 0.2, 0.2, 1.5, 0.3);
        // The third argument is the stored stacking key; the six rows carry -1, 2, 5, 8, 9 and 20,
        // which opening renumbers 0 to 5 in that order, so this text gets 0 and the image 5.
        LabelObjectRecord multi = test::objectRow("Text1", 150, -1, "line one\r\nline two", 0.2, 0.6, 1.5, 0.6);
        rows << multi;
        LabelObjectRecord picture = test::objectRow("Picture1", 7, 2, "logo.png", 2.0, 0.2, 0.5, 0.3);
        // A stored rotation count of three quarter turns, checked against the rendered picture
        // below.
        picture.oRotation = 3;
        rows << picture;
        LabelObjectRecord bar1 = test::objectRow("BarCode", 0, 8, "ABC123", 0.2, 1.4, 2.0, 0.8);
        bar1.oRotation = 1;
        bar1.oHumanRead = 1;
        rows << bar1;
        LabelObjectRecord bar3 = test::objectRow("BarCode", 1, 9, "XYZ", 2.6, 1.0, 1.0, 0.5);
        bar3.oRotation = 3;
        rows << bar3;
        rows << test::objectRow("Image1", 4, 20, "Nothing", 0.1, 0.1, 1, 1);
        QVERIFY(test::storeLabel(r, rows) > 0);

        m_window->openLabel(QStringLiteral("Round trip"), OpenMode::Edit);
        MainWindow &w = *m_window;
        // Label settings reach the main window; the LABEL frame and the unit setting stay.
        QCOMPARE(w.labelFrame().unit(), ScaleMode::Inches);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("btnAction(1)"))->text(), QStringLiteral("Inch"));
        // Opening a label changes the unit of the frame and its button, but the LABEL group title
        // and the saved ScaleMode setting stay as they were.
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("Frame1(0)"))->title(), QStringLiteral("LABEL [Metric]"));
        QCOMPARE(SettingsStore().setting(Setting::ScaleMode), QString());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->text().toDouble(), 4.0);
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("TextBox1(1)"))->text().toDouble(), 3.0);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Label2(2)"))->text(), QStringLiteral("Landscape"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("kopije"))->text(), QStringLiteral("2"));
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->isChecked());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text(), QStringLiteral("Round trip"));

        const ElementPools &pools = w.surface()->pools();
        QCOMPARE(w.surface()->unit(), ScaleMode::Inches);
        // Stacking keys are rebuilt 0, 1, 2, ... in stored order; the image lies underneath.
        QList<QString> order;
        for (const ElementRef &ref : visibleElements(pools))
            order << QStringLiteral("%1(%2)=%3").arg(Pools::name(ref.kind)).arg(ref.index).arg(pools.element(ref).record.zOrder);
        QCOMPARE(order.size(), 6);
        // The image, renumbered 5 by the order above, is still painted first.
        QCOMPARE(order.first(), QStringLiteral("Image1(0)=5"));
        // Single-line and multi-line texts by their stored index.
        QVERIFY(pools.pool(PoolKind::Text).at(0).visible);
        QCOMPARE(pools.pool(PoolKind::Text).at(0).text, QStringLiteral("single"));
        // The multi-line text stored with index 150 is found at slot 100 of the text pool, while
        // the single-line one stored with index 3 is at slot 0.
        QVERIFY(pools.pool(PoolKind::Text).at(100).visible);
        QCOMPARE(pools.pool(PoolKind::Text).at(100).text, QStringLiteral("line one\r\nline two"));
        QCOMPARE(pools.element({PoolKind::Text, 100}).record.zOrder, 0.0);
        // The picture box turned three times ends in a single element with its count.
        int pictures = 0;
        // Pools keep hidden slots, so only visible entries are counted.
        for (int i = 0; i < pools.pool(PoolKind::Picture).size(); ++i) {
            const LabelElement &e = pools.pool(PoolKind::Picture).at(i);
            if (!e.visible)
                continue;
            ++pictures;
            QCOMPARE(e.record.oRotation, 3);
            QCOMPARE(e.record.oValue, QStringLiteral("logo.png"));
            // What the 48 x 29 pixel box showed (white, the picture at its
            // corner) turned three times clockwise: once counter-clockwise.
            QCOMPARE(e.picture.size(), QSize(29, 48));
            // A counter-clockwise turn sends (x, y) of the 48 x 29 box to (y, 47 - x): the black
            // block x 0-19, y 0-4 lands at x 0-4, y 28-47, so (1, 46) is black; the red picture
            // lands at x 0-19, y 8-47, so (10, 17) is red; y 0 lies above it and stays white.
            QCOMPARE(QColor(e.picture.pixel(1, 46)), QColor(Qt::black)); // the mark of the top-left corner
            QCOMPARE(QColor(e.picture.pixel(10, 17)), QColor(Qt::red));
            QCOMPARE(QColor(e.picture.pixel(1, 0)), QColor(Qt::white));
        }
        QCOMPARE(pictures, 1);
        // Both barcodes are drawn and keep their counts; each occupies one element.
        int barcodes = 0;
        for (int i = 0; i < pools.pool(PoolKind::BarCode).size(); ++i) {
            const LabelElement &e = pools.pool(PoolKind::BarCode).at(i);
            if (!e.visible)
                continue;
            ++barcodes;
            QVERIFY(!e.picture.isNull());
            QVERIFY(e.record.oRotation == 1 || e.record.oRotation == 3);
            // Turned bars run horizontally: the picture is taller than wide... or at least turned.
            QVERIFY(e.picture.height() > e.picture.width());
        }
        QCOMPARE(barcodes, 2);
        QVERIFY(w.surface()->shownObject.has_value());
        QVERIFY(m_prompter.messages().isEmpty());
    }

    void unknownLabelInEditModeShowsAnEmptySurface()
    {
        // Copies are set by hand first; opening an unknown name must leave that field at 4 and
        // change only the name box.
        m_window->findChild<QLineEdit *>(QStringLiteral("kopije"))->setText(QStringLiteral("4"));
        m_window->openLabel(QStringLiteral("Nobody's label"), OpenMode::Edit);
        QVERIFY(m_window->surface()->pools().paintingOrder().isEmpty());
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("kopije"))->text(), QStringLiteral("4"));
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text(), QStringLiteral("Nobody's label"));
    }

    void brokenPicturesOpenWithoutPicture_data()
    {
        // Each row's bytes are written under the given name in the pictures folder; an empty array
        // writes nothing, so the "missing" and "path outside" rows name files the test never
        // creates.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QByteArray() << "missing.png";
        QTest::newRow("not an image") << QByteArray("hello, not a picture") << "text.png";
        QTest::newRow("truncated gif") << bytes("GIF89a\x10\x00\x10\x00\x80\x00") << "cut.gif";
        QTest::newRow("truncated png") << bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10") << "cut.png";
        QTest::newRow("corrupt jpeg") << bytes("\xff\xd8\xff\xe0\0\x10JFIF\0garbage garbage") << "bad.jpg";
        QTest::newRow("huge declared gif") << bytes("GIF89a\xff\xff\xff\xff\x80\x00\x00") << "huge.gif";
        QTest::newRow("path outside") << QByteArray() << "../../System/settings.ini";
    }
    void brokenPicturesOpenWithoutPicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        if (!bytes.isEmpty())
            m_folder->write(QStringLiteral("Labels/Pictures/") + name, bytes);
        // One name feeds both an Image1 and a Picture1 row, so both picture-loading paths see the
        // same bytes; both elements must still open, with a null picture and no message.
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Pics"), ScaleMode::Millimetres, 50, 30),
                           {test::objectRow("Image1", 0, 0, name, 5, 5, 10, 10), test::objectRow("Picture1", 0, 1, name, 20, 5, 10, 10)}) > 0);
        m_window->openLabel(QStringLiteral("Pics"), OpenMode::Edit);
        const ElementPools &pools = m_window->surface()->pools();
        QCOMPARE(pools.paintingOrder().size(), 2);
        for (const ElementRef &ref : pools.paintingOrder())
            QVERIFY(pools.element(ref).picture.isNull());
        QVERIFY(m_prompter.messages().isEmpty());
    }

    void nonsenseRowsOpenWithBadFieldsSkipped()
    {
        LabelRecord r = test::labelRecord(QStringLiteral("Nonsense"), ScaleMode::Millimetres, 50, 30);
        QVERIFY(test::storeLabel(r, {test::objectRow("Text1", 0, 0, "ok", 5, 5, 20, 5)}) > 0);
        {
            // Raw SQL writes values that storeLabel would not produce: a negative width, an
            // unknown unit, text in the copies column, and rows with out-of-range geometry, a
            // negative index, missing fields or an unknown object name.
            LabelDatabase db(ProgramFolder::labelDatabase());
            QVERIFY(db.open().ok());
            QSqlQuery q(db.connection());
            QVERIFY(q.exec(QStringLiteral("UPDATE Labels SET lWidth=-40, frmScaleMode=99, printerCopies='many'")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LabelDetails (LID, zOrder, oName, oIndex, oLeft, oTop, oWidth, oHeight, oRotation, oTextSize, oValue) "
                                          "SELECT LID, 1, 'BarCode', 32767, 5, 5, -10, 1e300, 7, 1e9, 'A1' FROM Labels")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LabelDetails (LID, zOrder, oName, oIndex, oTextSize) SELECT LID, 2, 'Text1', -5, 99999 FROM Labels")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LabelDetails (LID, zOrder, oName, oIndex) SELECT LID, 3, 'Gadget', 1 FROM Labels")));
        }
        // Read before opening so the rejected negative width can be compared with what the field
        // already held.
        const QString widthBefore = m_window->findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->text();
        m_window->openLabel(QStringLiteral("Nonsense"), OpenMode::Edit);
        // A negative width is not applied; the unknown unit means millimetres.
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->text(), widthBefore);
        QCOMPARE(m_window->labelFrame().unit(), ScaleMode::Millimetres);
        const ElementPools &pools = m_window->surface()->pools();
        QVERIFY(pools.pool(PoolKind::Text).at(0).visible);
        QVERIFY(pools.pool(PoolKind::Text).at(1).visible);
        // The second text row, stored with index -5 and text size 99999, still opens visible at
        // slot 1 with its size replaced by 8.25.
        QCOMPARE(pools.pool(PoolKind::Text).at(1).record.oTextSize, 8.25);
    }

    void printModeWritesOnePagePerDocument()
    {
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Twice"), ScaleMode::Millimetres, 60, 30),
                           {test::objectRow("Text1", 0, 0, "hello", 5, 5, 40, 8)}) > 0);
        // The document is complete when openLabel returns: no capture to wait for.
        m_window->openLabel(QStringLiteral("Twice"), OpenMode::Print);
        // Each Print open writes its own file, so two opens leave two PDFs of one page each.
        QCOMPARE(outputPdfs().size(), 1);
        m_window->openLabel(QStringLiteral("Twice"), OpenMode::Print);
        QVERIFY(m_prompter.messages().isEmpty());
        const QStringList pdfs = outputPdfs();
        QCOMPARE(pdfs.size(), 2);
        for (const QString &pdf : pdfs)
            QCOMPARE(test::pdfPageSizesMm(QDir(ProgramFolder::outputDir()).filePath(pdf)).size(), 1);
        // Interactive use: no closing delay after a print.
        QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("ClosingDelay"))->isActive());
        // Print mode on an interactive window neither starts the closing timer nor hides the
        // surface.
        QVERIFY(!m_window->surface()->isHidden()); // the label being edited stays shown
    }

    void printAsIsShowsTheMarginAndRulers()
    {
        LabelRecord r = test::labelRecord(QStringLiteral("As is"), ScaleMode::Millimetres, 60, 30);
        r.prnAsIs = true;
        LabelObjectRecord box = test::objectRow("Picture1", 0, 0, "Nothing", 5, 5, 10, 5);
        // A back colour of 0 makes the box black, so it shows up in the rasterised page.
        box.oBackC = 0; // black, at the label's corner
        QVERIFY(test::storeLabel(r, {box}) > 0);
        m_window->openLabel(QStringLiteral("As is"), OpenMode::Print);
        const QString pdf = QDir(ProgramFolder::outputDir()).filePath(outputPdfs().value(0));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // A 60 x 30 mm label printed as is yields a 65 x 35 mm page: 5 mm more in each direction,
        // within 0.3 mm.
        QVERIFY(qAbs(sizes[0].width() - 65) < 0.3 && qAbs(sizes[0].height() - 35) < 0.3);
        const QImage page = test::rasterisePdf(pdf, 300).value(0).convertToFormat(QImage::Format_Grayscale8);
        // Ruler ticks run along the top edge; the box stays 5 mm in.
        int ticks = 0;
        for (int x = 0; x < page.width(); ++x)
            ticks += page.pixelColor(x, 1).value() < 128 ? 1 : 0;
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
        // 5.5 / 25.4 * 300 = 64.96, truncated to 64, so the pixel checked is (84, 74).
        const int in = int(5.5 / 25.4 * 300);
        QVERIFY(page.pixelColor(in + 20, in + 10).value() < 128);
    }

    void printToolPrintsWhatTheSurfaceShows()
    {
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Shown"), ScaleMode::Millimetres, 70, 30),
                           {test::objectRow("BarCode", 0, 0, "SHOWN-1", 8, 8, 50, 20)}) > 0);
        m_window->openLabel(QStringLiteral("Shown"), OpenMode::Edit);
        // This tool button prints what the surface currently shows, without reopening the label.
        m_window->findChild<QToolButton *>(QStringLiteral("Picture1(7)"))->click();
        // One synchronous sequence: the document exists when the click returns.
        QCOMPARE(outputPdfs().size(), 1);
        const QString pdf = QDir(ProgramFolder::outputDir()).filePath(outputPdfs().value(0));
        QCOMPARE(test::pdfPageSizesMm(pdf).size(), 1);
        // Decoding needs the external zbarimg tool; without it only the page count is checked.
        if (test::hasTool(QStringLiteral("zbarimg")))
            QCOMPARE(test::decodeBarcodes(test::rasterisePdf(pdf, 300).value(0)), QStringList{QStringLiteral("SHOWN-1")});
        QVERIFY(!m_window->findChild<QTimer *>(QStringLiteral("ClosingDelay"))->isActive());
        QVERIFY(m_prompter.messages().isEmpty());
    }

    void copiesRepeatTheLabel()
    {
        LabelRecord r = test::labelRecord(QStringLiteral("Three"), ScaleMode::Millimetres, 60, 30);
        r.printerCopies = 3;
        QVERIFY(test::storeLabel(r, {test::objectRow("Text1", 0, 0, "x", 5, 5, 20, 8)}) > 0);
        m_window->openLabel(QStringLiteral("Three"), OpenMode::Print);
        // Three stored copies become three pages in one PDF, not three files.
        QCOMPARE(test::pdfPageSizesMm(QDir(ProgramFolder::outputDir()).filePath(outputPdfs().value(0))).size(), 3);
    }

    void printedBarcodesDecode_data()
    {
        // Each resolution rasterises the same printed page, so the bars must decode at every
        // printer density listed.
        QTest::addColumn<int>("dpi");
        QTest::newRow("203 dpi") << 203;
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
    }
    void printedBarcodesDecode()
    {
        QFETCH(int, dpi);
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbarimg (zbar-tools) is not installed");
        // 20 mm high: two screen pixels per narrow module (n = 2).
        LabelObjectRecord upright = test::objectRow("BarCode", 0, 0, "TAVRIN-42", 10, 8, 60, 20);
        upright.oHumanRead = 1;
        // A turned barcode stores its turned size: 10 mm wide is the bars' height.
        LabelObjectRecord turned = test::objectRow("BarCode", 1, 1, "ROT1", 110, 8, 10, 30);
        turned.oRotation = 1;
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Bars"), ScaleMode::Millimetres, 130, 60), {upright, turned}) > 0);
        m_window->openLabel(QStringLiteral("Bars"), OpenMode::Print);
        const QList<QImage> pages = test::rasterisePdf(QDir(ProgramFolder::outputDir()).filePath(outputPdfs().value(0)), dpi);
        QCOMPARE(pages.size(), 1);
        QStringList decoded = test::decodeBarcodes(pages[0]);
        // Decoded symbols come in the order the tool finds them on the page, so both lists are
        // compared sorted.
        decoded.sort();
        QCOMPARE(decoded, (QStringList{"ROT1", "TAVRIN-42"}));
    }

    void labelThatCannotBeLaidOutPrintsNothing()
    {
        // A symbol far wider than any surface or page could hold.
        LabelObjectRecord huge = test::objectRow("BarCode", 0, 0, QString(400, QLatin1Char('W')), 5, 5, 50, 800);
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Huge"), ScaleMode::Millimetres, 60, 30), {huge}) > 0);
        m_window->openLabel(QStringLiteral("Huge"), OpenMode::Print);
        // The failure must be a single critical message naming the label, and nothing at all, PDF
        // or otherwise, may be left in the output folder.
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().first().icon, Prompter::Icon::Critical);
        QVERIFY2(m_prompter.messages().first().text.contains(QStringLiteral("Huge")), qPrintable(m_prompter.messages().first().text));
        QVERIFY(QDir(ProgramFolder::outputDir()).entryList(QDir::Files).isEmpty());
    }

    void missingStoredPrinterKeepsTheCurrentOne()
    {
        LabelRecord r = test::labelRecord(QStringLiteral("Gone"), ScaleMode::Millimetres, 60, 30);
        // A printer name that is not installed: opening must leave both the current printer and
        // the combo box unchanged.
        r.lPrinter = QStringLiteral("Removed Printer 9");
        QVERIFY(test::storeLabel(r, {}) > 0);
        const QString before = m_window->currentPrinter();
        const QString listed = m_window->findChild<QComboBox *>(QStringLiteral("Printeri"))->currentText();
        m_window->openLabel(QStringLiteral("Gone"), OpenMode::Edit);
        QCOMPARE(m_window->currentPrinter(), before);
        QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("Printeri"))->currentText(), listed);
    }

    void theListShowsTheLabelsPrinter()
    {
        // The list starts on one printer; the label names another installed one.
        auto *printers = m_window->findChild<QComboBox *>(QStringLiteral("Printeri"));
        QVERIFY(printers->count() >= 1);
        // The last listed printer is stored in the label while the list is set to the first, so
        // opening has to move the selection.
        const QString other = printers->itemText(printers->count() - 1);
        printers->setCurrentIndex(0);
        LabelRecord r = test::labelRecord(QStringLiteral("Elsewhere"), ScaleMode::Millimetres, 60, 30);
        r.lPrinter = other;
        QVERIFY(test::storeLabel(r, {}) > 0);
        m_window->openLabel(QStringLiteral("Elsewhere"), OpenMode::Edit);
        QCOMPARE(m_window->currentPrinter(), other);
        QCOMPARE(printers->currentText(), other);
        // Saved again, the label keeps the printer that Print uses.
        const Result<LabelDocument> document = m_window->document();
        QVERIFY(document.ok());
        QCOMPARE(document->label.lPrinter, other);
    }

    void anUnboundLabelKeepsNoBindingOfTheLabelBefore()
    {
        LabelRecord bound = test::labelRecord(QStringLiteral("Bound"), ScaleMode::Millimetres, 60, 30);
        // Every data-source and flag field is filled so that any of them carried over to the next
        // label would show.
        bound.Database = QStringLiteral("Provider=SQLite;Data Source=/tmp/none.db");
        bound.Table = QStringLiteral("jobs");
        bound.hasFlagFields = true;
        bound.prnFlag = QStringLiteral("flag");
        bound.prnExecute = QStringLiteral("P");
        bound.prnCompleted = QStringLiteral("C");
        bound.prnLabelName = QStringLiteral("label");
        QVERIFY(test::storeLabel(bound, {}) > 0);
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Plain"), ScaleMode::Millimetres, 60, 30), {}) > 0);
        m_window->openLabel(QStringLiteral("Bound"), OpenMode::Edit);
        QCOMPARE(m_window->document()->label.Table, QStringLiteral("jobs"));
        // Opening a plain label after the bound one must clear the binding fields and the
        // TextBox3(0) field.
        m_window->openLabel(QStringLiteral("Plain"), OpenMode::Edit);
        const LabelRecord plain = m_window->document()->label;
        QCOMPARE(plain.Database, QString());
        QCOMPARE(plain.Table, QString());
        QVERIFY(!plain.hasFlagFields);
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("TextBox3(0)"))->text(), QString());
    }

    void theOpenListSortsAsAReaderDoes()
    {
        const QStringList names{QStringLiteral("Mike"), QStringLiteral("alpha2"), QStringLiteral("Zulu"), QStringLiteral("Alpha"),
                                QStringLiteral("bravo")};
        // Ordering ignores case and puts a name before a longer one it begins with: "Alpha" before
        // "alpha2", and lowercase "bravo" before "Mike".
        QCOMPARE(OpenLabelList::sortedForReading(names),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("bravo"), QStringLiteral("Mike"),
                              QStringLiteral("Zulu")}));
    }

    void choosingAPrinterWritesItsPositionOnlyWhenVisible()
    {
        auto *printers = m_window->findChild<QComboBox *>(QStringLiteral("Printeri"));
        const int last = printers->count() - 1;
        // While the window is hidden, activating an entry must not store the Printer setting.
        m_window->hide();
        Q_EMIT printers->activated(last);
        QCOMPARE(SettingsStore().setting(Setting::Printer), QString());
        m_window->show();
        Q_EMIT printers->activated(last);
        // Once shown, the entry's index is saved as text and the entry becomes the current
        // printer.
        QCOMPARE(SettingsStore().setting(Setting::Printer), QString::number(last));
        QCOMPARE(m_window->currentPrinter(), printers->itemText(last));
    }

    void sendCommandEditorToggles()
    {
        auto *editor = m_window->findChild<QPlainTextEdit *>(QStringLiteral("sendAfterJob"));
        auto *tool = m_window->findChild<QToolButton *>(QStringLiteral("Picture1(12)"));
        QVERIFY(editor->isHidden());
        // Each click toggles the editor; hiding it saves its text to the PrinterCommandAfterJob
        // setting and showing it loads that text back.
        tool->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), QString());
        editor->setPlainText(QStringLiteral("~JA\n^XA^XZ"));
        tool->click();
        QVERIFY(editor->isHidden());
        QCOMPARE(SettingsStore().setting(Setting::PrinterCommandAfterJob), QStringLiteral("~JA\n^XA^XZ"));
        tool->click();
        QCOMPARE(editor->toPlainText(), QStringLiteral("~JA\n^XA^XZ"));
        editor->clear();
        tool->click();
        // An emptied editor saves an empty setting.
        QCOMPARE(SettingsStore().setting(Setting::PrinterCommandAfterJob), QString());
    }

    void commandAfterJobGoesRawToTheQueue()
    {
        const QString queue = qEnvironmentVariable("CI_RAW_PRINTER");
        const quint16 port = quint16(qEnvironmentVariableIntValue("CI_RAW_PORT"));
        // Skipped unless the environment names a raw queue and a nonzero port.
        if (queue.isEmpty() || port == 0)
            QSKIP(qPrintable(QStringLiteral("no raw CUPS test queue: %1").arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("scripts/test starts one")))));
        QTcpServer listener;
        // The listener stands in for the printer behind the raw queue, so every byte sent to the
        // queue arrives here.
        QVERIFY(listener.listen(QHostAddress::LocalHost, port));
        QByteArray received;
        // The lambdas capture listener and received by reference; both live until this function
        // returns, and data arrives only while QTRY or qWait processes events.
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = listener.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [&received, s] { received += s->readAll(); });
        });
        // Saved before opening, so the print run reads the command.
        SettingsStore().saveSetting(Setting::PrinterCommandAfterJob, QStringLiteral("~JSN^XA^PH^XZ"));
        LabelRecord r = test::labelRecord(QStringLiteral("Raw"), ScaleMode::Millimetres, 60, 30);
        r.lPrinter = queue;
        QVERIFY(test::storeLabel(r, {test::objectRow("Text1", 0, 0, "x", 5, 5, 20, 8)}) > 0);
        m_window->openLabel(QStringLiteral("Raw"), OpenMode::Print);
        // The label's own job goes to the same raw queue first; the command follows it, once.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("~JSN^XA^PH^XZ"), 20000);
        // After the command first arrives, 1.5 seconds more are waited so that a second send would
        // also be counted.
        QTest::qWait(1500);
        QCOMPARE(received.count("~JSN^XA^PH^XZ"), 1);
        QVERIFY(m_prompter.messages().isEmpty());
    }

    void failedCommandSendIsReported()
    {
        QSignalSpy spy(this, &QObject::destroyed);
        QString error;
        bool finished = false;
        // send is asynchronous and reports through the callback; QTRY polls up to 20 seconds for
        // it, and the error must name the queue.
        PrinterCommand::send(QStringLiteral("no_such_queue_42"), QStringLiteral("X"), [&](const Status &s) {
            finished = true;
            error = s.errorMessage();
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
        QVERIFY(error.contains(QStringLiteral("no_such_queue_42")));
    }

private:
    // Declared before the window, so members are destroyed in reverse: window, then folder, then
    // prompter.
    ScriptedPrompter m_prompter;
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
    std::unique_ptr<MainWindow> m_window;
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OpenPrintTest)
#include "tst_openprint.moc"
