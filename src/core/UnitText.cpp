/*
 * Writes and reads the unit-dependent numbers of the label frame in the user's locale. The writers
 * choose fixed, shortest or seven-digit notation. readLabelSize runs readSizeBox on both boxes and
 * yields a positive QSizeF, or the first error, naming its box.
 */
#include "core/UnitText.h"

#include <QLocale>
#include <cmath>

namespace tavrin {

namespace {

// The user's locale, writing numbers without group separators.
QLocale userLocale()
{
    QLocale locale;
    // Without group separators, 1234.5 is written as "1234.5", not "1,234.5".
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString labelFrameCaption(ScaleMode unit)
{
    return unit == ScaleMode::Inches ? QStringLiteral("LABEL [Imperial]") : QStringLiteral("LABEL [Metric]");
}

double scrollStep(ScaleMode unit) { return unit == ScaleMode::Inches ? 100.0 : 10.0; }

QString formatSize(double value, ScaleMode unit)
{
    // With 3.14159 this gives "3.1" in millimetres and "3.14" in inches; the decimal mark follows
    // the locale.
    return userLocale().toString(value, 'f', unit == ScaleMode::Inches ? 2 : 1);
}

QString sizeBoxText(double value) { return userLocale().toString(value, 'g', QLocale::FloatingPointShortest); }

QString plainNumberText(double value) { return userLocale().toString(value, 'g', 7); }

QString formatFixed(double value, int decimals) { return userLocale().toString(value, 'f', decimals); }

ScaleMode unitAfterSwitch(const QString &unitButtonCaption)
{
    // Only the exact caption "mm" yields inches; "inch", an empty text or anything else yields
    // millimetres.
    return unitButtonCaption == QLatin1String("mm") ? ScaleMode::Inches : ScaleMode::Millimetres;
}

Result<double> readSizeBox(const QString &text, const QString &dimension)
{
    const std::optional<double> value = readNumber(text);
    if (!value)
        return makeError(QStringLiteral("Label %1 \"%2\" is not a number.").arg(dimension, text));
    // Tested after the number check, so "-3" gets the "greater than 0" message, not "not a
    // number".
    if (*value <= 0)
        return makeError(QStringLiteral("Label %1 must be greater than 0.").arg(dimension));
    return *value;
}

Result<QSizeF> readLabelSize(const QString &widthText, const QString &heightText)
{
    const Result<double> width = readSizeBox(widthText, QStringLiteral("width"));
    // Width is checked first: when both boxes are bad, only the width's error is returned.
    if (!width)
        return width.error();
    const Result<double> height = readSizeBox(heightText, QStringLiteral("height"));
    if (!height)
        return height.error();
    return QSizeF(*width, *height);
}

} // namespace tavrin
