/*
 * Builds a small modeless dialog that lists names and lets the user confirm one, either from the
 * list or typed. Kind changes only the object name and the title. A list click copies the item's
 * text into the line edit, OK runs confirm(), and Cancel closes without emitting. With
 * WA_DeleteOnClose set, every close deletes the dialog, so a caller must not keep its pointer
 * beyond confirmed().
 */
#include "extdata/TableBrowser.h"

#include "core/Named.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr QSize kBrowserSize(300, 380);

// A flat push button drawn as a hyperlink in the palette's link colour, with a pointing-hand
// cursor.
QPushButton *linkLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *link = named<QPushButton>(objectName, text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    return link;
}

} // namespace

TableBrowser::TableBrowser(Kind kind, const QStringList &names, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_list(new QListWidget(this)),
      m_text(new QLineEdit(this))
{
    const bool table = kind == Kind::Table;
    setObjectName(table ? QStringLiteral("frmTableBrowser") : QStringLiteral("frmFieldBrowser"));
    setWindowTitle(table ? QStringLiteral(" Table Browser") : QStringLiteral(" Field Browser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(kBrowserSize);

    m_list->setObjectName(QStringLiteral("List1"));
    m_list->addItems(names);
    m_text->setObjectName(QStringLiteral("Text1"));
    // The object names are kept exactly as written, parentheses included.
    auto *cancel = linkLabel(QStringLiteral("Label2(0)"), QStringLiteral("Cancel"), this);
    auto *ok = linkLabel(QStringLiteral("Label2(1)"), QStringLiteral("OK"), this);

    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(cancel);
    links->addWidget(ok);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 6);
    // Stretch 1 gives the list all spare height, leaving the box and the links at their natural
    // height.
    column->addWidget(m_list, 1, Qt::AlignHCenter);
    column->addWidget(m_text);
    column->addLayout(links);
    // 300 × 0.975 = 292.5, which qRound makes 293 pixels, a little narrower than the dialog.
    m_list->setFixedWidth(qRound(kBrowserSize.width() * 0.975));

    // The dialog is centred on the owner's frame when the owner is shown, otherwise on the primary
    // screen's available area.
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                   : QGuiApplication::primaryScreen()->availableGeometry();
    // Example: area centre (960, 540) and a 300×380 rect whose centre is (149, 189) put the
    // top-left corner at (811, 351).
    move(area.center() - rect().center());

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { m_text->setText(item->text()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(ok, &QPushButton::clicked, this, &TableBrowser::confirm);
}

void TableBrowser::confirm()
{
    // trimmed() is used only for the blank test; the text emitted below keeps its blanks.
    if (m_text->text().trimmed().isEmpty()) {
        m_text->setFocus();
        return;
    }
    // The signal goes out before close(), while the dialog and its box still exist.
    Q_EMIT confirmed(m_text->text());
    close();
}

} // namespace tavrin
