/*
 * Helpers for the publishing tests that build inputs and take snapshots of the results.
 * runtimeSettings, labelNamed and objectRow return records filled with fixed values, so a test
 * changes only the fields it cares about. publishSet runs the three publishing steps in order
 * (template copy, label database with its pictures, publish.ini) into a folder's Publish
 * subfolder. dumpDatabase and folderState turn a label database or a folder tree into plain
 * values, so a test can take one before an operation, one after it, and compare them. Station and
 * TakeOverStation wrap a prepared program folder and seed it with local and published labels.
 */
#pragma once

// Shared pieces of the publishing tests: published sets written into a
// program folder, and whole-database dumps to compare states.

#include "TestSupport.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "label/LabelSchema.h"
#include "publish/PublishIni.h"
#include "publish/Publisher.h"
#include "shell/Application.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace tavrin::test {

// Every field is filled. Only the label name and the connection vary between callers, so two
// settings built here differ in exactly those fields.
inline RuntimeSettings runtimeSettings(const QString &labelName, const QString &connection = QStringLiteral("Provider=SQLite;Data Source=/srv/jobs.db"))
{
    RuntimeSettings s;
    s.connection = connection;
    s.table = QStringLiteral("jobs");
    s.flag = QStringLiteral("flag");
    s.cycle = QStringLiteral("5");
    s.execute = QStringLiteral("P");
    s.completed = QStringLiteral("C");
    s.labelNameField = QStringLiteral("labelname");
    s.labelName = labelName;
    return s;
}

// Lists the fields in a fixed order so QCOMPARE can compare two settings and print the values that
// differ. A field left out of this list is not compared by any test that uses it.
inline QStringList settingValues(const RuntimeSettings &s)
{
    return {s.connection, s.table, s.flag, s.cycle, s.execute, s.completed, s.labelNameField, s.labelName};
}

// Builds a 60 by 40 label with flag fields on and two copies. It is bound to the same connection
// and table as the default runtimeSettings, so a published set built from both is consistent.
inline LabelRecord labelNamed(const QString &name)
{
    LabelRecord r;
    r.lName = name;
    r.lWidth = 60;
    r.lHeight = 40;
    r.lPrinter = QStringLiteral("Tavrin PDF");
    r.printerCopies = 2;
    r.Database = QStringLiteral("Provider=SQLite;Data Source=/srv/jobs.db");
    r.Table = QStringLiteral("jobs");
    r.hasFlagFields = true;
    r.prnFlag = QStringLiteral("flag");
    r.prnExecute = QStringLiteral("P");
    r.prnCompleted = QStringLiteral("C");
    r.prnLabelName = QStringLiteral("labelname");
    return r;
}

// Every row gets the same position, size and font. Only kind, index, z-order and value differ, so
// comparisons of rows built here turn on those four.
inline LabelObjectRecord objectRow(const QString &kind, int index, double z, const QString &value)
{
    LabelObjectRecord o;
    o.oName = kind;
    o.oIndex = index;
    o.zOrder = z;
    o.oValue = value;
    o.oLeft = 6;
    o.oTop = 6;
    o.oWidth = 30;
    o.oHeight = 8;
    o.oTextFont = QStringLiteral("DejaVu Sans");
    o.oTextSize = 10;
    return o;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so a path under a missing folder still works. The result
    // is false when the file cannot be opened or when fewer bytes are written than given.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array. Two missing files therefore compare
    // equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writePicture(const QString &path, QColor colour)
{
    // Builds a 16 by 8 image in one colour. Pictures in different colours have different file
    // contents, which tests compare byte for byte.
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path);
}

