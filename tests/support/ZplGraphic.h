#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace tavrin::test {

// The first graphic a ZPL program downloads (~DGname,total,bytesPerRow,data)
// as an image, one pixel per printer dot, dark dots black on white. The data
// is hex, two digits a byte, most significant bit first, with ZPL's
// compression: G..Y repeat the next digit 1..19 times, g..z 20..400 times
// (counts add up), ',' fills the rest of the row with 0, '!' with 1, ':'
// repeats the previous row. A null image when there is none or it is broken.
QImage zplGraphic(const QByteArray &zpl);

// The widths of alternating dark and light runs along one row of an image,
// from its first dark pixel to its last (a dark run first).
QList<int> darkLightRuns(const QImage &image, int row);

} // namespace tavrin::test
