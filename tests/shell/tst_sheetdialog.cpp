// Choosing the paper of a label: the sheet list's products, a sheet entered
// by hand (refused while it does not fit), one label per page, the first
// label position, and the choice as stored with the label.

#include "label/LabelRecord.h"
#include "shell/SheetChoice.h"
#include "shell/SheetDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace tavrin;

namespace {

Result<SheetCatalogue> catalogue() { return SheetCatalogue::load(QStringLiteral(TAVRIN_SOURCE_DIR "/data/sheets.json")); }

template <typename T> T *child(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

bool okEnabled(QWidget &dialog) { return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled(); }

} // namespace

class SheetDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void productOnePerPageAndByHand()
    {
        const Result<SheetCatalogue> sheets = catalogue();
        QVERIFY(sheets.ok());
        SheetDialog dialog(sheets, QSizeF(63.5, 38.1));
        QComboBox *choice = child<QComboBox>(dialog, "sheetProduct");
        QCOMPARE(choice->count(), int(sheets->sheets().size()) + 2);
        QVERIFY(!(*dialog.chosen()).has_value()); // one label per page at first

        const int l7160 = choice->findText(QStringLiteral("Avery L7160"), Qt::MatchStartsWith);
        QVERIFY(l7160 > 0);
        choice->setCurrentIndex(l7160);
        QCOMPARE(**dialog.chosen(), *sheets->find(QStringLiteral("Avery L7160")));
        QCOMPARE(child<QSpinBox>(dialog, "sheetFirstLabel")->maximum(), 21);
        QVERIFY(!child<QSpinBox>(dialog, "sheetColumns")->isEnabled());

        choice->setCurrentIndex(choice->count() - 1); // by hand, from the product's figures
        QVERIFY(child<QSpinBox>(dialog, "sheetColumns")->isEnabled());
        child<QSpinBox>(dialog, "sheetRows")->setValue(8); // 8 rows of 38.1 mm leave A4
        QVERIFY(!dialog.chosen().ok());
        QVERIFY(!okEnabled(dialog));
        QVERIFY(child<QLabel>(dialog, "sheetProblem")->text().contains(QLatin1String("beyond the paper")));
        child<QSpinBox>(dialog, "sheetRows")->setValue(6);
        child<QSpinBox>(dialog, "sheetFirstLabel")->setValue(10);
        QVERIFY(okEnabled(dialog));
        const std::optional<SheetLayout> byHand = *dialog.chosen();
        QVERIFY(byHand && byHand->product.isEmpty());
        QCOMPARE(byHand->labelsPerSheet(), 18);
        QCOMPARE(byHand->label, QSizeF(63.5, 38.1));
        QCOMPARE(dialog.firstLabel(), 10);
    }

    // A label larger than a place of the sheet is refused, naming both sizes.
    void aLabelLargerThanTheSheetsPlaceIsRefused()
    {
        SheetDialog dialog(catalogue(), QSizeF(70, 30));
        QComboBox *choice = child<QComboBox>(dialog, "sheetProduct");
        choice->setCurrentIndex(choice->findText(QStringLiteral("Avery L7160"), Qt::MatchStartsWith));
        QVERIFY(!dialog.chosen().ok());
        QVERIFY(!okEnabled(dialog));
        const QString problem = child<QLabel>(dialog, "sheetProblem")->text();
        QVERIFY2(problem.contains(QLatin1String("70 x 30 mm")) && problem.contains(QLatin1String("63.5 x 38.1 mm")), qPrintable(problem));
        // A sheet whose places hold it is taken.
        choice->setCurrentIndex(choice->findText(QStringLiteral("Avery L7163"), Qt::MatchStartsWith));
        QVERIFY(dialog.chosen().ok());
        QVERIFY(okEnabled(dialog));
    }

    void missingListLeavesOnePerPageAndByHand()
    {
        const Result<SheetCatalogue> missing = SheetCatalogue::load(QStringLiteral("/nonexistent/sheets.json"));
        SheetDialog dialog(missing, QSizeF(50, 30));
        QCOMPARE(child<QComboBox>(dialog, "sheetProduct")->count(), 2);
        QVERIFY(child<QLabel>(dialog, "sheetProblem")->text().contains(QLatin1String("Cannot read the sheet list")));
    }

