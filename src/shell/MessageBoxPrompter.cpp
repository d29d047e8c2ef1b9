#include "shell/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrin {

namespace {

QString defaultTitle(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::None: return QMessageBox::NoIcon;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

bool MessageBoxPrompter::ask(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    QMessageBox box(boxIcon(icon), defaultTitle(title), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(preselected == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompter::show(Icon icon, const QString &text, const QString &title)
{
    QWidget *parent = QApplication::activeWindow();
    switch (icon) {
    case Icon::None: QMessageBox(QMessageBox::NoIcon, defaultTitle(title), text, QMessageBox::Ok, parent).exec(); break;
    case Icon::Information: QMessageBox::information(parent, defaultTitle(title), text); break;
    case Icon::Warning: QMessageBox::warning(parent, defaultTitle(title), text); break;
    case Icon::Critical: QMessageBox::critical(parent, defaultTitle(title), text); break;
    case Icon::Question: QMessageBox::question(parent, defaultTitle(title), text, QMessageBox::StandardButtons(QMessageBox::Ok)); break;
    }
}

} // namespace tavrin
