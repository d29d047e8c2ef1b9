#pragma once

#include "core/Result.h"
#include "extdata/RuntimeSettings.h"
#include "publish/PublishedSetFiles.h"

#include <QList>
#include <QSqlRecord>

namespace tavrin {

class LabelDatabase;

// Column positions that merging and checking address (position 0 is the
// key column, never written).
namespace Position {
constexpr int LID = 1;
constexpr int LabelName = 2;   // Labels.lName
constexpr int ZOrder = 2;      // LabelDetails.zOrder
constexpr int ObjectName = 3;  // LabelDetails.oName
constexpr int ObjectIndex = 4; // LabelDetails.oIndex
constexpr int ObjectValue = 7; // LabelDetails.oValue
} // namespace Position

// Checks that a label database file is sound: SQLite's quick check passes
// and both tables have the label database columns in their order.
Status checkLabelDatabase(LabelDatabase &db);

// The published label as stored: the first row of Labels and every row of
// LabelDetails in the order the table returns them, addressed by position.
struct PublishedRows {
    QSqlRecord label;
    QList<QSqlRecord> objects;

    QString labelName() const;
    // The picture files the label's images and picture boxes name.
    QStringList pictureFiles() const;
};

// A published set that has passed every check that can be made before
// anything local is changed.
struct PublishedSet {
    RuntimeSettings settings;
    PublishedRows rows;
    // Pictures the label names that the set's Pictures folder lacks: the
    // set is taken over without them.
    QStringList missingPictures;

    // Reads and checks a set: publish.ini parses, the database is a sound
    // label database holding a label, every picture the label names is a
    // plain file name. A picture missing from the set's Pictures folder is
    // no error: it is logged, one line each, and listed in missingPictures.
    static Result<PublishedSet> check(const PublishedSetFiles &files);
};

// An error naming every part of a published set that its folder lacks
// ("PublishData.mdb, publish.ini and Pictures/ are missing."); none when
// all three are there.
Status checkPublishedSetParts(const PublishedSetFiles &files);

// Whether an object value names a picture file: it holds a "." and is not "Nothing".
bool namesPictureFile(const QString &value);
// Adds the picture file that an image or picture box of that value names to
// `files`, once.
void addPictureFile(QStringList &files, const QString &kind, const QString &value);
// The files that are missing from the folder; an error when one is not a
// plain file name (the message names the label as "the " + whose).
Result<QStringList> missingPictureFiles(const QStringList &files, const QString &folder, const QString &whose);

} // namespace tavrin
