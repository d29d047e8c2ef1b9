#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace tavrin {

// Every message box of the program goes through this seam so that the
// windows show QMessageBox, the unattended runtime writes to stderr and the
// tests record and answer messages.
class Prompter {
public:
    enum class Icon { Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No };

    virtual ~Prompter() = default;

    virtual void information(const QString &text, const QString &title = {}) { show(Icon::Information, text, title); }
    virtual void warning(const QString &text, const QString &title = {}) { show(Icon::Warning, text, title); }
    virtual void critical(const QString &text, const QString &title = {}) { show(Icon::Critical, text, title); }
    // A Yes/No question; true means Yes.
    virtual bool question(const QString &text, const QString &title = {}) = 0;

    // The prompter the program uses now; never null.
    static Prompter &current();
    // Installs a prompter (nullptr restores the default); the caller keeps ownership.
    static void install(Prompter *prompter);

protected:
    virtual void show(Icon icon, const QString &text, const QString &title) = 0;
};

// Message boxes for the interactive program.
class MessageBoxPrompter : public Prompter {
public:
    bool question(const QString &text, const QString &title = {}) override;

protected:
    void show(Icon icon, const QString &text, const QString &title) override;
};

// For an unattended station: every message is a time-stamped line on standard
// error, questions are answered No and nothing ever waits for a click.
class StderrPrompter : public Prompter {
public:
    bool question(const QString &text, const QString &title = {}) override;

protected:
    void show(Icon icon, const QString &text, const QString &title) override;
};

// Records messages and answers questions from a script (tests).
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        Icon icon;
        QString text;
        QString title;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queues answers for the next questions; an unscripted question answers No.
    void answerNext(bool yes) { m_answers.append(yes); }

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear() { m_messages.clear(); }

    bool question(const QString &text, const QString &title = {}) override;

protected:
    void show(Icon icon, const QString &text, const QString &title) override;

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
};

} // namespace tavrin
