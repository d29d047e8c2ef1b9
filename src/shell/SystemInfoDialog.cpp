/*
 * Shows a SystemInfo as a two-column tree, with a bold heading row per section and that section's
 * entries beneath it, in its own top-level window. The dialog keeps its own copy of the info,
 * moved in at construction, so the list and the clipboard text come from the same values. "Copy to
 * clipboard" calls copyToClipboard; "Close" closes the window.
 */
#include "shell/SystemInfoDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// For each section, in order of first appearance, it adds one heading and then scans every entry
// for those of that section, so each entry lands under its own heading.
QTreeWidget *buildList(const SystemInfo &info, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lstInfo"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    // ExtendedSelection lets the user select several rows at once.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString &section : info.sections()) {
        auto *heading = new QTreeWidgetItem(list, {section});
        heading->setFirstColumnSpanned(true);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        for (const SystemInfo::Entry &e : info.entries()) {
            if (e.section == section)
                new QTreeWidgetItem(heading, {e.name, e.value});
        }
    }
    // Expanding runs after filling so every heading shows its entries; column 0 is sized to the
    // longest name and the value column takes the rest of the width.
    list->expandAll();
    list->resizeColumnToContents(0);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

// Qt::Window makes this a separate top-level window even when it has a parent.
SystemInfoDialog::SystemInfoDialog(SystemInfo info, QWidget *parent) : QWidget(parent, Qt::Window), m_info(std::move(info))
{
    setObjectName(QStringLiteral("frmSysInfo"));
    setWindowTitle(QStringLiteral("System Information"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(buildList(m_info, this));

    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Close is the default button and takes focus, so Enter closes the window.
    close->setDefault(true);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(copy, &QPushButton::clicked, this, &SystemInfoDialog::copyToClipboard);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    close->setFocus();
    resize(720, 440);
}

void SystemInfoDialog::copyToClipboard() const { QGuiApplication::clipboard()->setText(m_info.toText()); }

} // namespace tavrin
