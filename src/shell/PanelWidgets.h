#pragma once

#include <QString>

class QIcon;
class QPushButton;
class QToolButton;
class QWidget;

namespace tavrin {

// A caption that acts as a button ("NEW", "Publish", "Portrait", ...).
QPushButton *linkButton(const QString &objectName, const QString &text, QWidget *parent);

// One of the main window's tool buttons. With an icon name it shows the
// drawing ":/tavrin/tools/<icon>.svg" instead of its text (the text stays the
// button's accessible name and is shown when the drawing cannot be loaded).
QToolButton *toolButton(const QString &objectName, const QString &tooltip, const QString &text, QWidget *parent,
                        const char *icon = nullptr);

// The tool drawing of that name, empty when it cannot be rendered.
QIcon toolIcon(const char *icon);

} // namespace tavrin
