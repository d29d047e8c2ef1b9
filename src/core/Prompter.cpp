#include "core/Prompter.h"

#include "core/Log.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrin {

namespace {

Prompter *g_installed = nullptr;

QString iconWord(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::None: return QStringLiteral("message");
    case Prompter::Icon::Information: return QStringLiteral("information");
    case Prompter::Icon::Warning: return QStringLiteral("warning");
    case Prompter::Icon::Critical: return QStringLiteral("error");
    case Prompter::Icon::Question: return QStringLiteral("question");
    }
    return {};
}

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

Prompter &Prompter::current()
{
    if (g_installed)
        return *g_installed;
    static MessageBoxPrompter boxes;
    static StderrPrompter log;
    // Without a real display nobody could click a message box away.
    const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal")
        || !qobject_cast<QApplication *>(QCoreApplication::instance());
    if (headless)
        return log;
    return boxes;
}

void Prompter::install(Prompter *prompter) { g_installed = prompter; }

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

bool StderrPrompter::ask(Icon icon, const QString &text, const QString &title, Answer)
{
    show(icon, text + QStringLiteral(" -> No"), title);
    return false;
}

void StderrPrompter::show(Icon icon, const QString &text, const QString &title)
{
    logLine(QStringLiteral("%1 [%2]: %3").arg(defaultTitle(title), iconWord(icon), text));
}

ScriptedPrompter::ScriptedPrompter() = default;
ScriptedPrompter::~ScriptedPrompter()
{
    if (g_installed == this)
        g_installed = nullptr;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Message &m : m_messages)
        out << m.text;
    return out;
}

bool ScriptedPrompter::ask(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    m_messages.append({icon, text, title, preselected});
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

void ScriptedPrompter::show(Icon icon, const QString &text, const QString &title)
{
    m_messages.append({icon, text, title});
}

} // namespace tavrin
