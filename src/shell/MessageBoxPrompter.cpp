/*
 * Implements the three Prompter hooks with modal QMessageBox dialogs, each parented to whatever
 * window is active when it opens. An empty title becomes the application name, and the Prompter
 * icon is mapped to the matching message box icon. The ask hook offers Yes and No, the choose hook
 * adds Cancel, and the show hook only informs.
 */
#include "shell/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrin {

namespace {

// For example, show(Icon::Warning, text, QString()) puts the application's name in the box's title
// bar.
QString defaultTitle(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// The return after the switch covers a value outside the five enumerators, which still gets a box,
// without an icon.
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

// Yes/No box: true only when Yes is pressed. A preselected No makes No the default button, and any
// other answer makes it Yes, so Enter picks the preselected answer.
bool MessageBoxPrompter::ask(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    QMessageBox box(boxIcon(icon), defaultTitle(title), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(preselected == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Yes/No/Cancel box for a decision that may also be abandoned.
Prompter::Answer MessageBoxPrompter::choose(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    QMessageBox box(boxIcon(icon), defaultTitle(title), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // Maps the preselected answer to its button. Any answer other than No or Cancel falls to Yes.
    const auto button = [](Answer answer) {
        switch (answer) {
        case Answer::No: return QMessageBox::No;
        case Answer::Cancel: return QMessageBox::Cancel;
        default: return QMessageBox::Yes;
        }
    };
    box.setDefaultButton(button(preselected));
    // With Cancel as the escape button, Escape or closing the box gives Cancel rather than a
    // guess.
    box.setEscapeButton(QMessageBox::Cancel);
    // Any other result, Cancel included, is reported as Answer::Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

// Informs only. Each kind shows a single acknowledging button, Question included, whose box gets
// just OK, so nothing is asked.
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
