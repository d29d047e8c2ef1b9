#pragma once

#include "core/Result.h"
#include "extdata/DueRecord.h"
#include "label/LabelBinding.h"

namespace tavrin {

// The first records of a bound label's table, for a look at the label
// filled with real values. They are only read: nothing is claimed, locked
// or marked. With the flag and label-name columns set they are the records
// a print of the label would take (the label's name, the execute value);
// otherwise the first rows of the table (after `skip` rows). Values are
// bound parameters and names are checked against the database's own lists.
class PreviewRecords {
public:
    static Result<DueRecords> read(const LabelBinding &binding, const QString &labelName, int limit, int skip = 0);
};

} // namespace tavrin
