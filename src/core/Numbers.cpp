/*
 * Reads numbers from text in lenient ways: leadingNumber takes the longest numeric prefix,
 * leadingWholeNumber rounds that prefix half-to-even and clamps it to int, and readNumber tries
 * the user's locale before the C locale.
 */
#include "core/Numbers.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace tavrin {

double roundHalfEven(double x)
{
    // nearbyint uses the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; std::remainder-based form avoids relying on it.
    const double r = std::round(x);
    // Only an exact half takes this route: 2.5 halves to 1.25, rounds to 1 and doubles to 2, while
    // -3.5 gives -1.75, then -2, then -4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

double leadingNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    // start is set after the blanks but before the sign, so the sign stays in the parsed text: "
    // -7.5kg" parses "-7.5".
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false, dot = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    // A bare sign or a bare dot has no digits and gives 0.
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int leadingWholeNumber(const QString &text)
{
    const double v = roundHalfEven(leadingNumber(text));
    // Clamping before the cast keeps out-of-range values defined: "9999999999" gives INT_MAX.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

std::optional<double> readNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QLocale &locale : {QLocale(), QLocale::c()}) {
        bool ok = false;
        const double value = locale.toDouble(trimmed, &ok);
        // A value that is accepted but not finite ends the search with nothing, and the C locale
        // is not tried.
        if (ok)
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavrin
