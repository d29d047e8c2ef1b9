/*
 * Picks the prompter that messages go to and implements the one that writes to stderr. An
 * installed prompter always wins. Otherwise the registered interactive prompter is used only on a
 * real display, and a single shared StderrPrompter is used in every other case. Neither pointer is
 * owned here.
 */
#include "core/Prompter.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tavrin {

namespace {

// Set by install and setInteractive and never owned, so an object must be unregistered before it
// is destroyed.
Prompter *g_installed = nullptr;
Prompter *g_interactive = nullptr;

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

} // namespace

Prompter &Prompter::current()
{
    if (g_installed)
        return *g_installed;
    // Created on the first call and shared by every later call that falls through to the log.
    static StderrPrompter log;
    // Without a real display nobody could click a message box away.
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    if (headless || !g_interactive)
        return log;
    return *g_interactive;
}

void Prompter::install(Prompter *prompter) { g_installed = prompter; }
void Prompter::setInteractive(Prompter *prompter) { g_interactive = prompter; }
Prompter *Prompter::installed() { return g_installed; }

bool StderrPrompter::ask(Icon icon, const QString &text, const QString &title, Answer)
{
    // The preselected answer is ignored, and the log line records the answer given, for example
    // "Title [question]: Save? -> No".
    show(icon, text + QStringLiteral(" -> No"), title);
    return false;
}

Prompter::Answer StderrPrompter::choose(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    // Because ask always answers No, choose here never yields Yes or Cancel.
    return ask(icon, text, title, preselected) ? Answer::Yes : Answer::No;
}

void StderrPrompter::show(Icon icon, const QString &text, const QString &title)
{
    logLine(QStringLiteral("%1 [%2]: %3").arg(defaultTitle(title), iconWord(icon), text));
}

} // namespace tavrin
