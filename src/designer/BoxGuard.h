#pragma once

#include <QString>
#include <functional>

class QLineEdit;

namespace tavrin {

// A number box that keeps its old value against bad input: when the user
// leaves the box (focus lost, Return) holding a text that is not acceptable,
// the box gets back the acceptable text it held before the user typed (which
// its change handler then applies again).
void keepLastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable);

} // namespace tavrin
