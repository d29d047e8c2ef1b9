// The label being edited is kept: a print from the "Open Label" list leaves
// it as it was, a save never empties a stored label by accident, "Save
// changes?" stores the label under its own name without asking about it,
// and the paper the label is laid out on is an edit like any other.

#include "DesignerFixture.h"
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "printing/PrinterList.h"
#include "shell/SheetChoice.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QStringList shownNames(const Designer &d)
{
    QStringList names;
    for (const ElementRef &ref : d.shown())
        names << elementName(ref);
    return names;
}

QString nameBox(const Designer &d) { return d.find<QLineEdit>(QStringLiteral("TextBox2"))->text(); }

QStringList outputPdfs()
{
    return QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
}

// "Open" with "Print Mode" checked, then a click on the name.
bool printFromList(const Designer &d, const QString &name)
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

// A new label of that size in millimetres.
void newLabelOfSize(const Designer &d, const QString &width, const QString &height)
{
    Designer::type(d.box(0), width);
    Designer::type(d.box(1), height);
    d.link(QStringLiteral("btnAction(2)"));
}

// Chooses a paper in the "Labels on paper" dialog, then OK: one label per
// page, or a sheet entered by hand (A4, 3 x 7 places of the label's size).
void choosePaper(const Designer &d, bool sheet)
{
    QTimer::singleShot(0, [sheet] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("sheetProduct"));
        choice->setCurrentIndex(sheet ? choice->count() - 1 : 0);
        if (sheet) {
            const auto set = [dialog](const char *name, double value) {
                if (auto *box = dialog->findChild<QDoubleSpinBox *>(QLatin1String(name)))
                    box->setValue(value);
                else
                    dialog->findChild<QSpinBox *>(QLatin1String(name))->setValue(int(value));
            };
            set("sheetPageWidth", 210);
            set("sheetPageHeight", 297);
            set("sheetColumns", 3);
            set("sheetRows", 7);
            set("sheetColumnPitch", 66);
            set("sheetRowPitch", 38);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    d.find<SheetChoice>(QStringLiteral("sheetChoice"))->click();
}

QString paperShown(const Designer &d) { return d.find<SheetChoice>(QStringLiteral("sheetChoice"))->text(); }

} // namespace

class LabelKeepingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Print mode prints the stored label and leaves the label being edited
    // as it was: Save then stores that label, Print prints it.
    void printModeKeepsTheLabelBeingEdited()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(storeLabel(labelRecord(QStringLiteral("Stored"), ScaleMode::Millimetres, 70, 30),
                           {objectRow("BarCode", 0, 0, "STORED-1", 5, 5, 60, 20), objectRow("Text1", 0, 1, "two", 5, 25, 30, 4)})
                > 0);
        // The label being edited prints on the built-in PDF printer too.
        auto *printers = d.find<QComboBox>(QStringLiteral("Printeri"));
        printers->setCurrentIndex(printers->findText(kBuiltinPdfPrinter, Qt::MatchStartsWith));
        Q_EMIT printers->activated(printers->currentIndex()); // as a user's choice
        newLabelOfSize(d, QStringLiteral("50"), QStringLiteral("40"));
        d.placeAndDrop(0);
        d.save(QStringLiteral("Edited"));
        const QStringList edited = shownNames(d);
        QCOMPARE(edited, QStringList{QStringLiteral("Text1(0)")});
        d.prompter.clear();

        QVERIFY(printFromList(d, QStringLiteral("Stored")));
        QCOMPARE(outputPdfs().size(), 1);
        const QString storedPdf = QDir(ProgramFolder::outputDir()).filePath(outputPdfs().last());
        QVERIFY2(outputPdfs().last().startsWith(QLatin1String("Stored-")), qPrintable(outputPdfs().last()));
        const QList<QSizeF> storedPages = pdfPageSizesMm(storedPdf);
        QCOMPARE(storedPages.size(), 1);
        QVERIFY(qAbs(storedPages[0].width() - 70) < 0.5 && qAbs(storedPages[0].height() - 30) < 0.5);
        if (hasTool(QStringLiteral("zbarimg")))
            QCOMPARE(decodeBarcodes(rasterisePdf(storedPdf, 300).value(0)), QStringList{QStringLiteral("STORED-1")});
        // Nothing was asked: a print discards nothing.
        QVERIFY2(d.prompter.messages().isEmpty(), qPrintable(d.prompter.texts().join(QLatin1Char('|'))));

        // The window still holds the label being edited, on a shown surface.
        QCOMPARE(nameBox(d), QStringLiteral("Edited"));
        QCOMPARE(d.box(0)->text().toDouble(), 50.0);
        QCOMPARE(d.box(1)->text().toDouble(), 40.0);
        QCOMPARE(shownNames(d), edited);
        QVERIFY(d.surface()->isVisible());

        // Save stores the label being edited; the printed label is untouched.
        d.prompter.answerNext(true); // replace the stored "Edited"
        d.tool(9);
        QVERIFY(d.prompter.contains(QStringLiteral("Succesffuly saved.")));
        QCOMPARE(storedLabel(QStringLiteral("Edited")).objects.size(), 1);
        QCOMPARE(storedLabel(QStringLiteral("Edited")).label->lWidth, 50.0);
        QCOMPARE(storedLabel(QStringLiteral("Stored")).objects.size(), 2);

        // Print prints the label being edited.
        d.tool(7);
        QCOMPARE(outputPdfs().size(), 2);
        QVERIFY2(outputPdfs().last().startsWith(QLatin1String("Edited-")), qPrintable(outputPdfs().join(QLatin1Char(' '))));
        const QList<QSizeF> editedPages = pdfPageSizesMm(QDir(ProgramFolder::outputDir()).filePath(outputPdfs().last()));
        QCOMPARE(editedPages.size(), 1);
        QVERIFY(qAbs(editedPages[0].width() - 50) < 0.5 && qAbs(editedPages[0].height() - 40) < 0.5);
    }

    // Saving an empty surface over a stored label with objects asks first,
    // with No preselected; No keeps the stored objects.
    void anEmptySaveOverObjectsAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("No keeps the objects") << false;
        QTest::newRow("Yes empties the label") << true;
    }
    void anEmptySaveOverObjectsAsksFirst()
    {
        QFETCH(bool, confirm);
        Designer d;
        QVERIFY(d.start());
        QVERIFY(storeLabel(labelRecord(QStringLiteral("Full"), ScaleMode::Millimetres, 60, 30),
                           {objectRow("Text1", 0, 0, "a", 5, 5, 30, 4), objectRow("Text1", 1, 1, "b", 5, 15, 30, 4)})
                > 0);
        d.prompter.answerNext(true); // replace the stored "Full"
        d.prompter.answerNext(confirm);
        d.save(QStringLiteral("Full"));

        const QList<ScriptedPrompter::Message> &asked = d.prompter.messages();
        QVERIFY(asked.size() >= 2);
        QVERIFY(asked[0].text.startsWith(QLatin1String("Label: Full already exists")));
        QCOMPARE(asked[1].text, QStringLiteral("The stored label Full has 2 object(s), and the label being saved has none.\r\n"
                                               "Do you want to replace it with an empty label?"));
        QCOMPARE(asked[1].icon, Prompter::Icon::Warning);
        QCOMPARE(asked[1].preselected, Prompter::Answer::No);
        QCOMPARE(storedLabel(QStringLiteral("Full")).objects.size(), confirm ? 0 : 2);
        QCOMPARE(d.prompter.contains(QStringLiteral("Succesffuly saved.")), confirm);
        // A refused empty save is no question of the name.
        QVERIFY(!d.prompter.contains(QStringLiteral("Please Change the name of label.")));
    }

    // "Save changes?" Yes stores the label under its own name at once; only
    // a name that now names another stored label asks to replace it.
    void saveChangesAsksToReplaceOnlyAnotherLabel_data()
    {
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<bool>("replaceAsked");
        QTest::newRow("its own name") << QStringLiteral("Alpha") << false;
        QTest::newRow("its own name in other letter case") << QStringLiteral("ALPHA") << false;
        QTest::newRow("another stored label's name") << QStringLiteral("Beta") << true;
    }
    void saveChangesAsksToReplaceOnlyAnotherLabel()
    {
        QFETCH(QString, nameBox);
        QFETCH(bool, replaceAsked);
        Designer d;
        QVERIFY(d.start());
        d.placeAndDrop(0);
        d.save(QStringLiteral("Alpha"));
        d.link(QStringLiteral("btnAction(2)"));
        d.placeAndDrop(4);
        d.save(QStringLiteral("Beta"));
        QVERIFY(d.open(QStringLiteral("Alpha")));
        d.placeAndDrop(4); // the change
        Designer::type(d.find<QLineEdit>(QStringLiteral("TextBox2")), nameBox);
        d.prompter.clear();

        d.prompter.chooseNext(Prompter::Answer::Yes);
        d.prompter.answerNext(true);
        d.link(QStringLiteral("btnAction(2)")); // NEW

        QStringList expected{QStringLiteral("Save changes to %1?").arg(nameBox)};
        if (replaceAsked)
            expected << QStringLiteral("Label: %1 already exists in the database!\r\nDo you want to replace existing label?").arg(nameBox);
        QCOMPARE(d.prompter.texts(), expected);
        QCOMPARE(storedLabel(nameBox).objects.size(), 2);
        QVERIFY(d.shown().isEmpty()); // NEW went on
    }

    // Choosing the paper is an edit: undone and done again,
    // offered for saving, and NEW starts again with one label per page.
    void aPaperChoiceIsAnEdit()
    {
        Designer d;
        QVERIFY(d.start());
        newLabelOfSize(d, QStringLiteral("60"), QStringLiteral("30"));
        QAction *undo = d.find<QAction>(QStringLiteral("undoEntry"));
        QVERIFY(!undo->isEnabled());
        const QString onePerPage = QStringLiteral("One label per page");
        QCOMPARE(paperShown(d), onePerPage);

        choosePaper(d, true);
        const QString sheet = paperShown(d);
        QVERIFY(sheet.startsWith(QLatin1String("Sheet (3 x 7)")));
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(paperShown(d), onePerPage);
        d.find<QAction>(QStringLiteral("redoEntry"))->trigger();
        QCOMPARE(paperShown(d), sheet);

        // Saved with the label; NEW asks about a change of it, then starts on a roll.
        d.save(QStringLiteral("Sheet"));
        const Result<SheetLayout> stored = SheetLayout::fromText(storedLabel(QStringLiteral("Sheet")).label->lSheet);
        QVERIFY(stored.ok());
        QCOMPARE(stored->labelsPerSheet(), 21);
        choosePaper(d, false);
        d.prompter.clear();
        d.prompter.chooseNext(Prompter::Answer::No);
        d.link(QStringLiteral("btnAction(2)"));
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Save changes to Sheet?")});
        d.prompter.clear();
        choosePaper(d, true);
        d.prompter.chooseNext(Prompter::Answer::No);
        d.link(QStringLiteral("btnAction(2)"));
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Save changes to the new label?")});
        QCOMPARE(paperShown(d), onePerPage);
        QVERIFY(!undo->isEnabled());
    }
};

QTEST_MAIN(LabelKeepingTest)
#include "tst_labelkeeping.moc"
