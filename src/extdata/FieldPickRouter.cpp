/*
 * Turns the two pending markers into a route for each confirmed column and advances them.
 */
#include "extdata/FieldPickRouter.h"

namespace tavrin {

FieldPickRouter::Route FieldPickRouter::route()
{
    Route r{Target::ObjectDataField, false};
    if (labelNamePickPending) {
        r.target = Target::LabelNameColumn;
        labelNamePickPending = false;
    } else if (flagPickPending) {
        r = {Target::FlagColumn, true};
        labelNamePickPending = true;
    }
    // Cleared on every path; only the flag branch arms the label-name pick.
    flagPickPending = false;
    return r;
}

} // namespace tavrin
