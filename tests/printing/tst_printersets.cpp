/*
 * Drives the printer-settings window and the per-printer bar width adjustment against a temporary
 * program folder. Folder seeds a label database with three labels, and Window builds the dialog
 * over that database and finds its controls by object name. Each test then clicks or types and
 * checks the lists, the stored rows (read back through Folder::stored) and the messages the
 * scripted prompter collected. init installs a fresh ScriptedPrompter before every test, so the
 * message counts seen by one test start from zero.
 */
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterSetsDialog.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QTimer>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace tavrin;

namespace {

// Only the name, the 50 x 30 size and the three printer fields are set; orientation is free text,
// so a value that is neither Portrait nor Landscape can be stored.
LabelRecord label(const QString &name, const QString &printer, int copies, const QString &orientation)
{
    LabelRecord r;
    r.lName = name;
    r.lWidth = 50;
    r.lHeight = 30;
    r.lPrinter = printer;
    r.printerCopies = copies;
    r.printerOrientation = orientation;
    return r;
}

// Collects the rows top to bottom, so a comparison checks their order as well as their text.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A program folder with three labels.
struct Folder {
    // Declared before `prepared`, so the temporary folder exists by the time prepareProgramFolder
    // runs.
    test::ProgramFolderFixture folder;
    // The comma expression runs prepareProgramFolder during member initialisation, before the
    // constructor body opens the label database.
    bool prepared = (prepareProgramFolder(), true);
    Folder(bool withLabels = true)
    {
        if (!withLabels)
            return;
        // Seeds three labels: "Shelf" on the built-in PDF printer, "Box" on a printer name that is
        // not installed, and "Odd" with the orientation "Sideways"; the save results are
        // discarded.
        LabelDatabase db(ProgramFolder::labelDatabase());
        (void)db.saveLabel(label(QStringLiteral("Shelf"), kBuiltinPdfPrinter, 1, QStringLiteral("Portrait")), {});
        (void)db.saveLabel(label(QStringLiteral("Box"), QStringLiteral("Far Away Printer"), 3, QStringLiteral("Landscape")), {});
        (void)db.saveLabel(label(QStringLiteral("Odd"), kBuiltinPdfPrinter, 2, QStringLiteral("Sideways")), {});
    }
    // Reads every label back as "name|printer|copies|orientation" in database order, so a whole
    // database can be compared before and after an action.
    QStringList stored() const
    {
        LabelDatabase db(ProgramFolder::labelDatabase());
        QStringList out;
        for (const LabelRecord &r : *db.labels())
            out << QStringLiteral("%1|%2|%3|%4").arg(r.lName, r.lPrinter).arg(r.printerCopies).arg(r.printerOrientation);
        return out;
    }
};

struct Window {
    // QPointer reads null once the dialog is destroyed (closeSavesNothing waits for that), and
    // deleting a null pointer does nothing, so the destructor works whether or not the dialog has
    // closed.
    QPointer<PrinterSetsDialog> w{new PrinterSetsDialog(ProgramFolder::labelDatabase())};
    ~Window() { delete w.data(); }
    // list(0) to list(3) hold names, printers, copies and orientations, as listsShowEveryLabel
    // checks.
    QListWidget *list(int i) const { return w->list(i); }
    QComboBox *printers() const { return w->findChild<QComboBox *>(QStringLiteral("Printeri")); }
    QLineEdit *copies() const { return w->findChild<QLineEdit *>(QStringLiteral("kopije")); }
    QPushButton *orientation() const { return w->findChild<QPushButton *>(QStringLiteral("ORIJENT")); }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(QLatin1String(name)); }
    void clickName(int row) const
    {
        QListWidgetItem *item = list(0)->item(row);
        // Clicks the centre of the row's rectangle in the viewport, so the selection goes through
        // the mouse path a user takes rather than through setCurrentRow.
        QTest::mouseClick(list(0)->viewport(), Qt::LeftButton, {}, list(0)->visualItemRect(item).center());
    }
};

} // namespace

class PrinterSetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new prompter each test keeps messages() and texts() limited to what that test caused.
        m_prompter = std::make_unique<ScriptedPrompter>();
        Prompter::install(m_prompter.get());
    }
    void cleanup() { m_prompter.reset(); }

    // A bar width adjustment belongs to a printer: kept per printer name,
    // -2 to +2; anything else is refused, and a value that cannot be used reads as 0.
    void barWidthAdjustmentIsKeptPerPrinter()
    {
        // No labels are needed; only the settings store is read and written.
        Folder f(false);
        QCOMPARE(barWidthAdjustment(QStringLiteral("zebra")), 0);
        QVERIFY(saveBarWidthAdjustment(QStringLiteral("zebra"), -2).ok());
        // "zebra-300%" is a separate key from "zebra": saving one leaves the other as it was.
        QVERIFY(saveBarWidthAdjustment(QStringLiteral("zebra-300%"), 1).ok());
        QCOMPARE(barWidthAdjustment(QStringLiteral("zebra")), -2);
        QCOMPARE(barWidthAdjustment(QStringLiteral("zebra-300%")), 1);
        QCOMPARE(barWidthAdjustment(QStringLiteral("other")), 0);
        // 3 is outside -2..+2, so the save fails and the stored -2 stays.
        const Status refused = saveBarWidthAdjustment(QStringLiteral("zebra"), 3);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.errorMessage().contains(QLatin1String("-2 to +2")), qPrintable(refused.errorMessage()));
        QCOMPARE(barWidthAdjustment(QStringLiteral("zebra")), -2);
        for (const QString &stored : {QStringLiteral("5"), QStringLiteral("thin"), QStringLiteral("-3")}) {
            // Writes raw text under the per-printer key, past the range check: the out-of-range
            // "5" and "-3" and the non-numeric "thin" each read back as 0.
            SettingsStore().saveSetting(Setting::BarWidthAdjustment + QStringLiteral("/zebra"), stored);
            QCOMPARE(barWidthAdjustment(QStringLiteral("zebra")), 0);
        }
    }

    void listsShowEveryLabel()
    {
        Folder f;
        Window win;
        win.w->show();
        QCOMPARE(win.w->windowTitle(), QStringLiteral("Labels Database - Printers"));
        QCOMPARE(texts(win.list(0)), (QStringList{"Shelf", "Box", "Odd"}));
        QCOMPARE(texts(win.list(1)), (QStringList{kBuiltinPdfPrinter, "Far Away Printer", kBuiltinPdfPrinter}));
        QCOMPARE(texts(win.list(2)), (QStringList{"1", "3", "2"}));
        QCOMPARE(texts(win.list(3)), (QStringList{"Portrait", "Landscape", "Sideways"}));
        QVERIFY(win.list(0)->isEnabled());
        // Only the name list takes clicks; the other three follow the chosen row.
        for (int i = 1; i < 4; ++i)
            QVERIFY(!win.list(i)->isEnabled());
        QStringList printers;
        for (int i = 0; i < win.printers()->count(); ++i)
            printers << win.printers()->itemText(i);
        // The combo offers exactly FillPrinterList's entries and cannot be edited, so a printer
        // that is not in that list cannot be typed in.
        QCOMPARE(printers, FillPrinterList());
        QVERIFY(!win.printers()->isEditable());
        QCOMPARE(win.button("Command2")->text(), QStringLiteral("SAVE"));
        QCOMPARE(win.button("Command1")->text(), QStringLiteral("CLOSE"));
        QVERIFY(m_prompter->messages().isEmpty());
    }

    void clickShowsTheLabelsValues()
    {
        Folder f;
        Window win;
        win.w->show();
        // Row 2 is "Odd", whose orientation caption is shown unchanged.
        win.clickName(2);
        QCOMPARE(win.copies()->text(), QStringLiteral("2"));
        QCOMPARE(win.orientation()->text(), QStringLiteral("Sideways"));
        // The built-in PDF printer stored without a resolution is its entry at the default one.
        QCOMPARE(win.printers()->currentText(), pdfPrinterEntry(203));
        QVERIFY(m_prompter->messages().isEmpty());
        // A printer that is not installed: copies and orientation are shown,
        // the printer choice stays, and the user is told.
        win.clickName(1);
        QCOMPARE(win.copies()->text(), QStringLiteral("3"));
        QCOMPARE(win.orientation()->text(), QStringLiteral("Landscape"));
        // "Box" names a printer missing from the combo, so the combo keeps the entry it already
        // showed and a single warning is raised.
        QCOMPARE(win.printers()->currentText(), pdfPrinterEntry(203));
        QCOMPARE(m_prompter->messages().size(), 1);
        QCOMPARE(m_prompter->messages()[0].icon, Prompter::Icon::Warning);
        QCOMPARE(m_prompter->texts()[0],
                 QStringLiteral("The printer \"Far Away Printer\" is not installed.\r\nInvalid printer driver."));
    }

    void orientationToggles_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("twice");
        QTest::newRow("Portrait") << "Portrait" << "Landscape" << "Portrait";
        QTest::newRow("Landscape") << "Landscape" << "Portrait" << "Landscape";
        // Any caption other than exactly "Portrait" turns into "Portrait" on the first click, so
        // "Sideways" and lower-case "portrait" take two clicks to reach Landscape.
        QTest::newRow("anything else") << "Sideways" << "Portrait" << "Landscape";
        QTest::newRow("case matters") << "portrait" << "Portrait" << "Landscape";
    }
    void orientationToggles()
    {
        QFETCH(QString, caption);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        Folder f(false);
        Window win;
        // The caption is set directly: no label is chosen and the database is empty.
        win.orientation()->setText(caption);
        QTest::mouseClick(win.orientation(), Qt::LeftButton);
        QCOMPARE(win.orientation()->text(), once);
        QTest::mouseClick(win.orientation(), Qt::LeftButton);
        QCOMPARE(win.orientation()->text(), twice);
    }

    void saveStoresTheFrameAndRefills()
    {
        Folder f;
        Window win;
        win.w->show();
        win.clickName(0);
        // The spaces around 7 are accepted; the stored value is 7.
        win.copies()->setText(QStringLiteral(" 7 "));
        QTest::mouseClick(win.orientation(), Qt::LeftButton);
        QTest::mouseClick(win.button("Command2"), Qt::LeftButton);
        QVERIFY(m_prompter->messages().isEmpty());
        // Only the selected "Shelf" row is written: its printer becomes the combo's entry text
        // with the resolution, while "Odd" keeps the plain printer name it was seeded with.
        QCOMPARE(f.stored(), (QStringList{"Shelf|Tavrin PDF (203 dpi)|7|Landscape", "Box|Far Away Printer|3|Landscape",
                                          "Odd|Tavrin PDF|2|Sideways"}));
        QCOMPARE(texts(win.list(2)), (QStringList{"7", "3", "2"}));
        QCOMPARE(texts(win.list(3)), (QStringList{"Landscape", "Landscape", "Sideways"}));
        // Saving clears the selection, which is why the second SAVE below is refused.
        QVERIFY(win.list(0)->selectedItems().isEmpty());
        QCOMPARE(win.list(0)->currentRow(), -1);
        // Saving again without choosing a label is refused.
        QTest::mouseClick(win.button("Command2"), Qt::LeftButton);
        QCOMPARE(m_prompter->texts(), QStringList{"No label is selected."});
    }

    // The window shows the bar width adjustment of the printer chosen in
    // its Printer frame and SAVE stores it for that printer.
    void barWidthAdjustmentIsEditedForTheChosenPrinter()
    {
        Folder f;
        // Stored before the window opens, under the 300 dpi entry's name.
        QVERIFY(saveBarWidthAdjustment(pdfPrinterEntry(300), 2).ok());
        Window win;
        win.w->show();
        auto *adjustment = win.w->findChild<QSpinBox *>(QStringLiteral("barWidthAdjustment"));
        QVERIFY(adjustment);
        QCOMPARE(adjustment->minimum(), -2);
        QCOMPARE(adjustment->maximum(), 2);
        win.clickName(0);
        QCOMPARE(win.printers()->currentText(), pdfPrinterEntry(203));
        QCOMPARE(adjustment->value(), 0);
        win.printers()->setCurrentIndex(win.printers()->findText(pdfPrinterEntry(300)));
        // Changing the combo reloads the spin box from the store for the newly chosen printer: 0
        // for the unsaved 203 entry, 2 for the 300 entry.
        QCOMPARE(adjustment->value(), 2);
        win.printers()->setCurrentIndex(win.printers()->findText(pdfPrinterEntry(600)));
        adjustment->setValue(-1);
        QTest::mouseClick(win.button("Command2"), Qt::LeftButton);
        QVERIFY(m_prompter->messages().isEmpty());
        // SAVE writes -1 under the 600 entry only; the 300 entry keeps 2 and the 203 entry still
        // reads 0.
        QCOMPARE(barWidthAdjustment(pdfPrinterEntry(600)), -1);
        QCOMPARE(barWidthAdjustment(pdfPrinterEntry(300)), 2);
        QCOMPARE(barWidthAdjustment(pdfPrinterEntry(203)), 0);
    }

    void saveErrorsWriteNothing_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("deleteMeanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("copies not a number") << "two" << false << "Copies must be a whole number from 1 to 9999, not \"two\".";
        QTest::newRow("copies empty") << "" << false << "Copies must be a whole number from 1 to 9999, not \"\".";
        // Copies must lie in 1..9999; empty text, words and 0 are each refused with the text
        // quoted.
        QTest::newRow("copies zero") << "0" << false << "Copies must be a whole number from 1 to 9999, not \"0\".";
        QTest::newRow("label deleted meanwhile") << "4" << true << "The label \"Box\" is not in the label database.";
    }
    void saveErrorsWriteNothing()
    {
        QFETCH(QString, copies);
        QFETCH(bool, deleteMeanwhile);
        QFETCH(QString, message);
        Folder f;
        Window win;
        win.w->show();
        win.clickName(1);
        // Clicking "Box" already raised the not-installed warning; clearing it leaves only SAVE's
        // message to compare.
        m_prompter->clear();
        win.copies()->setText(copies);
        if (deleteMeanwhile) {
            // Deletes "Box" through a second connection while the window still lists it, so SAVE
            // finds the label gone.
            LabelDatabase db(ProgramFolder::labelDatabase());
            QVERIFY(db.deleteLabel(QStringLiteral("Box")).ok());
        }
        const QStringList before = f.stored();
        QTest::mouseClick(win.button("Command2"), Qt::LeftButton);
        QCOMPARE(m_prompter->texts(), QStringList{message});
        QCOMPARE(m_prompter->messages()[0].icon, Prompter::Icon::Warning);
        QCOMPARE(f.stored(), before);
        // A refused save keeps the lists and the selected row, so the user can correct the value
        // and save again.
        QCOMPARE(texts(win.list(0)), (QStringList{"Shelf", "Box", "Odd"}));
        QCOMPARE(win.list(0)->currentRow(), 1);
    }

    void emptyDatabase()
    {
        Folder f(false);
        Window win;
        // The critical message appears while the dialog is built, before show().
        QCOMPARE(m_prompter->texts(), QStringList{"The label database holds no labels."});
        QCOMPARE(m_prompter->messages()[0].icon, Prompter::Icon::Critical);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(win.list(i)->count(), 0);
        win.w->show();
        QTest::mouseClick(win.button("Command2"), Qt::LeftButton);
        // SAVE with nothing listed adds a warning as the second message and writes nothing.
        QCOMPARE(m_prompter->messages().size(), 2);
        QCOMPARE(m_prompter->messages()[1].icon, Prompter::Icon::Warning);
        QVERIFY(f.stored().isEmpty());
    }

    void closeSavesNothing()
    {
        Folder f;
        const QStringList before = f.stored();
        Window win;
        win.w->show();
        win.clickName(0);
        win.copies()->setText(QStringLiteral("9"));
        QTest::mouseClick(win.button("Command1"), Qt::LeftButton);
        // CLOSE destroys the dialog; QTRY_VERIFY keeps running the event loop until the QPointer
        // reads null.
        QTRY_VERIFY(!win.w);
        QCOMPARE(f.stored(), before);
    }

    // "Set Printers" in the tray menu opens the window, modeless, once.
    void openedFromTheTrayMenu()
    {
        Folder f;
        MainWindow main(false, CommandLine());
        QVERIFY(main.load());
        // The menu action is triggered only after the main window reports it is ready.
        QTRY_VERIFY(main.isReady());
        main.findChild<QAction *>(QStringLiteral("mnuChangePrinter"))->trigger();
        auto *window = main.findChild<PrinterSetsDialog *>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(texts(window->list(0)).size(), 3);
        main.findChild<QAction *>(QStringLiteral("mnuChangePrinter"))->trigger();
        // Triggering the action again leaves a single dialog among the main window's children.
        QCOMPARE(main.findChildren<PrinterSetsDialog *>().size(), 1);
    }

private:
    std::unique_ptr<ScriptedPrompter> m_prompter;
};

QTEST_MAIN(PrinterSetsTest)
#include "tst_printersets.moc"
