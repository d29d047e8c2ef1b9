#include "label/ObjectLook.h"

#include <array>
#include <cmath>

namespace tavrin {

namespace {

// The classic system colour table, indexed by n of 0x80000000 + n.
constexpr std::array<QRgb, 25> kSystemColours = {
    0xFFC8C8C8, // 0 scroll bars
    0xFF3A6EA5, // 1 desktop
    0xFF0A246A, // 2 active title bar
    0xFF808080, // 3 inactive title bar
    0xFFF0F0F0, // 4 menu bar
    0xFFFFFFFF, // 5 window background
    0xFF646464, // 6 window frame
    0xFF000000, // 7 menu text
    0xFF000000, // 8 window text
    0xFFFFFFFF, // 9 title bar text
    0xFFB4B4B4, // 10 active border
    0xFFF4F7FC, // 11 inactive border
    0xFFABABAB, // 12 application workspace
    0xFF3399FF, // 13 highlight
    0xFFFFFFFF, // 14 highlight text
    0xFFF0F0F0, // 15 button face
    0xFFA0A0A0, // 16 button shadow
    0xFF6D6D6D, // 17 grey text
    0xFF000000, // 18 button text
    0xFF434E54, // 19 inactive title bar text
    0xFFFFFFFF, // 20 button highlight
    0xFF696969, // 21 3D dark shadow
    0xFFE3E3E3, // 22 3D light
    0xFF000000, // 23 tooltip text
    0xFFFFFFE1, // 24 tooltip background
};

} // namespace

QColor colourFromValue(quint32 value)
{
    if (value & kSystemColourFlag) {
        const quint32 index = value & 0xFFu;
        return QColor::fromRgb(index < kSystemColours.size() ? kSystemColours[index] : 0xFF000000);
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

quint32 valueFromColour(const QColor &colour)
{
    const QRgb rgb = colour.rgb();
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

QFont objectFont(const LabelObjectRecord &record)
{
    QFont font;
    if (!record.oTextFont.isEmpty())
        font.setFamily(record.oTextFont);
    if (std::isfinite(record.oTextSize) && record.oTextSize > 0)
        font.setPointSizeF(record.oTextSize);
    font.setBold(record.oTextBold);
    font.setItalic(record.oTextItalic);
    return font;
}

} // namespace tavrin
