// Label sheet templates in the open template XML format read into sheet
// layouts, and imported into the user's own sheet list.

#include "label/SheetCatalogue.h"
#include "label/SheetTemplateImport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {

// Wraps template elements in the XML declaration and the root element of the template format, so
// each test supplies only the templates.
QByteArray templates(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "\n</Glabels-templates>\n";
}

// One rectangular label in one grid, lengths as given.
QByteArray rectangle(const QByteArray &head, const QByteArray &label, const QByteArray &layout)
{
    // One rectangular label with one grid. Head, size and grid attributes are passed in raw, so
    // each test chooses its units, while the corner rounding, waste and markup are fixed.
    return "<Template " + head + "><Meta category=\"label\"/>"
           "<Label-rectangle id=\"0\" " + label + " round=\"1mm\" x_waste=\"0mm\" y_waste=\"0mm\">"
           "<Markup-margin size=\"1mm\"/><Layout " + layout + "/></Label-rectangle></Template>";
}

// All files go through one import in list order, so a later file can use what an earlier one
// defined, such as paper sizes. A file that fails is only warned about, so tests check the sheets
// and skip counts instead.
SheetTemplateImport readAll(const QList<QByteArray> &files)
{
    SheetTemplateImport import;
    for (const QByteArray &content : files) {
        // The buffer works on a copy, because QBuffer needs a non-const byte array.
        QByteArray bytes = content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const Result<SheetTemplateImport::FileKind> kind = import.read(buffer, QStringLiteral("test.xml"));
        if (!kind)
            qWarning("%s", qPrintable(kind.errorMessage()));
    }
    return import;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The same A4 grid as the sheet-layout tests, 3 x 7 labels of 63.5 x 38.1 mm. The brand and part
// make the product name, and _description gives the description.
const QByteArray kA4Grid = rectangle("brand=\"Maker\" part=\"A21\" size=\"A4\" _description=\"Address labels\"",
                                     "width=\"63.5mm\" height=\"38.1mm\"",
                                     "nx=\"3\" ny=\"7\" x0=\"7.21mm\" y0=\"15.15mm\" dx=\"66.04mm\" dy=\"38.1mm\"");

} // namespace

class SheetTemplatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        // A negative expected value marks text that must give no length at all.
        QTest::addColumn<double>("mm"); // negative: not a length
        QTest::newRow("millimetres") << "63.5mm" << 63.5;
        QTest::newRow("centimetres") << "2.5cm" << 25.0;
        QTest::newRow("inches") << "8.5in" << 215.9;
        // 72 points are one inch, 25.4 mm. A pica is 12 points, so 6pc is also 25.4 mm, and a bare
        // 144 is read as points, which is 50.8 mm.
        QTest::newRow("points") << "72pt" << 25.4;
        QTest::newRow("picas") << "6pc" << 25.4;
        QTest::newRow("bare number is points") << "144" << 50.8;
        QTest::newRow("spaces") << " 10 mm " << 10.0;
        QTest::newRow("unknown unit") << "3furlong" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("not a number") << "nanmm" << -1.0;
    }
    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(double, mm);
        const std::optional<double> read = templateLengthMm(text);
        // A length must be returned exactly when one is expected, and then within 1e-9 of it.
        QCOMPARE(read.has_value(), mm >= 0);
        if (read)
            QVERIFY2(std::abs(*read - mm) < 1e-9, qPrintable(QString::number(*read)));
    }

    void rectangularGridBecomesASheet()
    {
        const SheetTemplateImport import = readAll({templates(kA4Grid)});
        QCOMPARE(import.sheets().size(), 1);
        const SheetLayout sheet = import.sheets().first();
        // The product is the brand and the part joined by a space.
        QCOMPARE(sheet.product, QStringLiteral("Maker A21"));
        QCOMPARE(sheet.description, QStringLiteral("Address labels"));
        QCOMPARE(sheet.page, QSizeF(210, 297));
        QCOMPARE(sheet.label, QSizeF(63.5, 38.1));
        QCOMPARE(sheet.columns, 3);
        QCOMPARE(sheet.rows, 7);
        QCOMPARE(sheet.left, 7.21);
        QCOMPARE(sheet.top, 15.15);
        QCOMPARE(sheet.columnPitch, 66.04);
        QCOMPARE(sheet.rowPitch, 38.1);
        // Nothing was skipped, so the single sheet is the whole result.
        QCOMPARE(import.skipped().total(), 0);
    }

    void papersAndUnits()
    {
        // Paper given in points ("Other"), labels in inches, on US Letter.
        const QByteArray other = rectangle("brand=\"Roll\" part=\"R1\" size=\"Other\" width=\"297pt\" height=\"450pt\" description=\"Three\"",
                                           "width=\"288pt\" height=\"144pt\"",
                                           "nx=\"1\" ny=\"3\" x0=\"4.5pt\" y0=\"3.6pt\" dx=\"288pt\" dy=\"148.5pt\"");
        const QByteArray letter = rectangle("brand=\"Maker\" part=\"US30\" size=\"US-Letter\"",
                                            "width=\"2.625in\" height=\"1in\"",
                                            "nx=\"3\" ny=\"10\" x0=\"0.1875in\" y0=\"0.5in\" dx=\"2.75in\" dy=\"1in\"");
        const QList<SheetLayout> sheets = readAll({templates(other + letter)}).sheets();
        QCOMPARE(sheets.size(), 2);
        // On "Other" paper the size comes from the template's own width and height, here in
        // points: 297 x 25.4 / 72 mm. Sheets come back in the order the templates appear.
        QCOMPARE(sheets[0].page.width(), 297 * 25.4 / 72);
        QCOMPARE(sheets[0].rowPitch, 148.5 * 25.4 / 72);
        QCOMPARE(sheets[0].columns, 1);
        QCOMPARE(sheets[1].page, QSizeF(215.9, 279.4));
        QCOMPARE(sheets[1].label, QSizeF(2.625 * 25.4, 25.4));
        // The Letter grid of 3 x 10 holds 30 labels.
        QCOMPARE(sheets[1].labelsPerSheet(), 30);
    }

    // A template with equiv borrows the geometry of the named part. Once renamed back, it equals
    // that sheet. The one naming a part that is not there is counted as unusable and gives no
    // sheet.
    void equivalentsTakeTheGeometryUnderTheirOwnName()
    {
        const SheetTemplateImport import = readAll({templates(
            kA4Grid + "<Template brand=\"Maker\" part=\"J21\" equiv=\"A21\"/>"
                      "<Template brand=\"Maker\" part=\"X9\" equiv=\"Missing\"/>")});
        const QList<SheetLayout> sheets = import.sheets();
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[1].product, QStringLiteral("Maker J21"));
        QCOMPARE(sheets[1].description, sheets[0].description);
        SheetLayout renamed = sheets[1];
        renamed.product = sheets[0].product;
        QCOMPARE(renamed, sheets[0]);
        QCOMPARE(import.skipped().unusable, 1); // names a template that is not there
    }

    // Round labels and discs count as other shapes, and a label with two Layout grids as several
    // grids. SRA3 is unknown paper here. On A5 the second column ends at 10 + 100 + 100 = 210 mm,
    // beyond the 148 mm width, so that sheet is unusable. Only the A4 grid is left.
    void whatASheetCannotHoldIsSkippedAndCounted()
    {
        const QByteArray round = "<Template brand=\"M\" part=\"R\" size=\"A4\"><Label-round id=\"0\" radius=\"20mm\">"
                                 "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"50mm\" dy=\"50mm\"/></Label-round></Template>";
        const QByteArray disc = "<Template brand=\"M\" part=\"CD\" size=\"A4\"><Label-cd id=\"0\" radius=\"58mm\" hole=\"21mm\">"
                                "<Layout nx=\"1\" ny=\"2\" x0=\"46mm\" y0=\"20mm\" dx=\"0\" dy=\"140mm\"/></Label-cd></Template>";
        const QByteArray twoGrids = "<Template brand=\"M\" part=\"G2\" size=\"A4\"><Label-rectangle id=\"0\" width=\"50mm\" height=\"20mm\">"
                                    "<Layout nx=\"1\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"0\" dy=\"30mm\"/>"
                                    "<Layout nx=\"1\" ny=\"2\" x0=\"100mm\" y0=\"10mm\" dx=\"0\" dy=\"30mm\"/></Label-rectangle></Template>";
        const QByteArray unknownPaper = rectangle("brand=\"M\" part=\"P\" size=\"SRA3\"", "width=\"50mm\" height=\"20mm\"",
                                                  "nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"60mm\" dy=\"30mm\"");
        const QByteArray beyond = rectangle("brand=\"M\" part=\"B\" size=\"A5\"", "width=\"100mm\" height=\"20mm\"",
                                            "nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"100mm\" dy=\"30mm\"");
        const SheetTemplateImport import = readAll({templates(round + disc + twoGrids + unknownPaper + beyond + kA4Grid)});
        QCOMPARE(import.sheets().size(), 1);
        const SheetTemplateImport::Skipped skipped = import.skipped();
        QCOMPARE(skipped.otherShapes, 2);
        QCOMPARE(skipped.severalGrids, 1);
        QCOMPARE(skipped.unknownPaper, 1);
        QCOMPARE(skipped.unusable, 1);
    }

    // The same SRA3 template that was skipped above becomes a sheet once a paper-size file
    // defining SRA3 is read first into the same import.
    void paperSizesReadFirstAreKnown()
    {
        const QByteArray papers = "<?xml version=\"1.0\"?><Glabels-paper-sizes>"
                                  "<Paper-size id=\"SRA3\" _name=\"SRA3\" pwg_size=\"iso_sra3\" width=\"320mm\" height=\"450mm\"/>"
                                  "</Glabels-paper-sizes>";
        const QByteArray onSra3 = rectangle("brand=\"M\" part=\"P\" size=\"SRA3\"", "width=\"50mm\" height=\"20mm\"",
                                            "nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"60mm\" dy=\"30mm\"");
        const QList<SheetLayout> sheets = readAll({papers, templates(onSra3)}).sheets();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].page, QSizeF(320, 450));
    }

    void brokenXmlIsAnErrorNamingTheFile()
    {
        SheetTemplateImport import;
        // Cutting the document at 200 bytes breaks it in the middle of an element.
        QByteArray bytes = templates(kA4Grid).left(200);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const Result<SheetTemplateImport::FileKind> kind = import.read(buffer, QStringLiteral("cut.xml"));
        QVERIFY(!kind);
        // The error begins with the name given to read() and the line, so the user can find the
        // broken file.
        QVERIFY(kind.errorMessage().startsWith(QLatin1String("cut.xml, line")));
    }

    void importIntoTheUserListAddsAndReplaces()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("sheets.json"));
        const QString first = dir.filePath(QStringLiteral("maker-templates.xml"));
        writeFile(first, templates(kA4Grid + "<Template brand=\"Maker\" part=\"J21\" equiv=\"A21\"/>"));

        // The first import adds both the A21 grid and its J21 equivalent, and nothing is replaced
        // yet.
        Result<SheetImportSummary> summary = importSheetTemplates({first}, list);
        QVERIFY2(summary, qPrintable(summary.errorMessage()));
        QCOMPARE(summary->added, 2);
        QCOMPARE(summary->replaced, 0);
        QVERIFY(summary->problems.isEmpty());
        // Only the group and other bits plus the owner's read and write bits are masked in, so the
        // check is that the owner alone can read and write the list.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(list) & (others | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::ReadOwner | QFile::WriteOwner); // the owner's only

        // The same product again with another grid replaces it; the list
        // reads back as a sheet list.
        QString changed = QString::fromUtf8(templates(kA4Grid)).replace(QStringLiteral("ny=\"7\""), QStringLiteral("ny=\"6\""));
        writeFile(first, changed.toUtf8());
        // This time the folder is passed, so the file is found by scanning it.
        summary = importSheetTemplates({dir.path()}, list);
        QVERIFY2(summary, qPrintable(summary.errorMessage()));
        QCOMPARE(summary->added, 0);
        QCOMPARE(summary->replaced, 1);
        const Result<SheetCatalogue> read = SheetCatalogue::load(list);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(read->sheets().size(), 2);
        QCOMPARE(read->find(QStringLiteral("Maker A21"))->rows, 6);
        QCOMPARE(read->find(QStringLiteral("Maker J21"))->rows, 7);
        // Only the one replaced sheet is counted as imported.
        QVERIFY(summary->describe(list).startsWith(QLatin1String("imported 1 sheet into")));
    }

    void unreadableFilesAreNamedAndAnUnreadableListIsKept()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("sheets.json"));
        const QString other = dir.filePath(QStringLiteral("notes.xml"));
        writeFile(other, "<?xml version=\"1.0\"?><Notes/>");
        // A file that does not exist and an XML file with another root are each reported as a
        // problem, in the order given, while the summary itself still succeeds.
        Result<SheetImportSummary> summary = importSheetTemplates({dir.filePath(QStringLiteral("none.xml")), other}, list);
        QVERIFY(summary);
        QCOMPARE(summary->problems.size(), 2);
        QVERIFY(summary->problems[0].contains(QLatin1String("none.xml")));
        QVERIFY(summary->problems[1].contains(QLatin1String("holds no label templates")));
        // Nothing was imported, so no list file is created.
        QVERIFY(!QFile::exists(list)); // nothing imported, nothing written
        // In a folder, files of another kind are passed over.
        QVERIFY(importSheetTemplates({dir.path()}, list)->problems.isEmpty());

        // The existing list cannot be read, so the import fails and leaves the file byte for byte
        // as it was.
        writeFile(list, "{ not json");
        writeFile(dir.filePath(QStringLiteral("t.xml")), templates(kA4Grid));
        QVERIFY(!importSheetTemplates({dir.filePath(QStringLiteral("t.xml"))}, list).ok());
        QFile kept(list);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
    }

    // The template library of another label program, when installed here:
    // every rectangular single-grid template on known paper is taken, and
    // what is written reads back as a sheet list.
    void installedTemplateLibrary()
    {
        // The test runs only where a template library exists at this path; otherwise it is
        // skipped.
        const QString library = QStringLiteral("/usr/share/libglabels-3.0/templates");
        if (!QFileInfo(library).isDir())
            QSKIP("no template library is installed here");
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("sheets.json"));
        const Result<SheetImportSummary> summary = importSheetTemplates({library}, list);
        QVERIFY2(summary, qPrintable(summary.errorMessage()));
        QVERIFY2(summary->problems.isEmpty(), qPrintable(summary->problems.join(QLatin1Char('\n'))));
        qInfo("%s", qPrintable(summary->describe(list)));
        // Every sheet counted as imported must read back, so the catalogue holds exactly that
        // many.
        QVERIFY(summary->imported() > 0);
        const Result<SheetCatalogue> read = SheetCatalogue::load(list);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(read->sheets().size(), summary->imported());
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order.
QTEST_MAIN(SheetTemplatesTest)
#include "tst_sheettemplates.moc"
