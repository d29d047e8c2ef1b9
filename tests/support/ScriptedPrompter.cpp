/*
 * A Prompter for tests that records every message and question in order and answers questions from
 * two queues, one of yes/no answers and one of three-way choices.
 */
#include "ScriptedPrompter.h"

namespace tavrin {

ScriptedPrompter::ScriptedPrompter() = default;
ScriptedPrompter::~ScriptedPrompter()
{
    // Uninstalls only if still installed, so a prompter installed later stays in place.
    if (Prompter::installed() == this)
        Prompter::install(nullptr);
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
    // Each question takes the front answer; once the script runs out it answers false, and the
    // question is still recorded.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

Prompter::Answer ScriptedPrompter::choose(Icon icon, const QString &text, const QString &title, Answer preselected)
{
    m_messages.append({icon, text, title, preselected});
    return m_choices.isEmpty() ? Answer::No : m_choices.takeFirst();
}

void ScriptedPrompter::show(Icon icon, const QString &text, const QString &title)
{
    // Plain messages keep the default preselected Ok in their record.
    m_messages.append({icon, text, title});
}

} // namespace tavrin
