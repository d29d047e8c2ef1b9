// Saving and deleting the label on the window with the "Save" and "Delete
// Label" tools, against the real label database file.

#include "DesignerFixture.h"
#include "shell/DatabasePanel.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The exact text the prompter must record after a successful save; tests compare prompter texts
// character for character, so this must match what the save path shows.
const QString kSaved = QStringLiteral("Succesffuly saved.");
// Shown in place of the success text when the user answers No to replacing a label that already
// exists.
const QString kChangeName = QStringLiteral("Please Change the name of label.");

// The question is built from the name as typed, not as stored: for a stored "Alpha" and a typed
// "ALPHA" the expected text names "ALPHA". Its two lines are joined by "\r\n".
QString replaceQuestion(const QString &name)
{
    return QStringLiteral("Label: %1 already exists in the database!\r\nDo you want to replace existing label?").arg(name);
}

// A label stored beforehand, with `objects` text objects.
int storeLabel(const QString &name, int objects)
{
    // Writes through LabelDatabase directly, without the window, so the database already holds the
    // label before the designer saves anything.
    LabelRecord label;
    label.lName = name;
    label.lWidth = 80;
    label.lHeight = 40;
    QList<LabelObjectRecord> rows;
    // Object i gets index and z-order i and the value "old i", so values() of an untouched label
    // with two objects reads "old 0", "old 1".
    for (int i = 0; i < objects; ++i) {
        LabelObjectRecord o;
        o.oName = QStringLiteral("Text1");
        o.oIndex = i;
        o.zOrder = i;
        o.oValue = QStringLiteral("old %1").arg(i);
        o.oWidth = 20;
        o.oHeight = 5;
        rows << o;
    }
    LabelDatabase db(ProgramFolder::labelDatabase());
    const Result<int> lid = db.saveLabel(label, rows);
    // A failed save gives -1, which no later LID comparison can match, so the test fails instead
    // of going on with a bad id.
    return lid.ok() ? *lid : -1;
}

// Collects oValue in the order StoredLabel lists the objects; tests compare these lists to tell
// whose objects a stored label holds.
QStringList values(const StoredLabel &stored)
{
    QStringList out;
    for (const LabelObjectRecord &o : stored.objects)
        out << o.oValue;
    return out;
}

// A text object with the given text, placed and dropped.
void placeText(Designer &d, const QString &text)
{
    // Tool 0 arms a text object, the click drops it on the surface, and shownObject then refers to
    // it, so the text is set straight in the pool instead of being typed.
    d.tool(0);
    d.clickSurface({140, 95});
    d.pools().element(*d.surface()->shownObject).text = text;
}

} // namespace

class SaveLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so a typed size such as "120.5" is read under the same locale on
    // every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void savingANewLabel()
    {
        Designer d;
        QVERIFY(d.start());
        placeText(d, QStringLiteral("kept"));
        placeText(d, QStringLiteral("deleted"));
        // Applied while the second text is the shown one; the test later expects only "kept" among
        // the stored values and one shown element.
        d.tool(8);
        d.typeBox(0, QStringLiteral("120.5"));
        d.typeBox(1, QStringLiteral("60"));
        // The landscape link is read back as printerOrientation "Landscape".
        d.link(QStringLiteral("Label2(2)")); // Landscape
        Designer::type(d.find<QLineEdit>(QStringLiteral("kopije")), QStringLiteral("2"));
        // Checked here, read back as prnAsIs being true.
        d.find<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
        d.main->databasePanel().setConnection(QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"));
        d.main->databasePanel().setTable(QStringLiteral("Jobs"));
        // Values typed without a flag field are not stored.
        Designer::type(d.find<QLineEdit>(QStringLiteral("TextBox3(0)")), QStringLiteral("P"));

        d.save(QStringLiteral("Alpha"));
        QCOMPARE(d.prompter.texts(), QStringList{kSaved});
        const StoredLabel stored = storedLabel(QStringLiteral("Alpha"));
        QVERIFY(stored.label);
        const LabelRecord &r = *stored.label;
        // Storing nothing beforehand leaves the database empty, so this save gets LID 1.
        QCOMPARE(r.LID, 1); // the first label of an empty database
        QCOMPARE(r.lName, QStringLiteral("Alpha"));
        QCOMPARE(r.lWidth, 120.5);
        QCOMPARE(r.lHeight, 60.0);
        QCOMPARE(r.frmScaleMode, short(6));
        QCOMPARE(r.lPrinter, d.find<QComboBox>(QStringLiteral("Printeri"))->currentText());
        QCOMPARE(r.printerOrientation, QStringLiteral("Landscape"));
        QCOMPARE(r.printerCopies, 2);
        QCOMPARE(r.Database, QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db"));
        QCOMPARE(r.Table, QStringLiteral("Jobs"));
        QVERIFY(r.prnAsIs);
        // Without a flag field these four columns stay NULL, even though "P" was typed into the
        // first flag box.
        for (const char *column : {"prnFlag", "prnExecute", "prnCompleted", "prnLabelName"})
            QVERIFY2(r.nullFields.contains(QLatin1String(column)), column);
        // Hidden elements are not saved.
        QCOMPARE(values(stored), QStringList{QStringLiteral("kept")});
        // Saving leaves the window as it was.
        QCOMPARE(d.shown().size(), 1);
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("TextBox2"))->text(), QStringLiteral("Alpha"));
    }

    void flagFieldsAreStoredWithAFlagField()
    {
        Designer d;
        QVERIFY(d.start());
        // The flag column, then the label-name column, as the browsers hand them on.
        DatabasePanel &panel = d.main->databasePanel();
        // The pick request comes first, so the first setField fills the flag column (Label6's
        // caption) and the second the label-name column (Label6's tooltip).
        panel.pickRouter().flagPickRequested();
        panel.setField(QStringLiteral("PRINTFLAG"));
        panel.setField(QStringLiteral("LABELNAME"));
        QCOMPARE(d.caption("Label6"), QStringLiteral("PRINTFLAG"));
        QCOMPARE(d.find<QLabel>(QStringLiteral("Label6"))->toolTip(), QStringLiteral("LABELNAME"));
        Designer::type(d.find<QLineEdit>(QStringLiteral("TextBox3(0)")), QStringLiteral("P"));
        Designer::type(d.find<QLineEdit>(QStringLiteral("TextBox3(1)")), QStringLiteral("D"));
        d.save(QStringLiteral("Flags"));
        const LabelRecord r = *storedLabel(QStringLiteral("Flags")).label;
        QCOMPARE(r.prnFlag, QStringLiteral("PRINTFLAG"));
        QCOMPARE(r.prnExecute, QStringLiteral("P"));
        QCOMPARE(r.prnCompleted, QStringLiteral("D"));
        QCOMPARE(r.prnLabelName, QStringLiteral("LABELNAME"));
    }

    void anEmptyLabelIsJustItsRow()
    {
        Designer d;
        QVERIFY(d.start());
        d.save(QStringLiteral("Empty"));
        const StoredLabel stored = storedLabel(QStringLiteral("Empty"));
        QVERIFY(stored.label);
        QVERIFY(stored.objects.isEmpty());
        // The queued Yes answers the delete question; tool 11 deletes by the name in the name box,
        // which saving left as "Empty".
        d.prompter.answerNext(true);
        d.tool(11);
        QVERIFY(!storedLabel(QStringLiteral("Empty")).label);
    }

    void savingWithoutAName_data()
    {
        QTest::addColumn<QString>("name");
        // An empty name and a name of blanks are both refused with the same warning.
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void savingWithoutAName()
    {
        QFETCH(QString, name);
        Designer d;
        QVERIFY(d.start());
        placeText(d, QStringLiteral("x"));
        QLineEdit *box = d.find<QLineEdit>(QStringLiteral("TextBox2"));
        box->setText(name);
        // Tool 9 saves: the warning is raised, focus goes back to the name box, and no label row
        // is written.
        d.tool(9);
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("You must to enter the Label Name")});
        QCOMPARE(d.prompter.messages().first().icon, Prompter::Icon::Warning);
        QCOMPARE(d.main->focusWidget(), box);
        QVERIFY(labelNames().isEmpty());
    }

    void savingUnderAnExistingName_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<bool>("replaced");
        // asked says whether the replace question appears, yes is the queued answer, namesAfter is
        // the expected list of stored names, and replaced says whether the existing label's row
        // now holds the new object.
        QTest::newRow("same name, Yes") << "Alpha" << "Alpha" << true << true << QStringList{"Alpha", "Other"} << true;
        QTest::newRow("same name, No") << "Alpha" << "Alpha" << true << false << QStringList{"Alpha", "Other"} << false;
        // Names match without regard to case; on Yes the stored name takes the typed spelling.
        QTest::newRow("other case, Yes: stored as typed") << "Alpha" << "ALPHA" << true << true
                                                           << QStringList{"ALPHA", "Other"} << true;
        QTest::newRow("other case, No") << "Alpha" << "aLpHa" << true << false << QStringList{"Alpha", "Other"} << false;
        // A leading blank makes a different name: nothing is asked and a third label is stored.
        QTest::newRow("leading blank: another label") << "Alpha" << " Alpha" << false << false
                                                      << QStringList{" Alpha", "Alpha", "Other"} << false;
        QTest::newRow("quotes, Yes") << "O'Brien's \"tag\"" << "O'Brien's \"tag\"" << true << true
                                     << QStringList{"O'Brien's \"tag\"", "Other"} << true;
        // A name holding quotes and SQL syntax is stored as plain text: it matches nothing, so
        // nothing is asked and it becomes a new row.
        QTest::newRow("injection text is just a name") << "Alpha" << "x' OR '1'='1" << false << false
                                                       << QStringList{"Alpha", "Other", "x' OR '1'='1"} << false;
    }
    void savingUnderAnExistingName()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        QFETCH(QStringList, namesAfter);
        QFETCH(bool, replaced);
        Designer d;
        QVERIFY(d.start());
        const int oldLid = storeLabel(existing, 2);
        // Stored second, so its LID is the highest; a replaced label is expected at otherLid + 1.
        const int otherLid = storeLabel(QStringLiteral("Other"), 1);
        placeText(d, QStringLiteral("new"));
        // The queued answer is used only where the replace question is asked.
        d.prompter.answerNext(yes);
        d.save(typed);

        QStringList expected;
        if (asked)
            expected << replaceQuestion(typed);
        // No to the replace question gives the change-name text; every other path ends with the
        // success text.
        expected << (asked && !yes ? kChangeName : kSaved);
        QCOMPARE(d.prompter.texts(), expected);
        QCOMPARE(labelNames(), namesAfter);
        const StoredLabel old = storedLabel(existing);
        if (replaced) {
            // A replaced label gets the highest LID plus 1 and only the new objects.
            QCOMPARE(old.label->LID, otherLid + 1);
            QCOMPARE(old.label->lName, typed);
            QCOMPARE(values(old), QStringList{QStringLiteral("new")});
        } else {
            QCOMPARE(old.label->LID, oldLid);
            QCOMPARE(values(old), (QStringList{QStringLiteral("old 0"), QStringLiteral("old 1")}));
        }
        // In every row the unrelated label keeps its single object.
        QCOMPARE(values(storedLabel(QStringLiteral("Other"))), QStringList{QStringLiteral("old 0")});
    }

    void aFailedReplaceKeepsTheOldLabel()
    {
        Designer d;
        QVERIFY(d.start());
        const int oldLid = storeLabel(QStringLiteral("Alpha"), 2);
        {
            // The database refuses the second object row of the new label:
            // by then the old label's rows are deleted and the new label row is in.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inject"));
            db.setDatabaseName(ProgramFolder::labelDatabase());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The trigger aborts inserting the object whose value is "second", the second text
            // placed below, after the first object row has gone in.
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER fail_in_the_middle BEFORE INSERT ON LabelDetails "
                                           "WHEN NEW.oValue = 'second' BEGIN SELECT RAISE(ABORT, 'injected failure'); END")),
                     qPrintable(q.lastError().text()));
            db.close();
        }
        // Called after the block has destroyed its QSqlDatabase copy; removing a connection still
        // held would make Qt warn that it is in use.
        QSqlDatabase::removeDatabase(QStringLiteral("inject"));
        placeText(d, QStringLiteral("first"));
        placeText(d, QStringLiteral("second"));
        d.prompter.answerNext(true);
        d.save(QStringLiteral("Alpha"));

        // One message is the replace question, the other the warning that carries the database's
        // error text.
        QCOMPARE(d.prompter.messages().size(), 2);
        const ScriptedPrompter::Message &shown = d.prompter.messages().last();
        QVERIFY2(shown.text.contains(QStringLiteral("injected failure")), qPrintable(shown.text));
        QCOMPARE(shown.icon, Prompter::Icon::Warning);
        QVERIFY(!d.prompter.contains(kSaved));
        const StoredLabel old = storedLabel(QStringLiteral("Alpha"));
        // The old LID and both old rows together show that no step of the replace remained in the
        // database.
        QCOMPARE(old.label->LID, oldLid);
        QCOMPARE(values(old), (QStringList{QStringLiteral("old 0"), QStringLiteral("old 1")}));
        QCOMPARE(labelNames(), QStringList{QStringLiteral("Alpha")});
    }

    void aSizeThatIsNoNumberIsNotSaved()
    {
        Designer d;
        QVERIFY(d.start());
        // Box 0 is the width box, as the expected message names the label width.
        d.box(0)->setText(QStringLiteral("wide"));
        d.save(QStringLiteral("Bad size"));
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Label width \"wide\" is not a number.")});
        QVERIFY(labelNames().isEmpty());
    }

    void deletingALabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<bool>("reset");
        // The text on the surface is offered for saving before it goes (and given up: No).
        QTest::newRow("Yes") << "Alpha" << true << QStringList{"Do you want to delete Alpha?", "Save changes to Alpha?"}
                             << QStringList{"Other"} << true;
        QTest::newRow("other case, Yes") << "ALPHA" << true
                                         << QStringList{"Do you want to delete ALPHA?", "Save changes to ALPHA?"}
                                         << QStringList{"Other"} << true;
        QTest::newRow("No") << "Alpha" << false << QStringList{"Do you want to delete Alpha?"}
                            << QStringList{"Alpha", "Other"} << false;
        // A missing name is still asked about and offered for saving, then reported; the surface
        // is reset as for Yes.
        QTest::newRow("no such label") << "Beta" << true
                                       << QStringList{"Do you want to delete Beta?", "Save changes to Beta?",
                                                      "There is no label \"Beta\" in the label database."}
                                       << QStringList{"Alpha", "Other"} << true;
        // Blank names stop before any question, so nothing is deleted or reset.
        QTest::newRow("blank name: nothing asked") << "  " << true << QStringList{} << QStringList{"Alpha", "Other"}
                                                   << false;
    }
    void deletingALabel()
    {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, namesAfter);
        QFETCH(bool, reset);
        Designer d;
        QVERIFY(d.start());
        storeLabel(QStringLiteral("Alpha"), 2);
        storeLabel(QStringLiteral("Other"), 1);
        placeText(d, QStringLiteral("on the surface"));
        d.find<QLineEdit>(QStringLiteral("TextBox2"))->setText(name);
        d.prompter.answerNext(yes);
        d.tool(11);
        QCOMPARE(d.prompter.texts(), messages);
        if (!messages.isEmpty()) {
            // The delete question is always the first message when any is shown.
            QCOMPARE(d.prompter.messages().first().title, QStringLiteral("Delete File"));
            // Enter keeps the label: No is preselected.
            QCOMPARE(d.prompter.messages().first().preselected, Prompter::Answer::No);
        }
        QCOMPARE(labelNames(), namesAfter);
        // Only the Yes answer runs "NEW": an empty surface, an empty name box.
        QCOMPARE(d.shown().isEmpty(), reset);
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("TextBox2"))->text().isEmpty(), reset);
        // The other label keeps its objects.
        QCOMPARE(values(storedLabel(QStringLiteral("Other"))), QStringList{QStringLiteral("old 0")});
    }

    void saveToRuntimeSavesTheLabelFirst()
    {
        Designer d;
        QVERIFY(d.start());
        placeText(d, QStringLiteral("runtime"));
        d.find<QLineEdit>(QStringLiteral("TextBox2"))->setText(QStringLiteral("Station"));
        // The emit stands in for the runtime request; the label is read back right after it
        // returns, so the save must have finished by then.
        Q_EMIT d.main->databasePanel().saveLabelRequested();
        QCOMPARE(values(storedLabel(QStringLiteral("Station"))), QStringList{QStringLiteral("runtime")});
    }
};

// QTEST_MAIN creates the application object the widgets need; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(SaveLabelTest)
#include "tst_savelabel.moc"
