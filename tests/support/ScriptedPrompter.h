#pragma once

#include "core/Prompter.h"

#include <QList>

namespace tavrin {

// Records messages and answers questions from a script (tests).
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        Icon icon;
        QString text;
        QString title;
        // Questions only: the button preselected.
        Answer preselected = Answer::Ok;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queues answers for the next questions; an unscripted question answers No.
    void answerNext(bool yes) { m_answers.append(yes); }
    // Queues answers for the next Yes/No/Cancel questions; an unscripted one answers No.
    void chooseNext(Answer answer) { m_choices.append(answer); }

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear() { m_messages.clear(); }

protected:
    void show(Icon icon, const QString &text, const QString &title) override;
    bool ask(Icon icon, const QString &text, const QString &title, Answer preselected) override;
    Answer choose(Icon icon, const QString &text, const QString &title, Answer preselected) override;

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
    QList<Answer> m_choices;
};

} // namespace tavrin
