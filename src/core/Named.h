#pragma once

#include <QString>
#include <utility>

namespace tavrin {

// Creates a Qt object with its documented objectName (controls are found by
// these names: "TextBox1(0)", "Label2(6)", ...). The arguments go to the
// object's constructor.
template <typename T, typename... Args>
T *named(const QString &objectName, Args &&...args)
{
    auto *object = new T(std::forward<Args>(args)...);
    object->setObjectName(objectName);
    return object;
}

} // namespace tavrin
