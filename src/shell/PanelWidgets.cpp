/*
 * Small factories for the main window's buttons: flat, pointing-hand link buttons, and auto-raised
 * tool buttons that show an SVG drawing from the resources when it renders and otherwise keep
 * their text.
 */
#include "shell/PanelWidgets.h"

#include "core/Named.h"

#include <QPushButton>
#include <QIcon>
#include <QToolButton>

namespace tavrin {

QPushButton *linkButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = named<QPushButton>(objectName, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QIcon toolIcon(const char *icon)
{
    // The icon name becomes the file stem of a resource path, so "rotate" gives
    // ":/tavrin/tools/rotate.svg".
    QIcon drawing(QStringLiteral(":/tavrin/tools/%1.svg").arg(QLatin1String(icon)));
    // Without Qt's SVG icon engine the icon is not null but paints nothing.
    if (drawing.pixmap(QSize(24, 24)).isNull())
        return {};
    return drawing;
}

QToolButton *toolButton(const QString &objectName, const QString &tooltip, const QString &text, QWidget *parent,
                        const char *icon)
{
    auto *button = named<QToolButton>(objectName, parent);
    button->setToolTip(tooltip);
    button->setText(text);
    button->setAutoRaise(true);
    // Text-only is the starting style and switches to icon-only only when the drawing renders, so
    // a missing file or engine leaves the caption visible.
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(34);
    if (icon) {
        const QIcon drawing = toolIcon(icon);
        if (!drawing.isNull()) {
            button->setIcon(drawing);
            button->setIconSize(QSize(24, 24));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    return button;
}

} // namespace tavrin
