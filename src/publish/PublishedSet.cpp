/*
 * Checks a published label set before anything local changes, and reads its rows.
 * PublishedSet::check reads publish.ini, then checks the Pictures folder and the database file. It
 * then runs checkLabelDatabase (integrity, then the columns of both tables) and readRows. Finally
 * it lists the pictures the label names that the folder lacks. The picture helpers can also be
 * called on their own: addPictureFile collects names from object rows and missingPictureFiles
 * tests them against a folder.
 */
#include "publish/PublishedSet.h"

#include "core/Log.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "label/LabelLoader.h"
#include "label/LabelSchema.h"
#include "publish/PublishFiles.h"
#include "publish/PublishIni.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>

namespace tavrin {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// The columns in their order; a file that could not be brought up to date
// (read-only) may lack the columns added later, but not the first ones, and
// a file of a newer version may have more.
Status checkColumns(LabelDatabase &db, const QString &table, const QList<ColumnDef> &expected, int firstColumns)
{
    const QString file = native(db.filePath());
    const QSqlRecord columns = db.connection().record(table);
    if (columns.isEmpty())
        return Error{QStringLiteral("%1 is not a label database: it has no table %2.").arg(file, table)};
    // Columns beyond ours come from a newer version and stay behind in a
    // merge; the ones we know must be in their places.
    const int present = columns.count() - 1;
    const int known = std::min(present, int(expected.size()));
    // Fewer than firstColumns columns fails without comparing names; names are compared without
    // regard to case.
    bool same = present >= firstColumns;
    for (int i = 0; same && i < known; ++i)
        same = columns.fieldName(i + 1).compare(expected[i].name, Qt::CaseInsensitive) == 0;
    if (!same)
        return Error{QStringLiteral("%1 is not a label database: the columns of table %2 are not the expected ones.")
                         .arg(file, table)};
    return {};
}

Result<PublishedRows> readRows(LabelDatabase &db)
{
    PublishedRows rows;
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(LabelSchema::quoted(LabelSchema::LabelsTable))))
        return Error{q.lastError().text()};
    // Only the first row of Labels is read; any further rows are ignored.
    if (!q.next())
        return Error{QStringLiteral("The published label database %1 holds no label.").arg(native(db.filePath()))};
    rows.label = q.record();
    if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(LabelSchema::quoted(LabelSchema::DetailsTable))))
        return Error{q.lastError().text()};
    while (q.next())
        rows.objects << q.record();
    return rows;
}

} // namespace

bool namesPictureFile(const QString &value)
{
    // Example: "logo.png" names a file, while "logo" and "Nothing" do not.
    return value.contains(QLatin1Char('.')) && value != QLatin1String("Nothing");
}

void addPictureFile(QStringList &files, const QString &kind, const QString &value)
{
    // contains() compares with case, so "A.png" and "a.png" are both kept; names stay in the order
    // first met.
    if ((kind == Pools::ImageName || kind == Pools::PictureName) && namesPictureFile(value) && !files.contains(value))
        files << value;
}

Result<QStringList> missingPictureFiles(const QStringList &files, const QString &folder, const QString &whose)
{
    QStringList missing;
    for (const QString &picture : files) {
        // A single name that is not plain fails the whole call, even when other pictures are
        // missing.
        if (!LabelLoader::isPlainFileName(picture))
            return Error{QStringLiteral("The %1 names the picture \"%2\", which is not a plain file name.").arg(whose, picture)};
        // A folder under the picture's name counts as missing.
        if (!QFileInfo(QDir(folder).filePath(picture)).isFile())
            missing << picture;
    }
    return missing;
}

Status checkPublishedSetParts(const PublishedSetFiles &files)
{
    QStringList missing;
    if (!QFileInfo(files.database).isFile())
        missing << PublishedSetFiles::DatabaseName;
    if (!QFileInfo(files.ini).isFile())
        missing << PublishedSetFiles::IniName;
    if (!QFileInfo(files.pictures).isDir())
        missing << PublishedSetFiles::PicturesName + QLatin1Char('/');
    if (missing.isEmpty())
        return {};
    const QString last = missing.takeLast();
    // Example: two missing parts give "publish.ini and Pictures/ are missing."; a single part
    // takes "is".
    const QString names = missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return Error{QStringLiteral("%1 %2 missing.").arg(names, missing.isEmpty() ? QStringLiteral("is") : QStringLiteral("are"))};
}

Status checkLabelDatabase(LabelDatabase &db)
{
    if (Status s = db.open(); !s.ok())
        return s;
    QSqlQuery q(db.connection());
    // quick_check returns the single row "ok" for a sound file and otherwise rows describing
    // problems, of which only the first is shown.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return Error{QStringLiteral("%1 is damaged: %2").arg(native(db.filePath()), q.lastError().text())};
    if (const QString verdict = q.value(0).toString(); verdict != QLatin1String("ok"))
        return Error{QStringLiteral("%1 is damaged: %2").arg(native(db.filePath()), verdict)};
    // The statement is finished before the column checks run further queries on the connection.
    q.finish();
    if (Status s = checkColumns(db, LabelSchema::LabelsTable, LabelSchema::labelColumns(), LabelSchema::kFirstLabelColumns); !s.ok())
        return s;
    return checkColumns(db, LabelSchema::DetailsTable, LabelSchema::objectColumns(), LabelSchema::kFirstObjectColumns);
}

QString PublishedRows::labelName() const { return label.value(Position::LabelName).toString(); }

QStringList PublishedRows::pictureFiles() const
{
    QStringList files;
    for (const QSqlRecord &row : objects)
        addPictureFile(files, row.value(Position::ObjectName).toString(), row.value(Position::ObjectValue).toString());
    return files;
}

Result<PublishedSet> PublishedSet::check(const PublishedSetFiles &files)
{
    PublishedSet set;
    // publish.ini is read first, so a set with a broken ini fails before its database is opened.
    Result<RuntimeSettings> settings = PublishIni::read(files.ini);
    if (!settings.ok())
        return settings.error();
    set.settings = *settings;
    if (Status s = PublishFiles::requireFolder(files.pictures); !s.ok())
        return s.error();
    // Existence is tested before the database is opened, so a missing file is reported as not
    // found.
    if (!QFileInfo::exists(files.database))
        return Error{QStringLiteral("Could not find file '%1'.").arg(native(files.database))};
    LabelDatabase db(files.database);
    if (Status s = checkLabelDatabase(db); !s.ok())
        return s.error();
    Result<PublishedRows> rows = readRows(db);
    if (!rows.ok())
        return rows.error();
    set.rows = *rows;
    const Result<QStringList> missing = missingPictureFiles(set.rows.pictureFiles(), files.pictures, QStringLiteral("published label"));
    if (!missing.ok())
        return missing.error();
    set.missingPictures = *missing;
    for (const QString &picture : set.missingPictures)
        logLine(QStringLiteral("The picture \"%1\" of the published label \"%2\" is missing from the set; the label is "
                               "taken over without it.")
                    .arg(picture, set.rows.labelName()));
    return set;
}

} // namespace tavrin
