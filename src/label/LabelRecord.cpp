/*
 * Turns copies text into a count, refusing any number that is fractional, below 1 or above
 * kMaxCopies, such as 2.5 or 0.
 */
#include "label/LabelRecord.h"

#include "core/Numbers.h"

#include <cmath>

namespace tavrin {

std::optional<int> readCopies(const QString &text)
{
    const std::optional<double> copies = readNumber(text);
    if (!copies || *copies != std::trunc(*copies) || *copies < 1 || *copies > kMaxCopies)
        return std::nullopt;
    return int(*copies);
}

} // namespace tavrin
