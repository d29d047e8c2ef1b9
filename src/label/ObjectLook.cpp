#include "label/ObjectLook.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace tavrin {

namespace {

// System colour indices and the palette roles that play their part here.
QPalette::ColorRole systemColourRole(quint32 index)
{
    switch (index) {
    case 4: return QPalette::Window;          // menu
    case 5: return QPalette::Base;            // window background
    case 7: return QPalette::WindowText;      // menu text
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;         // button face
    case 16: return QPalette::Dark;           // button shadow
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;          // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

} // namespace

QColor colourFromValue(quint32 value)
{
    if (value & kSystemColourFlag)
        return QGuiApplication::palette().color(QPalette::Active, systemColourRole(value & 0xFFu));
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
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
