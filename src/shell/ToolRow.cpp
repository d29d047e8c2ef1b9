/*
 * Builds a horizontal row of tool buttons from a fixed table, one per object kind. Each button
 * emits placeClicked with its own kind. A delete button follows that emits deleteObjectClicked,
 * and a trailing stretch keeps all the buttons packed to the left.
 */
#include "shell/ToolRow.h"

#include "shell/PanelWidgets.h"
#include "shell/WidgetNames.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tavrin {

ToolRow::ToolRow(QWidget *parent) : QWidget(parent)
{
    auto *box = new QHBoxLayout(this);
    // Zero margins let the row sit flush inside whatever layout holds it.
    box->setContentsMargins(0, 0, 0, 0);
    struct Placing {
        // A reference to a WidgetName constant; the table is only used inside this constructor.
        const QString &name;
        const char *tooltip;
        const char *text;
        const char *icon;
        ObjectTool tool;
    };
    const Placing placing[] = {{WidgetName::textTool, "Text", "T", "text", ObjectTool::Text},
                               {WidgetName::multiLineTextTool, "MultiLines Text", "¶", "multiline", ObjectTool::MultiLineText},
                               {WidgetName::imageTool, "Image", "Img", "image", ObjectTool::Image},
                               {WidgetName::pictureBoxTool, "Picture box", "Pic", "picturebox", ObjectTool::PictureBox},
                               {WidgetName::barcodeTool, "Barcode 36", "|||", "barcode", ObjectTool::Barcode},
                               {WidgetName::boxTool, "Box", "▭", "box", ObjectTool::Box},
                               {WidgetName::ellipseTool, "Ellipse", "◯", "ellipse", ObjectTool::Ellipse},
                               {WidgetName::lineTool, "Line", "╱", "line", ObjectTool::Line}};
    for (const Placing &p : placing) {
        // The tooltip and text are UTF-8 literals decoded with fromUtf8, because some button texts
        // are symbols such as "¶" or "▭".
        QToolButton *button = toolButton(p.name, QString::fromUtf8(p.tooltip), QString::fromUtf8(p.text), this, p.icon);
        // The kind is copied into the lambda, so each button emits its own tool, not the last one
        // in the loop.
        connect(button, &QToolButton::clicked, this, [this, tool = p.tool] { Q_EMIT placeClicked(tool); });
        box->addWidget(button);
    }
    QToolButton *remove = toolButton(WidgetName::deleteObjectTool, QStringLiteral("Delete Object"), QStringLiteral("✕"), this,
                                      "deleteobject");
    connect(remove, &QToolButton::clicked, this, &ToolRow::deleteObjectClicked);
    box->addWidget(remove);
    box->addStretch();
}

} // namespace tavrin
