#pragma once

#include "core/Result.h"

#include <QVariant>
#include <optional>

namespace tavrin {

class LabelDatabase;
struct PublishedRows;

// Merging copies the published rows into the local label database column by
// column position (positions 1 to 16 of Labels, 1 to 24 of LabelDetails; a
// published file written before positions 16 and 24 existed lacks them).

// Whether a published value counts as empty: null, an empty text, zero or false.
bool isEmptyPublishedValue(const QVariant &value);

// What a published LabelDetails value at a position (2 to 24) becomes in the
// merged row: the value itself when it is not empty; when it is empty, 0 at
// positions 2 (zOrder) and 4 (oIndex), and nothing elsewhere (the column
// keeps its default).
std::optional<QVariant> mergedObjectValue(int position, const QVariant &published);

// Merges the published label into the local label database, all in one
// transaction: a local label of the same name (compared without regard to
// case) keeps its LID and takes the published columns 2 to 16 as they are;
// otherwise a new label gets the highest LID plus 1 (1 in an empty
// database). The label's object rows are replaced by the published ones.
// Returns the label's LID. On failure nothing of the merge remains.
Result<int> MergeItem(LabelDatabase &local, const PublishedRows &published);

} // namespace tavrin