// A published set in <programFolder>/Publish, written by the publishing steps:
// the template copy, the label with its objects (pictures copied from
// Labels/Pictures) and publish.ini.
inline Status publishSet(const QString &programFolder, const LabelRecord &label, const QList<LabelObjectRecord> &objects,
                         const RuntimeSettings &settings)
{
    const QDir home(programFolder);
    // The Pictures subfolder is made before any step runs, so it exists even when no picture is
    // written.
    QDir().mkpath(home.filePath(QStringLiteral("Publish/Pictures")));
    // Each step runs only if the one before it succeeded. The first failing Status is returned
    // unchanged and leaves the Publish folder partly written.
    if (Status s = Publisher::copyTemplate(home.filePath(QStringLiteral("System/template.tdb")), home.filePath(QStringLiteral("Publish")));
        !s.ok())
        return s;
    // Pictures named by the objects are taken from Labels/Pictures of the same program folder.
    if (Status s = Publisher::publishDataBase(home.filePath(QStringLiteral("Publish")), home.filePath(QStringLiteral("Labels/Pictures")),
                                              label, objects);
        !s.ok())
        return s;
    return PublishIni::write(home.filePath(QStringLiteral("Publish/publish.ini")), settings);
}

// Every row of both tables of a label database as text, for comparing states.
inline QStringList dumpDatabase(const QString &file)
{
    QStringList out;
    // A unique connection name keeps this dump apart from every other open connection, including
    // other dumps.
    const QString name = QStringLiteral("dump-") + QUuid::createUuid().toString();
    {
        // The handle lives only inside this block, so it is destroyed before removeDatabase drops
        // the named connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Opening read-only means a dump never writes the file. A missing file is not created and
        // yields the single "<cannot open>" line.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            out << QStringLiteral("<cannot open>");
        } else {
            // Rows are ordered by their first column, so equal contents give equal lists. A table
            // that cannot be read adds one marker line and no rows.
            for (const QString &table : {LabelSchema::LabelsTable, LabelSchema::DetailsTable}) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table)))
                    out << table + QStringLiteral(": <cannot read>");
                while (q.next()) {
                    QStringList fields;
                    for (int i = 0; i < q.record().count(); ++i)
                        fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                    out << table + QStringLiteral(": ") + fields.join(QLatin1Char('|'));
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Relative path -> SHA-256 of every file under a folder (the folder's state).
inline QMap<QString, QByteArray> folderState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    // Hidden and system files are included, so a file written by any command is seen. Keys are
    // relative paths, so the same tree in two folders compares equal.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A socket (the single-instance guard's, in System/run) holds no content.
        if (!it.fileInfo().isFile() && !it.fileInfo().isSymLink())
            continue;
        // A broken symbolic link reads as empty and hashes the same as an empty file.
        state.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256));
    }
    return state;
}

// A prepared program folder (Labels, System, template, data.mdb) set as TAVRIN_HOME.
struct Station {
    ProgramFolderFixture folder;
    // Members are initialised in declaration order, so prepareProgramFolder runs only after the
    // folder fixture exists. The bool exists only to make that call.
    bool prepared = (prepareProgramFolder(), true);

    QString file(const QString &relative) const { return folder.file(relative); }
    QString database() const { return file(QStringLiteral("Labels/data.mdb")); }
    QStringList labelNames() const
    {
        // The database is opened anew on every call, so the names reflect the file as it is now.
        // Dereferencing assumes the labels query succeeds.
        LabelDatabase db(database());
        QStringList names;
        for (const LabelRecord &r : *db.labels())
            names << r.lName;
        return names;
    }
};

// A station with a local label "Old" and its runtime settings, and in its
// Publish folder a set of the label "New" whose image shows logo.png.
struct TakeOverStation : Station {
    TakeOverStation()
    {
        LabelDatabase db(database());
        (void)db.saveLabel(labelNamed(QStringLiteral("Old")), {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("old"))});
        db.close();
        // The saved settings name a different connection from the published set, so a take-over
        // shows as a change of settings.
        runtimeSettings(QStringLiteral("Old"), QStringLiteral("Provider=SQLite;Data Source=/old.db")).save(SettingsStore());
        writePicture(file(QStringLiteral("Labels/Pictures/logo.png")), Qt::blue);
        (void)publishSet(folder.path(), labelNamed(QStringLiteral("New")),
                         {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("new")),
                          objectRow(QStringLiteral("Image1"), 0, 1, QStringLiteral("logo.png"))},
                         runtimeSettings(QStringLiteral("New")));
        // Once the local copy is removed, the picture remains only in Publish/Pictures. A
        // take-over must bring it back from there.
        QFile::remove(file(QStringLiteral("Labels/Pictures/logo.png")));
    }
};

} // namespace tavrin::test
