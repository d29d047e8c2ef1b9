// A CSV file as the designer's data source, as a user goes about it: the
// connection dialog's answer, the table browser with the file's one table,
// a text bound to a column through the field browser, and "Print" on the
// built-in PDF printer printing every row of the file, or the rows from … to
// … of the Printer frame, one page each in file order. A stored label bound
// to the file prints every row from the "Open Label" list; the runtime's
// "Save To RT" refuses the file.

#include "DesignerFixture.h"
#include "ExternalTools.h"
#include "core/SettingsStore.h"
#include "extdata/ConnectionString.h"
#include "extdata/TableBrowser.h"
#include "printing/PrinterList.h"
#include "shell/PrintPreviewWindow.h"

#include <QAction>

#include <QDir>
#include <QSpinBox>

using namespace tavrin;

namespace {

const QStringList kNames{"Alpha", "Bravo", "Charlie", "Delta"};

QStringList outputPdfs()
{
    QStringList files = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (QString &file : files)
        file = QDir(ProgramFolder::outputDir()).filePath(file);
    return files;
}

// The text of each page of a PDF, as pdftotext separates them.
QStringList pageTexts(const QString &pdf)
{
    QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

// Picks a name in an open browser and confirms it with "OK".
void choose(TableBrowser *browser, const QString &name)
{
    QVERIFY(browser && browser->isVisible());
    QListWidget *list = browser->list();
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    QTest::mouseClick(browser->findChild<QPushButton *>(QStringLiteral("Label2(1)")), Qt::LeftButton);
}

// "Open" with "Print Mode" checked, then a click on the name.
bool printFromList(const test::Designer &d, const QString &name)
{
    d.tool(10);
    QWidget *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmOpen") && w->isVisible())
            list = w;
    }
    if (!list)
        return false;
    QTest::mouseClick(list->findChild<QCheckBox *>(QStringLiteral("Check1")), Qt::LeftButton, {}, QPoint(5, 5));
    auto *names = list->findChild<QListWidget *>(QStringLiteral("List1"));
    const QList<QListWidgetItem *> items = names->findItems(name, Qt::MatchExactly);
    if (items.size() != 1)
        return false;
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(items.first()).center());
    return true;
}

QStringList listed(TableBrowser *browser)
{
    QStringList out;
    for (int i = 0; i < browser->list()->count(); ++i)
        out << browser->list()->item(i)->text();
    return out;
}

// A designer with the built-in PDF printer, bound to a TSV file of four
// rows through the dialog and the browsers, and a text bound to its "name"
// column.
struct CsvDesigner {
    test::Designer d;
    QString file;
    QString connection;

    bool bind()
    {
        d.folder.write(QStringLiteral("data/boxes.tsv"), "code\tname\n1\tAlpha\n2\tBravo\n3\tCharlie\n4\tDelta\n");
        file = d.folder.file(QStringLiteral("data/boxes.tsv"));
        ConnectionFields fields;
        fields.provider = ConnectionString::Provider::CSV;
        fields.dataSource = file;
        connection = fields.toText(); // the separator as the header suggests
        if (!d.start())
            return false;
        auto *printers = d.find<QComboBox>(QStringLiteral("Printeri"));
        const int pdf = printers->findText(pdfPrinterEntry(203));
        if (pdf < 0)
            return false;
        printers->setCurrentIndex(pdf);
        Q_EMIT printers->activated(pdf);
        DatabasePanel &panel = d.main->databasePanel();
        panel.setConnectionPrompt([this](QWidget *) { return connection; });
        d.link(QStringLiteral("Command2"));
        if (!panel.tableBrowser() || listed(panel.tableBrowser()) != QStringList{"boxes"})
            return false;
        choose(panel.tableBrowser(), QStringLiteral("boxes"));
        d.placeAndDrop(0);
        d.link(QStringLiteral("Command3"));
        if (!panel.fieldBrowser() || listed(panel.fieldBrowser()) != QStringList{"code", "name"})
            return false;
        choose(panel.fieldBrowser(), QStringLiteral("name"));
        return d.caption("Label3") == QLatin1String("name") && d.caption("Label4") == file + QStringLiteral("[boxes]");
    }

    void setRange(int first, int last) const
    {
        d.find<QSpinBox>(QStringLiteral("firstRow"))->setValue(first);
        d.find<QSpinBox>(QStringLiteral("lastRow"))->setValue(last);
    }
};

} // namespace

class CsvPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!test::hasTool(QStringLiteral("pdftotext")) || !test::hasTool(QStringLiteral("pdfinfo")))
            QSKIP("poppler-utils is needed to read the printed PDF");
    }

    // Every row, or the rows of the range, one page each in file order.
    void printsTheRowsOfTheRange_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("every row") << 1 << 0 << kNames;
        QTest::newRow("from 2 to 3") << 2 << 3 << kNames.mid(1, 2);
        QTest::newRow("from 3 to the last") << 3 << 0 << kNames.mid(2);
        QTest::newRow("to beyond the last") << 4 << 9 << kNames.mid(3);
        QTest::newRow("only the first") << 1 << 1 << kNames.mid(0, 1);
    }
    void printsTheRowsOfTheRange()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, printed);
        CsvDesigner f;
        QVERIFY(f.bind());
        QVERIFY(f.d.find<QWidget>(QStringLiteral("rowRange"))->isVisible());
        f.setRange(first, last);
        f.d.tool(7); // Print
        QCOMPARE(f.d.prompter.texts(), QStringList());
        const QStringList pdfs = outputPdfs();
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(test::pdfPageSizesMm(pdfs.first()).size(), printed.size());
        QCOMPARE(pageTexts(pdfs.first()), printed);
    }

    // The preview shows the rows "Print" takes; its own "Print" prints them.
    void previewShowsTheRowsOfTheRange()
    {
        CsvDesigner f;
        QVERIFY(f.bind());
        f.setRange(2, 3);
        f.d.find<QAction>(QStringLiteral("printPreviewEntry"))->trigger();
        PrintPreviewWindow *preview = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<PrintPreviewWindow *>(w); p && p->isVisible())
                preview = p;
        }
        QVERIFY(preview);
        QCOMPARE(preview->pages().pageCount(), 2);
        QSignalSpy printed(preview, &PrintPreviewWindow::printed);
        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(pageTexts(printed.first().first().toString()), kNames.mid(1, 2));
        preview->close();
    }

    // A range without rows prints nothing and says so, naming the file.
    void emptyRangePrintsNothing()
    {
        CsvDesigner f;
        QVERIFY(f.bind());
        f.setRange(5, 0);
        f.d.tool(7);
        QCOMPARE(outputPdfs(), QStringList());
        QCOMPARE(f.d.prompter.texts().size(), 1);
        const QString message = f.d.prompter.texts().first();
        QVERIFY2(message.contains(f.file) && message.contains(QLatin1String("no rows 5 to the last")), qPrintable(message));
    }

    // The label keeps its binding: stored and printed from the "Open Label"
    // list in print mode it prints every row. The range is shown only while
    // the binding is a CSV file.
    void storedLabelPrintsEveryRow()
    {
        CsvDesigner f;
        QVERIFY(f.bind());
        f.setRange(2, 2); // the frame's range is for "Print" only
        f.d.save(QStringLiteral("Boxes"));
        const test::StoredLabel stored = test::storedLabel(QStringLiteral("Boxes"));
        QVERIFY(stored.label);
        QCOMPARE(stored.label->Database, f.connection);
        QCOMPARE(stored.label->Table, QStringLiteral("boxes"));
        QVERIFY(printFromList(f.d, QStringLiteral("Boxes")));
        const QStringList pdfs = outputPdfs();
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(pageTexts(pdfs.first()), kNames);

        f.d.main->databasePanel().setConnection(QStringLiteral("Provider=SQLite;Data Source=") + f.d.folder.file("x.db"));
        QVERIFY(!f.d.find<QWidget>(QStringLiteral("rowRange"))->isVisible());
    }

    // The runtime serves database tables only: "Save To RT" says so and
    // writes no runtime setting.
    void saveToRuntimeRefusesTheFile()
    {
        CsvDesigner f;
        QVERIFY(f.bind());
        f.d.save(QStringLiteral("Boxes"));
        f.d.link(QStringLiteral("Command1")); // the flag column
        choose(f.d.main->databasePanel().fieldBrowser(), QStringLiteral("code"));
        f.d.main->databasePanel().cancelPendingBrowser();
        QCOMPARE(f.d.caption("Label6"), QStringLiteral("code"));
        f.d.prompter.clear();
        f.d.prompter.answerNext(true);
        f.d.link(QStringLiteral("Label2(6)")); // Save To RT
        const QString said = f.d.prompter.texts().join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QLatin1String("serves database tables only")) && said.contains(f.file), qPrintable(said));
        QCOMPARE(SettingsStore().setting(QStringLiteral("RunTime connection")), QString());
    }
};

QTEST_MAIN(CsvPrintTest)
#include "tst_csvprint.moc"
