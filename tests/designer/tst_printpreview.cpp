// The print preview window from the main window: opened by File > Print
// Preview (Ctrl+Shift+P) and by the Printer frame's button, its pages,
// zoom and navigation, outlines that change what is shown but never what
// "Print" sends (rasterised pages equal to a normal print's), and a label
// bound to an SQLite table previewed with its first records, nothing marked.

#include "DesignerFixture.h"
#include "ExternalTools.h"
#include "../extdata/ExternalDb.h"
#include "shell/PrintPreviewWindow.h"
#include "printing/PrinterList.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QDir>

using namespace tavrin;

namespace {

PrintPreviewWindow *openPreview()
{
    PrintPreviewWindow *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *preview = qobject_cast<PrintPreviewWindow *>(w); preview && preview->isVisible())
            found = preview;
    }
    return found;
}

void closePreviews()
{
    while (PrintPreviewWindow *preview = openPreview()) {
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList outputPdfs()
{
    QStringList files = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (QString &file : files)
        file = QDir(ProgramFolder::outputDir()).filePath(file);
    return files;
}

QImage shownPage(PrintPreviewWindow *preview)
{
    return preview->findChild<QWidget *>(QStringLiteral("pageView"))->grab().toImage();
}

template <typename T>
T *in(PrintPreviewWindow *preview, const char *name)
{
    T *found = preview->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s in the preview", name);
    return found;
}

// The built-in PDF printer in the Printer frame, as a user picks it.
void choosePdfPrinter(test::Designer &d)
{
    auto *printers = d.find<QComboBox>(QStringLiteral("Printeri"));
    const int index = printers->findText(pdfPrinterEntry(203));
    QVERIFY(index >= 0);
    printers->setCurrentIndex(index);
    Q_EMIT printers->activated(index);
    QCOMPARE(d.main->currentPrinter(), pdfPrinterEntry(203));
}

// A barcode and a text placed with the tools.
void placeObjects(test::Designer &d)
{
    d.tool(4);
    d.tool(0);
    QCOMPARE(d.shown().size(), 2);
}

} // namespace

class PrintPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closePreviews(); }

    // The entry, its shortcut and the button all open the preview of what the surface shows.
    void openedFromMenuShortcutAndButton()
    {
        test::Designer d;
        QVERIFY(d.start());
        QAction *entry = d.find<QAction>(QStringLiteral("printPreviewEntry"));
        QCOMPARE(entry->text(), QStringLiteral("Print Preview"));
        QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        QVERIFY(d.find<QMenu>(QStringLiteral("fileMenu"))->actions().contains(entry));
        entry->trigger();
        QVERIFY(openPreview());
        closePreviews();
        QTest::mouseClick(d.find<QToolButton>(QStringLiteral("printPreviewTool")), Qt::LeftButton);
        PrintPreviewWindow *preview = openPreview();
        QVERIFY(preview);
        QCOMPARE(in<QLabel>(preview, "pageNumber")->text(), QStringLiteral("Page 1 of 1"));
        QVERIFY(!in<QPushButton>(preview, "nextPage")->isEnabled());
        QVERIFY(!in<QPushButton>(preview, "previousPage")->isEnabled());
    }

    // Fit page fills the window; 100 % is the paper's real size on the screen.
    void zoomFitsOrShowsRealSize()
    {
        test::Designer d;
        QVERIFY(d.start());
        d.typeBox(0, QStringLiteral("100"));
        d.typeBox(1, QStringLiteral("50"));
        d.link(QStringLiteral("btnAction(2)")); // NEW: a surface of that size
        d.find<QAction>(QStringLiteral("printPreviewEntry"))->trigger();
        PrintPreviewWindow *preview = openPreview();
        QVERIFY(preview);
        preview->resize(1000, 700);
        QCoreApplication::processEvents();
        auto *area = in<QScrollArea>(preview, "pageArea");
        const QSize fitted = shownPage(preview).size();
        const QSize room = area->viewport()->size();
        const bool fills = room.width() - fitted.width() <= 40 || room.height() - fitted.height() <= 40;
        QVERIFY2(fills && fitted.width() <= room.width() && fitted.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2 in %3 x %4").arg(fitted.width()).arg(fitted.height()).arg(room.width()).arg(room.height())));
        // The paper keeps its proportions.
        QVERIFY2(qAbs(fitted.width() - 2 * fitted.height()) <= 2, qPrintable(QStringLiteral("%1 x %2").arg(fitted.width()).arg(fitted.height())));
        in<QComboBox>(preview, "zoom")->setCurrentIndex(1);
        const QSize real = shownPage(preview).size();
        const double perMm = preview->logicalDpiX() / 25.4;
        QVERIFY2(qAbs(real.width() - 100 * perMm) <= 1 && qAbs(real.height() - 50 * perMm) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(real.width()).arg(real.height())));
    }

    // Outlines change the picture on the screen; "Print" from the preview,
    // outlines on, gives the same pages as the Print tool.
    void outlinesAreNeverPrinted_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }
    void outlinesAreNeverPrinted()
    {
        QFETCH(bool, landscape);
        if (!test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("poppler-utils (pdftoppm) is not installed");
        test::Designer d;
        QVERIFY(d.start());
        d.prompter.clear();
        choosePdfPrinter(d);
        placeObjects(d);
        d.find<QLineEdit>(QStringLiteral("kopije"))->setText(QStringLiteral("2"));
        if (landscape)
            d.link(QStringLiteral("Label2(2)"));
        d.find<QAction>(QStringLiteral("printPreviewEntry"))->trigger();
        PrintPreviewWindow *preview = openPreview();
        QVERIFY(preview);
        // Two copies on the built-in printer: two pages.
        QCOMPARE(in<QLabel>(preview, "pageNumber")->text(), QStringLiteral("Page 1 of 2"));
        QTest::mouseClick(in<QPushButton>(preview, "nextPage"), Qt::LeftButton);
        QCOMPARE(preview->currentPage(), 1);
        QCOMPARE(in<QLabel>(preview, "pageNumber")->text(), QStringLiteral("Page 2 of 2"));

        const QImage plain = shownPage(preview);
        in<QCheckBox>(preview, "showOutlines")->setChecked(true);
        const QImage outlined = shownPage(preview);
        QCOMPARE(outlined.size(), plain.size());
        QVERIFY(outlined != plain);

        QSignalSpy printed(preview, &PrintPreviewWindow::printed);
        QTest::mouseClick(in<QPushButton>(preview, "printButton"), Qt::LeftButton);
        QCOMPARE(printed.size(), 1);
        const QString fromPreview = printed.first().first().toString();
        QVERIFY(QFileInfo::exists(fromPreview));
        d.tool(7);
        QStringList pdfs = outputPdfs();
        pdfs.removeAll(fromPreview);
        QCOMPARE(pdfs.size(), 1);
        const QList<QImage> previewPages = test::rasterisePdf(fromPreview, 150);
        const QList<QImage> normalPages = test::rasterisePdf(pdfs.first(), 150);
        QCOMPARE(previewPages.size(), 2);
        QCOMPARE(normalPages.size(), 2);
        for (int page = 0; page < 2; ++page) {
            QVERIFY(test::firstDarkPixel(previewPages[page]).x() >= 0);
            QVERIFY(previewPages[page] == normalPages[page]);
        }
        QVERIFY(d.prompter.messages().isEmpty());
    }

    // A label bound to a table shows its first records, one per page, and
    // marks none of them, not even when printed from the preview.
    void boundLabelShowsTheFirstRecords()
    {
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbar-tools (zbarimg) is not installed");
        test::ExternalDb db(test::ExternalDb::SQLite);
        const QString t = db.jobTable();
        for (int id = 1; id <= 12; ++id)
            db.insertJob(t, id, "Jobs", "P", QStringLiteral("JOB%1").arg(id));
        const QMap<int, QString> flags = db.flags(t);

        test::Designer d;
        QVERIFY(d.start());
        choosePdfPrinter(d);
        d.tool(4);
        d.element(d.shown().first()).record.oDataField = QStringLiteral("payload");
        d.main->databasePanel().setConnection(db.connectionString());
        d.main->databasePanel().setTable(t);
        d.find<QAction>(QStringLiteral("printPreviewEntry"))->trigger();
        PrintPreviewWindow *preview = openPreview();
        QVERIFY(preview);
        QCOMPARE(preview->pages().pageCount(), 10);
        QVERIFY2(in<QLabel>(preview, "note")->text().contains(QStringLiteral("first 10 record")),
                 qPrintable(in<QLabel>(preview, "note")->text()));

        QSignalSpy printed(preview, &PrintPreviewWindow::printed);
        QTest::mouseClick(in<QPushButton>(preview, "printButton"), Qt::LeftButton);
        QCOMPARE(printed.size(), 1);
        QStringList decoded;
        for (const QImage &page : test::rasterisePdf(printed.first().first().toString(), 300))
            decoded << test::decodeBarcodes(page);
        QStringList expected;
        for (int id = 1; id <= 10; ++id)
            expected << QStringLiteral("JOB%1").arg(id);
        QCOMPARE(decoded, expected);
        QCOMPARE(db.flags(t), flags);
    }
};

QTEST_MAIN(PrintPreviewTest)
#include "tst_printpreview.moc"