    // A sheet entered by hand is kept under a name in the user's own list,
    // offered again, and cannot take an installed product's name.
    void sheetByHandIsKeptInTheUserList()
    {
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("sheets.json"));
        SheetCatalogue::Available available;
        available.sheets = catalogue()->sheets();
        SheetDialog dialog(available, QSizeF(50, 30), own);
        QComboBox *choice = child<QComboBox>(dialog, "sheetProduct");
        QLineEdit *name = child<QLineEdit>(dialog, "sheetSaveName");
        QPushButton *save = child<QPushButton>(dialog, "sheetSave");
        QVERIFY(!name->isEnabled()); // one label per page: nothing to keep

        choice->setCurrentIndex(choice->count() - 1);
        child<QDoubleSpinBox>(dialog, "sheetPageWidth")->setValue(210);
        child<QDoubleSpinBox>(dialog, "sheetPageHeight")->setValue(297);
        child<QSpinBox>(dialog, "sheetColumns")->setValue(4);
        child<QSpinBox>(dialog, "sheetRows")->setValue(9);
        child<QDoubleSpinBox>(dialog, "sheetLeft")->setValue(3);
        child<QDoubleSpinBox>(dialog, "sheetTop")->setValue(8);
        child<QDoubleSpinBox>(dialog, "sheetColumnPitch")->setValue(51);
        child<QDoubleSpinBox>(dialog, "sheetRowPitch")->setValue(31);
        QVERIFY(dialog.chosen().ok());
        QVERIFY(!save->isEnabled()); // no name yet

        name->setText(QStringLiteral("Avery L7160"));
        save->click();
        QVERIFY(child<QLabel>(dialog, "sheetProblem")->text().contains(QLatin1String("installed list")));
        QVERIFY(!QFile::exists(own));

        name->setText(QStringLiteral("Shelf strips"));
        QVERIFY(save->isEnabled());
        save->click();
        const Result<SheetCatalogue> kept = SheetCatalogue::load(own);
        QVERIFY2(kept, qPrintable(kept.errorMessage()));
        QCOMPARE(kept->sheets().size(), 1);
        QCOMPARE(kept->sheets()[0].product, QStringLiteral("Shelf strips"));
        QCOMPARE(kept->sheets()[0].labelsPerSheet(), 36);
        QVERIFY(choice->currentText().startsWith(QLatin1String("Shelf strips")));
        QCOMPARE((*dialog.chosen())->product, QStringLiteral("Shelf strips"));

        // A new dialog offers it with the installed list.
        SheetCatalogue::Available again = available;
        again.sheets << kept->sheets();
        SheetDialog reopened(again, QSizeF(50, 30), own);
        QVERIFY(child<QComboBox>(reopened, "sheetProduct")->findText(QStringLiteral("Shelf strips"), Qt::MatchStartsWith) > 0);
    }

    void choiceIsStoredWithTheLabel()
    {
        const SheetLayout l7163 = *catalogue()->find(QStringLiteral("Avery L7163"));
        SheetChoice choice([] { return QSizeF(99.1, 38.1); });
        QCOMPARE(choice.text(), QStringLiteral("One label per page"));
        choice.setSheet(l7163, 30); // beyond the sheet: its last label
        QCOMPARE(choice.firstLabel(), 14);
        LabelRecord record;
        choice.writeRecord(record);
        QVERIFY(!record.lSheet.isEmpty());

        SheetChoice reopened([] { return QSizeF(99.1, 38.1); });
        reopened.showRecord(record);
        QCOMPARE(*reopened.sheet(), l7163);
        QCOMPARE(reopened.firstLabel(), 1); // where a print starts is not stored
        QVERIFY(reopened.text().startsWith(QLatin1String("Avery L7163")));
        record.lSheet.clear();
        reopened.showRecord(record);
        QVERIFY(!reopened.sheet());
    }
};

QTEST_MAIN(SheetDialogTest)
#include "tst_sheetdialog.moc"
