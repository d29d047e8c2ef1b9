// A label travels from a designer station to a runtime station: designed and
// bound on the first, published into the second's Publish folder, merged
// there, then replacing its label database, and finally printed by the
// runtime edition from a record of an SQLite table.

#include "ExternalTools.h"
#include "PublishFixtures.h"
#include "ScriptedPrompter.h"
#include "printing/PrinterList.h"
#include "shell/FolderDialog.h"
#include "shell/MainWindow.h"
#include "shell/DatabasePanel.h"
#include "core/SettingsStore.h"

#include <QTimer>
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The printed PDF's file name is expected to start with this name.
const QString kLabel = QStringLiteral("Box10");

// One program folder; use() makes it the current one.
struct Home {
    // Each Home owns its own temporary folder, which is deleted with it. use() only switches the
    // environment and settings, so two Homes can coexist and the last one used is current.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString &relative) const { return dir.filePath(relative); }
    void use() const
    {
        qputenv("TAVRIN_HOME", dir.path().toLocal8Bit());
        prepareProgramFolder();
        // Every station prints on the built-in PDF printer.
        SettingsStore().saveSetting(Setting::Printer, QString::number(FillPrinterList().indexOf(pdfPrinterEntry(203))));
    }
};

// The external table the runtime station polls.
class Jobs {
public:
    Jobs()
    {
        // The connection is registered under the fixed name "jobs", and exec and flag look it up
        // by that name. Two Jobs objects alive at once would share one name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jobs"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("jobs.db")));
        db.open();
        // The labelname and flag columns match the field names in the runtime settings, which is
        // how the runtime finds due rows.
        exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)"));
    }
    ~Jobs()
    {
        // The connection is closed before it is removed. m_dir is destroyed after this body and
        // deletes the file.
        QSqlDatabase::database(QStringLiteral("jobs"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("jobs"));
    }
    QString connection() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("jobs.db")); }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("jobs")));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        // A failed statement ends the whole test run, because later steps depend on this setup.
        if (!q.exec())
            qFatal("jobs: %s", qPrintable(q.lastError().text()));
    }
    QString flag(int id)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("jobs")));
        q.prepare(QStringLiteral("SELECT flag FROM jobs WHERE id = ?"));
        q.addBindValue(id);
        // A missing row or a failed query both give an empty string.
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

private:
    QTemporaryDir m_dir;
};

// Every call builds equal rows, so the expected list can be rebuilt after the merge and compared
// with what the station holds.
QList<LabelObjectRecord> designedObjects()
{
    LabelObjectRecord text = objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("Shipping"));
    LabelObjectRecord image = objectRow(QStringLiteral("Image1"), 0, 1, QStringLiteral("logo.png"));
    image.oLeft = 90;
    image.oStretch = true;
    // 20 mm high bars: the printed page decodes.
    LabelObjectRecord bars = objectRow(QStringLiteral("BarCode"), 0, 2, QStringLiteral("TAVRIN-42"));
    bars.oLeft = 10;
    bars.oTop = 20;
    bars.oWidth = 60;
    bars.oHeight = 20;
    bars.oHumanRead = 1;
    // Binding the barcode to the payload column means the printed code shows the job's payload
    // (JOB-7), not the designed value.
    bars.oDataField = QStringLiteral("payload");
    return {text, image, bars};
}

// The rows as a comparable text: kind, index, value, binding and place.
QStringList describe(const QList<LabelObjectRecord> &rows)
{
    QStringList out;
    for (const LabelObjectRecord &r : rows)
        out << QStringLiteral("%1(%2) %3 [%4] at %5,%6").arg(r.oName).arg(r.oIndex).arg(r.oValue, r.oDataField).arg(r.oLeft).arg(r.oTop);
    // Sorting makes the comparison ignore the order in which rows are read back.
    out.sort();
    return out;
}

