#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QObject;

namespace tavrin {

// The number boxes of the main window act on a value at two moments: a text
// the program writes acts at once, a text the user types acts when the user
// leaves the box (Return or focus lost), so a half-typed number never moves
// an object. `apply` runs at those moments; `context` owns the connections.
void onBoxValue(QLineEdit *box, QObject *context, const std::function<void()> &apply);

// A number box that keeps its old value against bad input: when the user
// leaves the box holding a text that is not acceptable, the box shows again
// the acceptable text it held before the user typed, without acting on it
// (nothing acted on the bad text). Install after onBoxValue.
void keepLastGoodText(QLineEdit *box, std::function<bool(const QString &)> acceptable);

} // namespace tavrin
