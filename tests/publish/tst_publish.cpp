#include "PublishFixtures.h"
#include "StderrCapture.h"
#include "ScriptedPrompter.h"
#include "label/ElementPools.h"
#include "shell/FolderDialog.h"
#include "core/SettingsStore.h"

#include "label/LabelSaving.h"
#include "shell/PublishCommand.h"

#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// These texts are compared exactly with what the prompter received, so their wording, spelling and
// the CRLF must stay as they are.
const QString kCancelled = QStringLiteral(
    "Successfully published on local folder 'Publish'.\r\nYou must to replace manually this folder on your remote "
    "computer because you have canceled browsing.");
const QString kQuestion = QStringLiteral("Do you want to publish current label?");
const QString kPickerTitle = QStringLiteral("Select publish folder on your remote location");

// A station whose publish folder holds an earlier set.
struct PublishStation : Station {
    // Creates Publish/Pictures/keep so tests can see that subfolders survive a reset. It publishes
    // an "Earlier" set into the station folder and leaves a stale earlier.png in the published
    // pictures. It also writes the two label pictures that request() refers to.
    PublishStation()
    {
        QDir().mkpath(file(QStringLiteral("Publish/Pictures/keep")));
        (void)publishSet(folder.path(), labelNamed(QStringLiteral("Earlier")), {}, runtimeSettings(QStringLiteral("Earlier")));
        writePicture(file(QStringLiteral("Publish/Pictures/earlier.png")), Qt::red);
        writePicture(file(QStringLiteral("Labels/Pictures/picture.png")), Qt::blue);
        writePicture(file(QStringLiteral("Labels/Pictures/photo.jpg")), Qt::green);
    }

    // With no argument this returns the Publish folder itself; for example, publish("publish.ini")
    // gives file("Publish/publish.ini").
    QString publish(const QString &relative = {}) const
    {
        return relative.isEmpty() ? file(QStringLiteral("Publish")) : file(QStringLiteral("Publish/") + relative);
    }
};

// The object rows cover each picture case from the checks below. Text1 "hello" is not a picture.
// Image1 "picture.png" is copied. Picture1 "Nothing" and "nodot" are skipped. BarCode "photo.jpg"
// is copied because the name has a dot and the file exists. BarCode "no.such.file" has a dot, but
// no such file exists.
PublishRequest request(const QString &labelName = QStringLiteral("Box 10"))
{
    PublishRequest r;
    r.flagCaption = QStringLiteral("flag");
    r.connectionCaption = QStringLiteral("/srv/jobs.db[jobs]");
    r.labelNameText = labelName;
    r.runtime = runtimeSettings(labelName, QStringLiteral("Provider=PostgreSQL;Data Source=db;User ID=ops;Password=s3cret"));
    LabelRecord label = labelNamed(labelName);
    label.LID = 42; // publishing always writes LID 1
    r.label = label;
    r.objects = {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("hello")),
                 objectRow(QStringLiteral("Image1"), 0, 1, QStringLiteral("picture.png")),
                 objectRow(QStringLiteral("Picture1"), 0, 2, QStringLiteral("Nothing")),
                 objectRow(QStringLiteral("Picture1"), 1, 3, QStringLiteral("nodot")),
                 objectRow(QStringLiteral("BarCode"), 0, 4, QStringLiteral("photo.jpg")),
                 objectRow(QStringLiteral("BarCode"), 1, 5, QStringLiteral("no.such.file"))};
    return r;
}

} // namespace

class PublishTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt calls this before every test function, so each test starts with empty scripts. The
    // installed objects must stay alive while the command runs.
    void init()
    {
        m_prompterOwner = std::make_unique<ScriptedPrompter>();
        Prompter::install(m_prompterOwner.get());
        m_dialog = std::make_unique<ScriptedFolderDialog>();
        FolderDialog::install(m_dialog.get());
    }
    void cleanup()
    {
        // Qt calls this after every test function, and it destroys the scripted objects whose
        // pointers init installed.
        m_prompterOwner.reset();
        m_dialog.reset();
    }

    // The publish folder is reset first, even when the command then stops.
    void stopsAfterResettingThePublishFolder_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("nameMissing");
        // An empty flag or connection caption stops the command before the question. A No answer
        // stops it after the question. A label name made only of spaces counts as blank: it is
        // asked about, then refused with LabelNameMissing.
        QTest::newRow("no flag column") << "" << "c[t]" << true << "Box" << QStringList{"Nothing to publish!"} << false;
        QTest::newRow("no connection caption") << "flag" << "" << true << "Box" << QStringList{"Nothing to publish!"} << false;
        QTest::newRow("answered No") << "flag" << "c[t]" << false << "Box" << QStringList{kQuestion} << false;
        QTest::newRow("blank label name")
            << "flag" << "c[t]" << true << "   " << QStringList{kQuestion, "You must to enter the Label Name"} << true;
    }
    void stopsAfterResettingThePublishFolder()
    {
        QFETCH(QString, flag);
        QFETCH(QString, connection);
        QFETCH(bool, yes);
        QFETCH(QString, labelName);
        QFETCH(QStringList, messages);
        QFETCH(bool, nameMissing);
        PublishStation s;
        // The earlier set's ini is read first, so the test can show the reset leaves it unchanged.
        const QByteArray oldIni = readFile(s.publish(QStringLiteral("publish.ini")));
        PublishRequest r = request(labelName);
        r.flagCaption = flag;
        r.connectionCaption = connection;
        m_prompter().answerNext(yes);
        SettingsStore settings;
        const PublishCommand::Outcome outcome = PublishCommand(settings).publishLabels(r);
        QCOMPARE(outcome == PublishCommand::Outcome::LabelNameMissing, nameMissing);
        QCOMPARE(m_prompter().texts(), messages);
        // An empty dump and no files in Pictures show that the earlier set's database and
        // earlier.png were cleared. The keep subfolder and publish.ini stay as they were.
        QCOMPARE(dumpDatabase(s.publish(QStringLiteral("PublishData.mdb"))), QStringList());
        QCOMPARE(QDir(s.publish(QStringLiteral("Pictures"))).entryList(QDir::Files), QStringList());
        QVERIFY(QFileInfo(s.publish(QStringLiteral("Pictures/keep"))).isDir());
        QCOMPARE(readFile(s.publish(QStringLiteral("publish.ini"))), oldIni);
        // The picker never opens when the command stops this early.
        QVERIFY(m_dialog->calls().isEmpty());
    }

    void resetFailureEndsTheCommand_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("message");
        // Removing the template, the published pictures folder or the whole Publish folder each
        // makes the reset fail, with a warning that starts with the given text.
        QTest::newRow("template missing") << "System/template.tdb" << "Could not find file";
        QTest::newRow("Publish/Pictures missing") << "Publish/Pictures" << "Path not found";
        QTest::newRow("Publish missing") << "Publish" << "Path not found";
    }
    void resetFailureEndsTheCommand()
    {
        QFETCH(QString, removed);
        QFETCH(QString, message);
        PublishStation s;
        const QString path = s.file(removed);
        // A folder is removed recursively and a file with QFile::remove, because the rows name
        // both kinds.
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        SettingsStore settings;
        PublishCommand(settings).publishLabels(request());
        // A single message means the reset failure ends the command before the publish question is
        // asked.
        QCOMPARE(m_prompter().messages().size(), 1);
        QCOMPARE(m_prompter().messages()[0].icon, Prompter::Icon::Warning);
        QVERIFY2(m_prompter().texts()[0].startsWith(message), qPrintable(m_prompter().texts()[0]));
    }

    void publishesTheLabelItsPicturesAndSettings()
    {
        PublishStation s;
        // Answering Yes and cancelling the picker completes the local publish only, which ends in
        // the kCancelled information message.
        m_prompter().answerNext(true);
        m_dialog->cancelNext();
        SettingsStore settings;
        const PublishRequest r = request();
        PublishCommand(settings).publishLabels(r);
        QCOMPARE(m_prompter().texts(), (QStringList{kQuestion, kCancelled}));
        QCOMPARE(m_prompter().messages()[1].icon, Prompter::Icon::Information);

        QCOMPARE(readFile(s.publish(QStringLiteral("publish.ini"))), PublishIni::format(r.runtime));
        LabelDatabase db(s.publish(QStringLiteral("PublishData.mdb")));
        const Result<QList<LabelRecord>> labels = db.labels();
        QVERIFY(labels.ok());
        QCOMPARE(labels->size(), 1);
        // The record is written with LID 1 even though the request carries LID 42.
        QCOMPARE(labels->at(0).LID, 1);
        QCOMPARE(labels->at(0).lName, QStringLiteral("Box 10"));
        QCOMPARE(labels->at(0).Database, r.label->Database);
        QCOMPARE(labels->at(0).prnLabelName, QStringLiteral("labelname"));
        const Result<QList<LabelObjectRecord>> objects = db.objects(1);
        // Every object row is written, including those whose values are not pictures.
        QCOMPARE(objects->size(), r.objects.size());
        QCOMPARE(objects->at(1).oValue, QStringLiteral("picture.png"));
        db.close();
        // picture.png copied; "Nothing" and no ".": nothing. A barcode's value
        // with a "." is taken for a picture name too: copied when it is a file.
        QCOMPARE(QDir(s.publish(QStringLiteral("Pictures"))).entryList(QDir::Files), (QStringList{"photo.jpg", "picture.png"}));
        QCOMPARE(readFile(s.publish(QStringLiteral("Pictures/picture.png"))), readFile(s.file(QStringLiteral("Labels/Pictures/picture.png"))));
        // The 0x0777 mask keeps the user, group and other flags and drops the owner ones. Equality
        // with ReadUser | WriteUser then means that only the user may read and write these files.
        for (const char *privateFile : {"publish.ini", "PublishData.mdb"})
            QCOMPARE(QFile::permissions(s.publish(QLatin1String(privateFile))) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        // The picker: owned by nobody here, the program folder as start, folders only.
        QCOMPARE(m_dialog->calls().size(), 1);
        QCOMPARE(m_dialog->calls()[0].title, kPickerTitle);
        // With no PublishPath stored, the picker starts in the station folder.
        QCOMPARE(m_dialog->calls()[0].startFolder, s.folder.path());
        QVERIFY(m_dialog->calls()[0].foldersOnly);
    }

    // Folders whose name does not end in "Publish" are refused and the picker
    // opens again there; a good one receives the set and is remembered.
    void remoteFolderIsChosenAndRemembered()
    {
        PublishStation s;
        QTemporaryDir remoteRoot;
        // Lowercase "publish" is refused while "MyPublish" is accepted, which shows the name check
        // is case-sensitive.
        const QString wrong = remoteRoot.filePath(QStringLiteral("publish"));
        const QString good = remoteRoot.filePath(QStringLiteral("MyPublish"));
        QDir().mkpath(wrong);
        QDir().mkpath(good + QStringLiteral("/Pictures/sub"));
        // old.txt and Pictures/old.png are replaced by the new set, while Pictures/sub/kept.png
        // survives. The checks below show that top-level files are replaced and subfolders are
        // kept.
        writeFile(good + QStringLiteral("/old.txt"), "old");
        writeFile(good + QStringLiteral("/Pictures/old.png"), "old");
        writeFile(good + QStringLiteral("/Pictures/sub/kept.png"), "kept");
        SettingsStore settings;
        // The stored path is padded with spaces; the first picker call starts at the trimmed root.
        settings.saveSetting(Setting::PublishPath, QStringLiteral("  ") + remoteRoot.path() + QStringLiteral(" "));

        m_prompter().answerNext(true);
        m_dialog->chooseNext(wrong);
        // The accepted choice carries a leading space and a trailing newline, yet the path is
        // remembered trimmed as good.
        m_dialog->chooseNext(QStringLiteral(" ") + good + QStringLiteral("\n"));
        PublishCommand(settings).publishLabels(request());
        const QString refused = QStringLiteral("The location ") + wrong
            + QStringLiteral(" have not Publish folder! Please chose the good location...");
        QCOMPARE(m_prompter().texts(), (QStringList{kQuestion, refused, "Successfully published"}));
        // The refusal is shown with no icon, and the picker then reopens at the refused folder.
        QCOMPARE(m_prompter().messages()[1].icon, Prompter::Icon::None);
        QCOMPARE(m_dialog->calls().size(), 2);
        QCOMPARE(m_dialog->calls()[0].startFolder, remoteRoot.path());
        QCOMPARE(m_dialog->calls()[1].startFolder, wrong);
        QCOMPARE(settings.setting(Setting::PublishPath), good);
        QCOMPARE(folderState(good + QStringLiteral("/Pictures")).keys(), (QStringList{"photo.jpg", "picture.png", "sub/kept.png"}));
        QCOMPARE(QDir(good).entryList(QDir::Files, QDir::Name), (QStringList{"PublishData.mdb", "publish.ini"}));
        // The remote ini must match the local one byte for byte and keep the same user-only
        // permissions.
        QCOMPARE(readFile(good + QStringLiteral("/publish.ini")), readFile(s.publish(QStringLiteral("publish.ini"))));
        QCOMPARE(QFile::permissions(good + QStringLiteral("/publish.ini")) & 0x0777, QFile::ReadUser | QFile::WriteUser);

        // The next publish starts where this one copied to.
        m_prompter().answerNext(true);
        // The second run is cancelled at the picker only to record where that picker starts.
        m_dialog->cancelNext();
        PublishCommand(settings).publishLabels(request());
        QCOMPARE(m_dialog->calls().last().startFolder, good);
    }

    // A picture missing from the label pictures folder is left out: the
    // label and everything else of the set are published, and one log line
    // names the picture.
    void missingPictureIsLeftOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("image missing") << "Image1" << "missing.png";
        QTest::newRow("picture box missing") << "Picture1" << "gone.gif";
        // A folder with the picture's name counts as missing, just like an absent file.
        QTest::newRow("a folder, not a file") << "Image1" << "keep.d";
    }
    void missingPictureIsLeftOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        PublishStation s;
        QDir().mkpath(s.file(QStringLiteral("Labels/Pictures/keep.d")));
        PublishRequest r = request();
        // One more picture object is appended whose value names the missing picture.
        r.objects << objectRow(kind, 7, 9, value);
        m_prompter().answerNext(true);
        m_dialog->cancelNext();
        SettingsStore settings;
        test::StderrCapture log;
        PublishCommand(settings).publishLabels(r);
        // Only log lines about pictures are kept. photo.jpg and picture.png exist, so only the
        // added value should be reported.
        const QStringList lines = log.finish().split(QLatin1Char('\n')).filter(QStringLiteral("The picture"));
        QCOMPARE(m_prompter().texts(), (QStringList{kQuestion, kCancelled}));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral("The picture \"%1\" of the label is missing from '%2/Labels/Pictures'; "
                                                  "the label is published without it.")
                                       .arg(value, s.folder.path())),
                 qPrintable(lines[0]));
        LabelDatabase db(s.publish(QStringLiteral("PublishData.mdb")));
        const Result<QList<LabelObjectRecord>> objects = db.objects(1);
        QCOMPARE(objects->size(), r.objects.size());
        // The row that names the missing picture is still written with its value; only the file
        // copy is skipped.
        QCOMPARE(objects->last().oValue, value);
        db.close();
        // The published pictures are unchanged by the missing one.
        QCOMPARE(QDir(s.publish(QStringLiteral("Pictures"))).entryList(QDir::Files), (QStringList{"photo.jpg", "picture.png"}));
        QCOMPARE(m_dialog->calls().size(), 1);
    }

    // A picture name that would lead out of the pictures folder is refused:
    // nothing is published.
    void pictureNameThatIsNotPlainIsRefused()
    {
        PublishStation s;
        const QByteArray oldIni = readFile(s.publish(QStringLiteral("publish.ini")));
        PublishRequest r = request();
        // A name containing "../" would reach outside the pictures folder.
        r.objects << objectRow(QStringLiteral("Image1"), 7, 9, QStringLiteral("../photo.jpg"));
        m_prompter().answerNext(true);
        SettingsStore settings;
        PublishCommand(settings).publishLabels(r);
        // The question and then a warning are shown. The picker never opens, and the folder is
        // left in its reset state: empty database, no pictures and the old ini.
        QCOMPARE(m_prompter().messages().size(), 2);
        QCOMPARE(m_prompter().messages()[1].icon, Prompter::Icon::Warning);
        QCOMPARE(m_prompter().texts()[1], QStringLiteral("The label names the picture \"../photo.jpg\", which is not a plain file name. "
                                                         "Rename the picture or remove the object, then publish again."));
        QCOMPARE(readFile(s.publish(QStringLiteral("publish.ini"))), oldIni);
        QCOMPARE(dumpDatabase(s.publish(QStringLiteral("PublishData.mdb"))), QStringList());
        QCOMPARE(QDir(s.publish(QStringLiteral("Pictures"))).entryList(QDir::Files), QStringList());
        QVERIFY(m_dialog->calls().isEmpty());
    }

    void remoteFolderThatCannotTakeTheSet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // A chosen folder without Pictures, a folder that does not exist, or the local Publish
        // folder itself is each refused with a warning containing the given text.
        QTest::newRow("no Pictures folder") << "no pictures" << "Path not found";
        QTest::newRow("folder missing") << "missing" << "Path not found";
        QTest::newRow("the local publish folder itself") << "local" << "is the folder that is being published";
    }
    void remoteFolderThatCannotTakeTheSet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        PublishStation s;
        QTemporaryDir remoteRoot;
        QString chosen = remoteRoot.filePath(QStringLiteral("Publish"));
        // For "no pictures" the folder is created without Pictures. For "local" the station's own
        // Publish folder is chosen.
        if (kind == QLatin1String("no pictures"))
            QDir().mkpath(chosen);
        else if (kind == QLatin1String("local"))
            chosen = s.publish();
        writeFile(chosen + QStringLiteral("/remote.txt"), "untouched");
        // The folder is removed after the marker file is written, so it no longer exists when it
        // is picked.
        if (kind == QLatin1String("missing"))
            QVERIFY(QDir(chosen).removeRecursively());
        SettingsStore settings;
        m_prompter().answerNext(true);
        m_dialog->chooseNext(chosen);
        PublishCommand(settings).publishLabels(request());
        QCOMPARE(m_prompter().messages().size(), 2);
        QCOMPARE(m_prompter().messages()[1].icon, Prompter::Icon::Warning);
        QVERIFY2(m_prompter().texts()[1].contains(message), qPrintable(m_prompter().texts()[1]));
        // A refused remote folder is not remembered as PublishPath.
        QVERIFY(settings.setting(Setting::PublishPath).isEmpty());
        // The marker file shows that nothing in the chosen folder was changed, except for
        // "missing", where nothing is there to read.
        if (kind != QLatin1String("missing"))
            QCOMPARE(readFile(chosen + QStringLiteral("/remote.txt")), QByteArray("untouched"));
        // The local set is intact either way.
        QCOMPARE(readFile(s.publish(QStringLiteral("publish.ini"))), PublishIni::format(request().runtime));
        // The local set still holds one label row plus one row per request object.
        QCOMPARE(dumpDatabase(s.publish(QStringLiteral("PublishData.mdb"))).size(), 1 + request().objects.size());
    }

    // Only visible objects are published; the barcode height template never is.
    void surfaceRowsAreTheVisibleObjects()
    {
        ElementPools pools;
        // Each placed element is made visible and given a record value, plus a display text that
        // differs from it.
        const auto place = [&pools](PoolKind kind, int index, const QString &value) {
            LabelElement &e = pools.element({kind, index});
            e.visible = true;
            e.record.oValue = value;
            e.text = value + QStringLiteral(" shown");
        };
        place(PoolKind::BarCode, 3, QStringLiteral("123"));
        place(PoolKind::Text, 105, QStringLiteral("multi"));
        place(PoolKind::Image, 0, QStringLiteral("logo.png"));
        place(PoolKind::Text, 2, QStringLiteral("single"));
        // The barcode template slot is visible but must still never yield a row.
        place(PoolKind::BarCode, Pools::BarCodeTemplateIndex, QStringLiteral("template"));
        // This Picture element is never made visible, so it must not appear in the rows.
        pools.element({PoolKind::Picture, 4}).record.oValue = QStringLiteral("hidden.png"); // hidden
        const QList<LabelObjectRecord> rows = objectRows(pools, ScaleMode::Millimetres);
        QStringList seen;
        for (const LabelObjectRecord &r : rows)
            seen << QStringLiteral("%1(%2)=%3").arg(r.oName).arg(r.oIndex).arg(r.oValue);
        // Text rows come first, ordered by index, and take the element text ("single shown");
        // Image and BarCode rows take the record value. Both Text indexes 2 and 105 are named
        // Text1.
        QCOMPARE(seen, (QStringList{"Text1(2)=single shown", "Text1(105)=multi shown", "Image1(0)=logo.png", "BarCode(3)=123"}));
    }

private:
    std::unique_ptr<ScriptedPrompter> m_prompterOwner;
    // Dereferences the owner pointer, so it may only be used between init and cleanup.
    ScriptedPrompter &m_prompter() { return *m_prompterOwner; }
    std::unique_ptr<ScriptedFolderDialog> m_dialog;
};

QTEST_MAIN(PublishTest)
#include "tst_publish.moc"
