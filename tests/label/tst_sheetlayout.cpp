// Sheets of labels: where each label of a run lands, how many sheets a run
// takes, which layouts are refused, the stored form, and the sheet list.

#include "TestSupport.h"
#include "label/SheetCatalogue.h"
#include "label/SheetLayout.h"

#include <QDir>
#include <QtTest>

using namespace tavrin;

namespace {

// A4, 3 x 7 labels of 63.5 x 38.1 mm.
SheetLayout threeBySeven()
{
    // Three columns of 63.5 mm at a 66.04 mm pitch end at 7.21 + 2 x 66.04 + 63.5 = 202.79 mm,
    // within the 210 mm width. Seven rows at a 38.1 mm pitch end at 15.15 + 7 x 38.1 = 281.85 mm,
    // within 297 mm. The row pitch equals the label height, so rows touch.
    SheetLayout s;
    s.page = QSizeF(210, 297);
    s.label = QSizeF(63.5, 38.1);
    s.columns = 3;
    s.rows = 7;
    s.left = 7.21;
    s.top = 15.15;
    s.columnPitch = 66.04;
    s.rowPitch = 38.1;
    return s;
}

} // namespace

// Checks that need no GUI, so the file runs with the guiless main below.
class SheetLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // index counts labels of the run from 0, and firstLabel is the 1-based position of the first
    // label on the first sheet. Labels fill a row left to right, then go down. For example, index
    // 20 from position 1 is column 2, row 6 at 7.21 + 2 x 66.04 = 139.29 and 15.15 + 6 x 38.1 =
    // 243.75.
    void placeOfEachLabel_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QPointF>("corner");
        QTest::newRow("first label") << 0 << 1 << 0 << 0 << 0 << QPointF(7.21, 15.15);
        QTest::newRow("across first") << 1 << 1 << 0 << 1 << 0 << QPointF(73.25, 15.15);
        QTest::newRow("end of the first row") << 2 << 1 << 0 << 2 << 0 << QPointF(139.29, 15.15);
        QTest::newRow("then down") << 3 << 1 << 0 << 0 << 1 << QPointF(7.21, 53.25);
        QTest::newRow("last of the sheet") << 20 << 1 << 0 << 2 << 6 << QPointF(139.29, 243.75);
        QTest::newRow("page break") << 21 << 1 << 1 << 0 << 0 << QPointF(7.21, 15.15);
        QTest::newRow("second sheet, fifth") << 25 << 1 << 1 << 1 << 1 << QPointF(73.25, 53.25);
        // Starting at position 5 skips four places, so index 0 lands at column 1, row 1. Index 16
        // reaches place 21, the last of the sheet, and index 17 opens sheet 1 at its first place.
        QTest::newRow("start at 5") << 0 << 5 << 0 << 1 << 1 << QPointF(73.25, 53.25);
        QTest::newRow("start at 5, to the end") << 16 << 5 << 0 << 2 << 6 << QPointF(139.29, 243.75);
        QTest::newRow("start at 5, new sheet from position 1") << 17 << 5 << 1 << 0 << 0 << QPointF(7.21, 15.15);
        QTest::newRow("start at the last position") << 1 << 21 << 1 << 0 << 0 << QPointF(7.21, 15.15);
    }
    void placeOfEachLabel()
    {
        QFETCH(int, index);
        QFETCH(int, firstLabel);
        const SheetLayout::Place place = threeBySeven().place(index, firstLabel);
        // QTEST fetches the data column of the given name and compares it with the value.
        QTEST(place.sheet, "sheet");
        QTEST(place.column, "column");
        QTEST(place.row, "row");
        QFETCH(QPointF, corner);
        // Corners are sums of floating-point pitches, so they are compared within 1e-9, and the
        // actual corner is printed on failure.
        QVERIFY2(std::abs(place.corner.x() - corner.x()) < 1e-9 && std::abs(place.corner.y() - corner.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1, %2").arg(place.corner.x()).arg(place.corner.y())));
    }

    // The cases agree with sheets = ceil((firstLabel - 1 + labels) / 21). For example, 18 labels
    // from position 5 take 4 + 18 = 22 places, which is two sheets. No labels take no sheet.
    void sheetsOfARun_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<int>("sheets");
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("a full sheet") << 21 << 1 << 1;
        QTest::newRow("one more") << 22 << 1 << 2;
        QTest::newRow("25: the last sheet partly filled") << 25 << 1 << 2;
        QTest::newRow("17 from position 5 fill the sheet") << 17 << 5 << 1;
        QTest::newRow("18 from position 5 need another") << 18 << 5 << 2;
        QTest::newRow("43 labels") << 43 << 1 << 3;
    }
    void sheetsOfARun()
    {
        QFETCH(int, labels);
        QFETCH(int, firstLabel);
        QTEST(threeBySeven().sheetsFor(labels, firstLabel), "sheets");
    }

    // Each change sets one field of the good layout. A 60 mm column pitch is below the 63.5 mm
    // label width, and a 30 mm row pitch is below 38.1 mm. A left margin of 20 ends the third
    // column at 215.58 mm, and 8 rows end at 319.95 mm.
    void unusableLayoutsAreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no columns") << "columns=0" << "columns";
        QTest::newRow("labels overlap across") << "columnPitch=60" << "overlap";
        QTest::newRow("labels overlap down") << "rowPitch=30" << "overlap";
        QTest::newRow("beyond the right edge") << "left=20" << "beyond the paper";
        QTest::newRow("beyond the bottom") << "rows=8" << "beyond the paper";
        QTest::newRow("no label size") << "labelWidth=0" << "width and a height";
        QTest::newRow("negative margin") << "top=-1" << "0 mm or more";
    }
    void unusableLayoutsAreRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        SheetLayout s = threeBySeven();
        // The key is the text before '=' and the value the text after it, read as a double and cut
        // to int for the counts.
        const QString key = change.section(QLatin1Char('='), 0, 0);
        const double value = change.section(QLatin1Char('='), 1).toDouble();
        if (key == QLatin1String("columns")) s.columns = int(value);
        if (key == QLatin1String("rows")) s.rows = int(value);
        if (key == QLatin1String("columnPitch")) s.columnPitch = value;
        if (key == QLatin1String("rowPitch")) s.rowPitch = value;
        if (key == QLatin1String("left")) s.left = value;
        if (key == QLatin1String("top")) s.top = value;
        if (key == QLatin1String("labelWidth")) s.label.setWidth(value);
        // The unchanged layout must pass, so any failure below comes from the one change alone.
        QVERIFY(threeBySeven().check().ok());
        const Status checked = s.check();
        QVERIFY(!checked.ok());
        QVERIFY2(checked.errorMessage().contains(message), qPrintable(checked.errorMessage()));
    }

    // A label 0.005 mm over the place in each direction still fits, so a size rounded when
    // converted from inches is not refused. Going over by whole millimetres in either direction is
    // refused.
    void labelLargerThanAPlaceIsRefused_data()
    {
        QTest::addColumn<QSizeF>("label");
        QTest::addColumn<bool>("fits");
        QTest::newRow("the sheet's own label") << QSizeF(63.5, 38.1) << true;
        QTest::newRow("smaller") << QSizeF(50, 25) << true;
        QTest::newRow("2.5 x 1.5 inch, rounded") << QSizeF(63.5 + 0.005, 38.1 + 0.005) << true;
        QTest::newRow("wider") << QSizeF(70, 30) << false;
        QTest::newRow("taller") << QSizeF(60, 40) << false;
    }
    // A label larger than a place of the sheet would reach into its
    // neighbours; the message names both sizes.
    void labelLargerThanAPlaceIsRefused()
    {
        QFETCH(QSizeF, label);
        QFETCH(bool, fits);
        SheetLayout sheet = threeBySeven();
        // The product name is set so the full message, which names the sheet, can be compared
        // exactly.
        sheet.product = QStringLiteral("Avery L7160");
        const Status checked = sheet.checkLabelFits(label);
        QCOMPARE(checked.ok(), fits);
        if (!fits) {
            // QString::arg on a double prints 70 and 30 without trailing zeros, matching how the
            // message writes the sizes.
            const QString expected = QStringLiteral("The label (%1 x %2 mm) is larger than a label of the sheet Avery L7160 (63.5 x 38.1 mm).")
                                         .arg(label.width())
                                         .arg(label.height());
            QCOMPARE(checked.errorMessage(), expected);
        }
    }

    // Positions 1 to 21 are the places of one sheet; 0 and 22 lie outside it.
    void firstLabelWithinTheSheet()
    {
        const SheetLayout s = threeBySeven();
        QVERIFY(s.checkFirstLabel(1).ok());
        QVERIFY(s.checkFirstLabel(21).ok());
        QVERIFY(!s.checkFirstLabel(0).ok());
        QVERIFY(!s.checkFirstLabel(22).ok());
    }

    void storedFormRoundTrip()
    {
        SheetLayout s = threeBySeven();
        // Quotes and a semicolon in the product name test that the text form escapes them.
        s.product = QStringLiteral("Maker \"A;B\" 12");
        const Result<SheetLayout> back = SheetLayout::fromText(s.toText());
        QVERIFY2(back.ok(), qPrintable(back.errorMessage()));
        QCOMPARE(*back, s);
        // A cut-off object and a JSON array are both refused, since only a complete object can be
        // read as a layout.
        QVERIFY(!SheetLayout::fromText(QStringLiteral("{\"columns\": 3")).ok());
        QVERIFY(!SheetLayout::fromText(QStringLiteral("[1, 2]")).ok());
    }

    // With unit "in", every length is multiplied by 25.4 on reading: 8.5 x 11 becomes 215.9 x
    // 279.4. Place 4 of a three-column sheet is column 1, row 1, so its corner is one pitch right
    // and one pitch down from the margins.
    void inchesAreReadAsMillimetres()
    {
        const Result<SheetLayout> letter = SheetLayout::fromText(QStringLiteral(
            R"({"unit": "in", "page": [8.5, 11], "label": [2.625, 1], "columns": 3, "rows": 10, "margins": [0.1875, 0.5], "pitch": [2.75, 1]})"));
        QVERIFY2(letter.ok(), qPrintable(letter.errorMessage()));
        QCOMPARE(letter->page, QSizeF(215.9, 279.4));
        QCOMPARE(letter->place(4).corner, QPointF(0.1875 * 25.4 + 2.75 * 25.4, 0.5 * 25.4 + 25.4));
        // Units other than the ones read here, such as "cm", make the whole entry an error.
        QVERIFY(!SheetLayout::fromText(QStringLiteral(R"({"unit": "cm", "page": [21, 29.7], "label": [6, 3], "columns": 1, "rows": 1, "margins": [0, 0], "pitch": [6, 3]})")).ok());
    }

    // Every sheet in the catalogue installed with the source must pass check() and have a
    // description, and the list must hold at least one A4 and one US Letter page.
    void installedCatalogueLoads()
    {
        const Result<SheetCatalogue> catalogue = SheetCatalogue::load(QStringLiteral(TAVRIN_SOURCE_DIR "/data/sheets.json"));
        QVERIFY2(catalogue.ok(), qPrintable(catalogue.errorMessage()));
        bool a4 = false, letter = false;
        for (const SheetLayout &sheet : catalogue->sheets()) {
            QVERIFY2(sheet.check().ok(), qPrintable(sheet.product));
            QVERIFY2(!sheet.description.isEmpty(), qPrintable(sheet.product));
            a4 = a4 || sheet.page == QSizeF(210, 297);
            letter = letter || sheet.page == QSizeF(215.9, 279.4);
        }
        QVERIFY(a4 && letter);
        // The product is looked up in lower case, so find ignores case; a name not in the list
        // gives an empty optional.
        const std::optional<SheetLayout> l7160 = catalogue->find(QStringLiteral("avery l7160"));
        QVERIFY(l7160.has_value());
        QCOMPARE(l7160->labelsPerSheet(), 21);
        QVERIFY(!catalogue->find(QStringLiteral("No such sheet")));
        // The copy in the build tree is the one a program run from there finds.
        QVERIFY(SheetCatalogue::load(QStringLiteral(TAVRIN_BIN_DIR "/data/sheets.json")).ok());
    }

    // Entries are counted from 1, so the bare 7 after a good entry is entry 2. Four columns at a
    // 66 mm pitch end at 5 + 3 x 66 + 60 = 263 mm, beyond the 210 mm page, and that message is
    // prefixed with the product name.
    void badCatalogueIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray good = R"({"product": "P1", "page": [210, 297], "label": [60, 30], "columns": 3, "rows": 9, "margins": [5, 5], "pitch": [66, 31]})";
        QTest::newRow("not JSON") << QByteArray("{\"sheets\": [") << "not valid JSON";
        QTest::newRow("no list") << QByteArray("{\"sheet\": []}") << "no \"sheets\" list";
        QTest::newRow("entry not an object") << QByteArray("{\"sheets\": [" + good + ", 7]}") << "entry 2: not an object";
        QTest::newRow("missing pitch") << QByteArray(R"({"sheets": [{"product": "P", "page": [210, 297], "label": [60, 30], "columns": 3, "rows": 9, "margins": [5, 5]}]})")
                                       << "entry 1";
        QTest::newRow("labels beyond the paper") << QByteArray(R"({"sheets": [{"product": "P", "page": [210, 297], "label": [60, 30], "columns": 4, "rows": 9, "margins": [5, 5], "pitch": [66, 31]}]})")
                                                 << "P: The sheet is not usable: the labels reach beyond the paper";
        QTest::newRow("no product name") << QByteArray(R"({"sheets": [{"page": [210, 297], "label": [60, 30], "columns": 1, "rows": 1, "margins": [5, 5], "pitch": [66, 31]}]})")
                                         << "no product name";
        QTest::newRow("product twice") << QByteArray("{\"sheets\": [" + good + ", " + good + "]}") << "listed twice";
    }
    void badCatalogueIsAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The file is written into a temporary folder that is removed when the test ends; a file
        // that does not exist must also be an error.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sheets.json"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        const Result<SheetCatalogue> catalogue = SheetCatalogue::load(file);
        QVERIFY(!catalogue.ok());
        QVERIFY2(catalogue.errorMessage().contains(message), qPrintable(catalogue.errorMessage()));
        QVERIFY(!SheetCatalogue::load(dir.filePath(QStringLiteral("missing.json"))).ok());
    }
};

// QTEST_GUILESS_MAIN uses a core application, with no GUI object.
QTEST_GUILESS_MAIN(SheetLayoutTest)
#include "tst_sheetlayout.moc"
