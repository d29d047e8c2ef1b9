#pragma once

#include <QMetaType>

namespace tavrin {

// Whether a column's values are whole numbers (of any width, signed or not).
inline bool isWholeNumberType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace tavrin
