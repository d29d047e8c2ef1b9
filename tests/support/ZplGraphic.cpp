/*
 * Turns the first ~DG graphic download in ZPL into a grayscale image and measures dark and light
 * runs along one of its rows. zplGraphic reads the header's total and bytes per row, hexRows
 * expands the compressed data into exactly that many full rows of hex digits, and each bit becomes
 * a black (0) or white (255) pixel.
 */
#include "ZplGraphic.h"

#include <QRegularExpression>

namespace tavrin::test {

namespace {

// A repeat count letter's value, or 0 for any other character.
int repeatCount(char c)
{
    // For example 'I' gives 3, 'h' gives 40 and 'z' gives 400.
    if (c >= 'G' && c <= 'Y')
        return c - 'G' + 1;
    if (c >= 'g' && c <= 'z')
        return (c - 'g' + 1) * 20;
    return 0;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The rows of hex digits the compressed data stands for; empty when broken.
QList<QByteArray> hexRows(const QByteArray &data, int digitsPerRow, int rows)
{
    QList<QByteArray> out;
    QByteArray row;
    int repeat = 0;
    // Pads the partial row to full width with the fill digit; ',' on an empty row fills a whole
    // row.
    auto endRow = [&](char fill) {
        row.append(digitsPerRow - row.size(), fill);
        out << row;
        row.clear();
    };
    for (const char c : data) {
        if (out.size() == rows)
            break;
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (const int n = repeatCount(c)) {
            repeat += n;
        } else if (c == ',' || c == '!') {
            endRow(c == ',' ? '0' : 'F');
        } else if (c == ':') {
            // ':' needs a previous row and must come at a row boundary, else the data counts as
            // broken.
            if (out.isEmpty() || !row.isEmpty())
                return {};
            out << out.last();
        } else if (isHexDigit(c)) {
            // Counts add up across consecutive letters: "hI5" appends 43 fives; a digit with no
            // letter is appended once.
            row.append(std::max(1, repeat), c);
            repeat = 0;
            if (row.size() > digitsPerRow)
                return {};
            if (row.size() == digitsPerRow) {
                out << row;
                row.clear();
            }
        } else {
            break; // the end of the data: the next command
        }
    }
    // Data that ends before every row arrives gives an empty list.
    return out.size() == rows ? out : QList<QByteArray>();
}

} // namespace

QImage zplGraphic(const QByteArray &zpl)
{
    static const QRegularExpression header(QStringLiteral("~DG[^,]*,(\\d+),(\\d+),"));
    const QRegularExpressionMatch m = header.match(QString::fromLatin1(zpl));
    if (!m.hasMatch())
        return {};
    const int total = m.captured(1).toInt();
    const int bytesPerRow = m.captured(2).toInt();
    // The total must be a whole number of rows: "12,3" gives 4 rows of 24 pixels.
    if (bytesPerRow <= 0 || total % bytesPerRow != 0)
        return {};
    const int rows = total / bytesPerRow;
    const QList<QByteArray> hex = hexRows(zpl.mid(m.capturedEnd()), 2 * bytesPerRow, rows);
    if (hex.isEmpty())
        return {};
    QImage image(bytesPerRow * 8, rows, QImage::Format_Grayscale8);
    for (int y = 0; y < rows; ++y) {
        const QByteArray bytes = QByteArray::fromHex(hex[y]);
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = (uchar(bytes[x / 8]) & (0x80 >> (x % 8))) ? 0 : 255;
    }
    return image;
}

QList<int> darkLightRuns(const QImage &image, int row)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const uchar *line = grey.constScanLine(row);
    int first = 0;
    int last = grey.width() - 1;
    // Light pixels (128 and above) at both ends are skipped, so the runs begin and end dark; an
    // all-light row gives an empty list.
    while (first <= last && line[first] >= 128)
        ++first;
    while (last >= first && line[last] >= 128)
        --last;
    QList<int> runs;
    for (int x = first; x <= last;) {
        const bool dark = line[x] < 128;
        int end = x;
        while (end <= last && (line[end] < 128) == dark)
            ++end;
        runs << end - x;
        x = end;
    }
    return runs;
}

} // namespace tavrin::test
