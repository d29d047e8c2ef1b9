#pragma once

#include <QString>

namespace tavrin {

// The label's unit, with the stored numeric codes.
enum class ScaleMode : short { Inches = 5, Millimetres = 6 };

constexpr double kMillimetresPerInch = 25.4;
constexpr double kTwipsPerInch = 1440.0;

// Any stored code other than 5 means millimetres.
inline ScaleMode scaleModeFromCode(int code) { return code == 5 ? ScaleMode::Inches : ScaleMode::Millimetres; }
inline short scaleModeCode(ScaleMode mode) { return short(mode); }

inline double unitsPerInch(ScaleMode mode) { return mode == ScaleMode::Inches ? 1.0 : kMillimetresPerInch; }
inline double toInches(double value, ScaleMode mode) { return value / unitsPerInch(mode); }
inline double fromInches(double inches, ScaleMode mode) { return inches * unitsPerInch(mode); }
inline double convertUnits(double value, ScaleMode from, ScaleMode to) { return fromInches(toInches(value, from), to); }

// Pixels on a device of the given dots per inch.
inline double unitsToPixels(double value, ScaleMode mode, double dpi) { return toInches(value, mode) * dpi; }
inline double pixelsToUnits(double pixels, ScaleMode mode, double dpi) { return fromInches(pixels / dpi, mode); }

// The margin between the surface's corner and the label: 5 mm or 0.1 inch.
inline double rulerMargin(ScaleMode mode) { return mode == ScaleMode::Inches ? 0.1 : 5.0; }

// "mm" / "inch": the unit caption of the main window.
inline QString unitCaption(ScaleMode mode) { return mode == ScaleMode::Inches ? QStringLiteral("inch") : QStringLiteral("mm"); }

} // namespace tavrin
