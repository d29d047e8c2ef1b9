#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavrin {

// Reads picture files of labels. Qt draws an SVG picture with a reader that
// follows references to other files: <image href="../../anything.png"> and
// <?xml-stylesheet href="/any/file.css"?> are read from wherever they point.
// A picture must not show what lies outside the pictures folder, so an SVG
// is read only when it refers to nothing but itself and to pictures embedded
// in it.
class PictureFile {
public:
    // The picture in a file, decoded by the reader its content names (or, for
    // a format without a signature, its name's suffix) and no other. An SVG
    // that refers to another file, or that is compressed (its references
    // cannot be seen), is refused.
    static Result<QImage> read(const QString &path);

    // Whether SVG text refers only to itself and to embedded raster pictures.
    static Status checkSvg(const QByteArray &svg);
};

} // namespace tavrin
