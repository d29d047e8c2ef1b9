#include "shell/PanelWidgets.h"

#include "core/Named.h"

#include <QPushButton>
#include <QToolButton>

namespace tavrin {

QPushButton *linkButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = named<QPushButton>(objectName, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton *toolButton(const QString &objectName, const QString &tooltip, const QString &text, QWidget *parent)
{
    auto *button = named<QToolButton>(objectName, parent);
    button->setToolTip(tooltip);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(34);
    return button;
}

} // namespace tavrin
