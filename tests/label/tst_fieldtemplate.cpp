// Texts with ${column} fields filled from a record.

#include "label/FieldTemplate.h"

#include <QtTest>

using namespace tavrin;

namespace {

// A record with columns lot (L42), date (2026-01-02), empty (""), blank (" ")
// and note, whose value itself looks like a field.
std::optional<QString> record(const QString &column)
{
    // The lookup table behind record(): "empty" maps to a null QString and "blank" to a single
    // space, so the empty-line rows can check that both count as nothing to show.
    static const QHash<QString, QString> values{{QStringLiteral("lot"), QStringLiteral("L42")},
                                                {QStringLiteral("date"), QStringLiteral("2026-01-02")},
                                                {QStringLiteral("empty"), QString()},
                                                {QStringLiteral("blank"), QStringLiteral(" ")},
                                                {QStringLiteral("note"), QStringLiteral("${lot}")}};
    const auto found = values.constFind(column);
    // An unknown column gives std::nullopt, which expand() must report as an error. A known column
    // always gives a value, even when that value is empty.
    return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

} // namespace

class FieldTemplateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the template text, whether lines left empty by their fields are dropped, and
    // the text expand() must return.
    void expansion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dropEmptyLines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no field") << "Plain text" << false << "Plain text";
        QTest::newRow("one field") << "Lot: ${lot}" << false << "Lot: L42";
        QTest::newRow("several fields") << "${lot}/${date} (${lot})" << false << "L42/2026-01-02 (L42)";
        QTest::newRow("blanks inside the braces") << "Lot: ${ lot }" << false << "Lot: L42";
        QTest::newRow("empty value") << "[${empty}]" << false << "[]";
        // Expansion is a single pass: the note value "${lot}" is inserted as it stands and is not
        // looked up again.
        QTest::newRow("a value is not expanded again") << "Note: ${note}" << false << "Note: ${lot}";
        QTest::newRow("dollar alone") << "Price $5 ${lot}$" << false << "Price $5 L42$";
        // A dollar sign not followed by a brace stays as text. Here the second "$" starts the
        // field, so "$${lot}" becomes "$" followed by "L42".
        QTest::newRow("dollar before a field") << "$${lot}" << false << "$L42";
        QTest::newRow("no closing brace") << "Cost ${lot" << false << "Cost ${lot";
        QTest::newRow("no name") << "${} and ${lot}" << false << "${} and L42";
        QTest::newRow("brace without dollar") << "{lot} ${lot}" << false << "{lot} L42";
        // In "${a${lot}" the first "${" is never closed before a second "${" opens. That second
        // opening is taken as the field, and the text before it is kept as it stands.
        QTest::newRow("nested opening") << "${a${lot}" << false << "${aL42";
        QTest::newRow("empty line kept without the flag") << "A\nLot: ${empty}\nB" << false << "A\nLot: \nB";
        QTest::newRow("empty line dropped") << "A\nLot: ${empty}\nB" << true << "A\nB";
        QTest::newRow("blank value counts as empty") << "A\n${blank}\nB" << true << "A\nB";
        // A line is dropped only when every field on it comes out empty or blank. One filled field
        // keeps the whole line, including the space between the two fields.
        QTest::newRow("one filled field keeps the line") << "A\n${empty} ${lot}\nB" << true << "A\n L42\nB";
        // The flag only removes lines that hold fields; a line that was already empty in the
        // template stays.
        QTest::newRow("lines without fields stay") << "A\n\nLot: ${empty}\nB" << true << "A\n\nB";
        QTest::newRow("first and last lines") << "${empty}\nmiddle\n${blank}" << true << "middle";
        // With every line dropped, the result is the empty string, not a lone newline.
        QTest::newRow("every line dropped") << "${empty}\n${empty}" << true << "";
    }
    void expansion()
    {
        QFETCH(QString, text);
        QFETCH(bool, dropEmptyLines);
        // record is passed as the column lookup; expand() calls it for each field name it finds.
        const Result<QString> expanded = FieldTemplate(text).expand(record, dropEmptyLines);
        QVERIFY2(expanded.ok(), qPrintable(expanded.errorMessage()));
        QTEST(*expanded, "expected");
    }

    void unknownColumnIsAnError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("alone") << "${missing}";
        QTest::newRow("beside a known one") << "${lot} ${missing}";
        // The unknown column must still fail even though ${empty} would otherwise drop this line.
        QTest::newRow("on a line that would be dropped") << "A\n${empty}${missing}";
    }
    void unknownColumnIsAnError()
    {
        QFETCH(QString, text);
        // Dropping is switched on so that the third row is tested with lines being removed.
        const Result<QString> expanded = FieldTemplate(text).expand(record, true);
        QVERIFY(!expanded.ok());
        QVERIFY2(expanded.errorMessage().contains(QLatin1String("${missing}")), qPrintable(expanded.errorMessage()));
    }

    void fieldsAreListedOnce()
    {
        // Names are listed once, in order of first appearance, so "b" comes before "a". "$x" has
        // no braces and "${}" has no name, so neither is listed.
        QCOMPARE(FieldTemplate(QStringLiteral("${b} ${a}\n${b} $x ${}")).fields(), (QStringList{"b", "a"}));
        QVERIFY(!FieldTemplate(QStringLiteral("Price $5 {x}")).hasFields());
    }
};

QTEST_GUILESS_MAIN(FieldTemplateTest)
#include "tst_fieldtemplate.moc"
