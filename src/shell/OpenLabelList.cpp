/*
 * Builds the fixed-size "Open Label" dialog and places it over the main window. The dialog shows
 * the given label names, sorted case-insensitively in the user's collation, and a "Print Mode"
 * check box. A click on a name reads the name and the check box, closes the dialog and then emits
 * labelChosen. Because the dialog is deleted on close, each opening starts with a new, unchecked
 * box.
 */
#include "shell/OpenLabelList.h"

#include <QCheckBox>
#include <QCollator>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {

OpenLabelList::OpenLabelList(const QStringList &labelNames, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Open Label"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->addItems(sortedForReading(labelNames));
    m_printMode = new QCheckBox(QStringLiteral("Print Mode"), this);
    m_printMode->setObjectName(QStringLiteral("Check1"));
    m_printMode->setChecked(false);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_list);
    column->addWidget(m_printMode);
    setFixedSize(260, 320);
    // Without a main window, the dialog keeps the position the window system gives it.
    if (mainWindow)
        move(placement(mainWindow->frameGeometry()));

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Both values are taken before close(), which with WA_DeleteOnClose schedules the dialog's
        // deletion.
        const QString name = item->text();
        const bool print = m_printMode->isChecked();
        close();
        Q_EMIT labelChosen(name, print);
    });
}

QStringList OpenLabelList::sortedForReading(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps names that the collator ranks equal, such as ones differing only in case,
    // in their given order.
    std::stable_sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QPoint OpenLabelList::placement(const QRect &main)
{
    // Example: a frame at (120, 80) sized 960x720 gives left 120 + 160 = 280 and top 80 + int(720
    // / 3.6) = 80 + 200 = 280.
    return QPoint(main.left() + main.width() / 6, main.top() + int(main.height() / 3.6));
}

} // namespace tavrin
