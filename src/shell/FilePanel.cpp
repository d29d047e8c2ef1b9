/*
 * Builds the File group box: a name edit and Save, Open and Delete Label tool buttons in one grid
 * row, under a caption that spans all four columns. The buttons' clicked signals are passed on as
 * the panel's own saveClicked, openClicked and deleteClicked signals. The label name is read and
 * written straight through the edit.
 */
#include "shell/FilePanel.h"

#include "core/Named.h"
#include "shell/PanelWidgets.h"
#include "shell/WidgetNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tavrin {

FilePanel::FilePanel(QWidget *parent)
    : QGroupBox(QStringLiteral("File"), parent),
      m_name(named<QLineEdit>(WidgetName::labelName, this)),
      m_save(toolButton(WidgetName::saveTool, QStringLiteral("Save"), QStringLiteral("Save"), this, "save"))
{
    setObjectName(WidgetName::fileFrame);
    QToolButton *open = toolButton(WidgetName::openTool, QStringLiteral("Open"), QStringLiteral("Open"), this, "open");
    QToolButton *remove = toolButton(WidgetName::deleteLabelTool, QStringLiteral("Delete Label"), QStringLiteral("Del"), this,
                                      "deletelabel");
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral(" LabelName "), this), 0, 0, 1, 4);
    grid->addWidget(m_name, 1, 0);
    grid->addWidget(m_save, 1, 1);
    grid->addWidget(open, 1, 2);
    grid->addWidget(remove, 1, 3);
    // The panel only relays the button signals; the saving, opening and deleting happen in whoever
    // connects to them.
    connect(m_save, &QToolButton::clicked, this, &FilePanel::saveClicked);
    connect(open, &QToolButton::clicked, this, &FilePanel::openClicked);
    connect(remove, &QToolButton::clicked, this, &FilePanel::deleteClicked);
}

QString FilePanel::labelName() const { return m_name->text(); }

void FilePanel::setLabelName(const QString &name) { m_name->setText(name); }

void FilePanel::askForName()
{
    // Nothing in the panel turns auto-raise off again, so Save keeps standing out after the first
    // call.
    m_save->setAutoRaise(true);
    m_name->setFocus();
}

} // namespace tavrin
