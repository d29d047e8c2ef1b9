#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace tavrin {

// A caption that acts as a button ("NEW", "Publish", "Portrait", ...).
QPushButton *linkButton(const QString &objectName, const QString &text, QWidget *parent);

// One of the main window's tool buttons.
QToolButton *toolButton(const QString &objectName, const QString &tooltip, const QString &text, QWidget *parent);

} // namespace tavrin