void startWindow(MainWindow &w)
{
    // A failed check here returns from this helper only. The calling test goes on, so its later
    // checks fail as well.
    QVERIFY(w.load());
    QTRY_VERIFY(w.isReady());
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh scripted prompter and folder dialog to answer the program's
        // questions. The current TAVRIN_HOME is saved so cleanup can restore it after Home::use
        // changes it.
        m_prompter = std::make_unique<ScriptedPrompter>();
        Prompter::install(m_prompter.get());
        m_dialog = std::make_unique<ScriptedFolderDialog>();
        FolderDialog::install(m_dialog.get());
        m_home = qgetenv("TAVRIN_HOME");
    }
    void cleanup()
    {
        m_prompter.reset();
        m_dialog.reset();
        qputenv("TAVRIN_HOME", m_home);
    }

    void designPublishMergeReplaceAndPrint()
    {
        Home designer;
        Home station;
        // Jobs is declared after both Homes, so it is destroyed first and its connection is gone
        // before their folders are removed.
        Jobs jobs;

        // --- the designer station: a bound label, published to the runtime station.
        designer.use();
        LabelRecord label = labelNamed(kLabel);
        label.lWidth = 130;
        label.lHeight = 60;
        label.lPrinter = kBuiltinPdfPrinter;
        label.printerCopies = 1;
        label.Database = jobs.connection();
        {
            LabelDatabase db(designer.file(QStringLiteral("Labels/data.mdb")));
            QVERIFY(db.saveLabel(label, designedObjects()).ok());
        }
        writePicture(designer.file(QStringLiteral("Labels/Pictures/logo.png")), Qt::darkBlue);
        // This cycle of 1 is saved on the designer and is expected back in the station's settings
        // through publish.ini, as the expected settings below show.
        SettingsStore().saveSetting(Setting::RunTimeCycle, QStringLiteral("1"));
        // The station's Publish folder must exist before the scripted dialog chooses it.
        QDir().mkpath(station.file(QStringLiteral("Publish/Pictures")));
        {
            MainWindow w(false, CommandLine());
            startWindow(w);
            w.openLabel(kLabel, OpenMode::Edit);
            // Answers are queued before the click: Yes to the publish question, then the station's
            // Publish folder in the dialog.
            m_prompter->answerNext(true);
            m_dialog->chooseNext(station.file(QStringLiteral("Publish")));
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Label2(5)")), Qt::LeftButton);
            // Exactly two messages appear: the question and the success notice.
            QCOMPARE(m_prompter->texts(), (QStringList{"Do you want to publish current label?", "Successfully published"}));
            QCOMPARE(SettingsStore().setting(Setting::PublishPath), station.file(QStringLiteral("Publish")));
        }
        // These are the settings the published set should carry: the designer's binding, cycle 1
        // and the label name.
        const RuntimeSettings expected{jobs.connection(), QStringLiteral("jobs"), QStringLiteral("flag"), QStringLiteral("1"),
                                       QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("labelname"), kLabel};

        // --- the runtime station: its own label, then the merge.
        station.use();
        {
            LabelDatabase db(station.file(QStringLiteral("Labels/data.mdb")));
            // Other is the station's only label, so the merged label should be numbered 2, one
            // above it.
            QVERIFY(db.saveLabel(labelNamed(QStringLiteral("Other")), {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("other"))}).ok());
        }
        trayCommand(QStringLiteral("mnuMergePubLabel"), QStringLiteral("Do you want to add/update the new label in your database?"));
        {
            LabelDatabase db(station.file(QStringLiteral("Labels/data.mdb")));
            const Result<QList<LabelRecord>> labels = db.labels();
            QCOMPARE(labels->size(), 2);
            QCOMPARE(labels->at(0).lName, QStringLiteral("Other"));
            QCOMPARE(labels->at(1).lName, kLabel);
            QCOMPARE(labels->at(1).LID, 2);
            QCOMPARE(labels->at(1).Database, jobs.connection());
            QCOMPARE(labels->at(1).prnLabelName, QStringLiteral("labelname"));
            // The objects are read under LID 2, the number the merge gave the published label.
            QCOMPARE(describe(*db.objects(2)), describe(designedObjects()));
        }
        QCOMPARE(readFile(station.file(QStringLiteral("Labels/Pictures/logo.png"))),
                 readFile(designer.file(QStringLiteral("Labels/Pictures/logo.png"))));
        // The merge also replaces the station's runtime settings with those from publish.ini.
        QCOMPARE(settingValues(RuntimeSettings::load(SettingsStore())), settingValues(expected));

        // --- the same set replaces the station's label database.
        trayCommand(QStringLiteral("mnuReplaceWithNewPublish"), QStringLiteral("Do you want to replace your database?"));
        {
            LabelDatabase db(station.file(QStringLiteral("Labels/data.mdb")));
            const Result<QList<LabelRecord>> labels = db.labels();
            QCOMPARE(labels->size(), 1);
            QCOMPARE(labels->at(0).lName, kLabel);
            QCOMPARE(labels->at(0).LID, 1);
            QCOMPARE(describe(*db.objects(1)), describe(designedObjects()));
        }
        QCOMPARE(QDir(station.file(QStringLiteral("Labels/Pictures"))).entryList(QDir::Files), QStringList{"logo.png"});
        QCOMPARE(settingValues(RuntimeSettings::load(SettingsStore())), settingValues(expected));

        // --- the runtime edition prints the due record and marks it.
        jobs.exec(QStringLiteral("INSERT INTO jobs VALUES (1, ?, 'P', 'JOB-7')"), {kLabel});
        jobs.exec(QStringLiteral("INSERT INTO jobs VALUES (2, 'Other', 'P', 'NOT-ME')"));
        QProcess runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The runtime program finds the station's folder through TAVRIN_HOME in its own
        // environment.
        env.insert(QStringLiteral("TAVRIN_HOME"), station.path());
        runtime.setProcessEnvironment(env);
        runtime.start(programPath(true), {});
        QVERIFY(runtime.waitForStarted());
        const auto printed = [&] {
            // Printing counts as done only when row 1 is marked C and a PDF exists in Output.
            return jobs.flag(1) == QLatin1String("C")
                && !QDir(station.file(QStringLiteral("Output"))).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
        };
        // The wait also ends when the process exits, so a crash fails at once with its error
        // output instead of after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(printed() || runtime.state() == QProcess::NotRunning, 60000);
        const QString log = QString::fromLocal8Bit(runtime.readAllStandardError());
        QVERIFY2(printed(), qPrintable(log));
        // The runtime keeps polling after printing, so it is killed rather than waited for.
        runtime.kill();
        runtime.waitForFinished();
        QCOMPARE(jobs.flag(2), QStringLiteral("P"));
        const QStringList pdfs = QDir(station.file(QStringLiteral("Output"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs[0].startsWith(kLabel));
        // Without both tools the test is marked skipped, but only after every earlier check has
        // passed.
        if (!hasTool(QStringLiteral("pdftoppm")) || !hasTool(QStringLiteral("zbarimg")))
            QSKIP("pdftoppm or zbarimg is not installed: the printed barcode is not read back");
        // The page is rasterised at 300 dpi for barcode reading. The decoded value must be the
        // payload of row 1.
        const QList<QImage> pages = rasterisePdf(station.file(QStringLiteral("Output/") + pdfs[0]), 300);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(decodeBarcodes(pages[0]), QStringList{"JOB-7"});
    }

    // Opening a bound label shows its connection caption (what "Publish"
    // needs) and never its password.
    void openedBoundLabelShowsItsBindingMasked()
    {
        Home designer;
        designer.use();
        LabelRecord label = labelNamed(kLabel);
        // The connection string holds a password. None of the captions or tooltips checked below
        // may contain it.
        label.Database = QStringLiteral("Provider=PostgreSQL;Data Source=db.example;User ID=ops;Password=s3cret");
        {
            LabelDatabase db(designer.file(QStringLiteral("Labels/data.mdb")));
            QVERIFY(db.saveLabel(label, {}).ok());
        }
        MainWindow w(false, CommandLine());
        startWindow(w);
        w.openLabel(kLabel, OpenMode::Edit);
        const QString caption = w.findChild<QLabel *>(QStringLiteral("Label4"))->text();
        // The caption is expected to start with the data source and end with the table in
        // brackets.
        QVERIFY2(caption.startsWith(QStringLiteral("db.example")) && caption.endsWith(QStringLiteral("[jobs]")), qPrintable(caption));
        for (const QString &shown : {caption, w.findChild<QLabel *>(QStringLiteral("Label4"))->toolTip(),
                                     w.findChild<QPushButton *>(QStringLiteral("Command2"))->toolTip()}) {
            QVERIFY2(!shown.contains(QStringLiteral("s3cret")), qPrintable(shown));
        }
        QCOMPARE(w.databasePanel().binding().table, QStringLiteral("jobs"));
    }

private:
    // A tray menu command in a main window of the current station, answered
    // Yes: it ends with the restart message.
    void trayCommand(const QString &entry, const QString &question)
    {
        // Clearing the prompter first means texts() holds only this command's messages.
        m_prompter->clear();
        // Each command runs in its own window, which is destroyed when this helper returns.
        MainWindow w(false, CommandLine());
        startWindow(w);
        m_prompter->answerNext(true);
        w.findChild<QAction *>(entry)->trigger();
        QCOMPARE(m_prompter->texts(), (QStringList{question, "You must to restart application to take changes."}));
    }

    // Both scripted objects are reset in cleanup after every test.
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<ScriptedFolderDialog> m_dialog;
    QByteArray m_home;
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
