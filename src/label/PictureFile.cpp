#include "label/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>

namespace tavrin {

namespace {

// Pictures larger than this are refused rather than decoded.
constexpr int kMaxPictureSide = 20000;
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// The format Qt's readers see in some bytes ("svg", "svgz", "png", ...).
QByteArray contentFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

bool isSvgFormat(const QByteArray &format) { return format.startsWith("svg"); }

Error refused(const QString &why) { return Error{QStringLiteral("The SVG picture is refused: %1").arg(why)}; }

// A reference inside the document ("#id"), or a picture embedded as base64
// data that is not itself an SVG (which could refer to files in turn).
Status checkReference(QStringView value)
{
    const QStringView target = value.trimmed();
    if (target.startsWith(QLatin1Char('#')))
        return {};
    if (!target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return refused(QStringLiteral("it refers to \"%1\".").arg(target.left(80)));
    const qsizetype base64 = target.indexOf(QLatin1String("base64,"));
    if (base64 < 0)
        return {}; // Qt draws only base64 data; other data is ignored
    const QByteArray data = QByteArray::fromBase64(target.mid(base64 + 7).toLatin1());
    if (isSvgFormat(contentFormat(data)))
        return refused(QStringLiteral("it embeds another SVG picture."));
    return {};
}

Status checkToken(const QXmlStreamReader &xml)
{
    switch (xml.tokenType()) {
    case QXmlStreamReader::DTD:
        for (const QXmlStreamEntityDeclaration &entity : xml.entityDeclarations()) {
            if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                return refused(QStringLiteral("it declares an external entity."));
        }
        return {};
    case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget().compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive) == 0)
            return refused(QStringLiteral("it loads a style sheet."));
        return {};
    case QXmlStreamReader::StartElement:
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.name() == QLatin1String("href")) {
                if (Status s = checkReference(attribute.value()); !s.ok())
                    return s;
            }
        }
        return {};
    default:
        return {};
    }
}

} // namespace

Status PictureFile::checkSvg(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (Status s = checkToken(xml); !s.ok())
            return s;
    }
    if (xml.hasError())
        return refused(QStringLiteral("it is not well-formed (%1).").arg(xml.errorString()));
    return {};
}

Result<QImage> PictureFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{file.errorString()};
    if (file.size() > kMaxPictureBytes)
        return Error{QStringLiteral("The picture is larger than %1 bytes.").arg(kMaxPictureBytes)};
    // The bytes that are checked are the bytes that are drawn.
    const QByteArray bytes = file.readAll();
    // One reader decodes the picture, chosen here: the one its content names,
    // else the one its suffix names (for formats without a signature).
    const QByteArray content = contentFormat(bytes);
    const QByteArray format = content.isEmpty() ? QFileInfo(path).suffix().toLower().toLatin1() : content;
    if (format == "svgz")
        return refused(QStringLiteral("it is compressed."));
    if (format == "svg") {
        if (Status s = checkSvg(bytes); !s.ok())
            return s.error();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        return Error{QStringLiteral("The picture is larger than %1 pixels on a side.").arg(kMaxPictureSide)};
    QImage image = reader.read();
    if (image.isNull())
        return Error{reader.errorString()};
    return image;
}

} // namespace tavrin
