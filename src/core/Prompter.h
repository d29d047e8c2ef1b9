#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// Every message box of the program goes through this seam so that the
// windows show QMessageBox, the unattended runtime writes to stderr and the
// tests record and answer messages.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompter() = default;

    virtual void information(const QString &text, const QString &title = {}) { show(Icon::Information, text, title); }
    virtual void warning(const QString &text, const QString &title = {}) { show(Icon::Warning, text, title); }
    virtual void critical(const QString &text, const QString &title = {}) { show(Icon::Critical, text, title); }
    // A message box without an icon, with an OK button.
    void plain(const QString &text, const QString &title = {}) { show(Icon::None, text, title); }
    // A Yes/No question with the question icon and Yes preselected; true means Yes.
    bool question(const QString &text, const QString &title = {}) { return ask(Icon::Question, text, title, Answer::Yes); }
    // A Yes/No question with the given icon and preselected button.
    bool question(const QString &text, const QString &title, Icon icon, Answer preselected)
    {
        return ask(icon, text, title, preselected);
    }
    // A Yes/No/Cancel question with the question icon and Yes preselected;
    // Esc or closing the box answers Cancel.
    Answer questionWithCancel(const QString &text, const QString &title = {})
    {
        return choose(Icon::Question, text, title, Answer::Yes);
    }

    // The prompter the program uses now; never null.
    static Prompter &current();
    // Installs a prompter (nullptr restores the default); the caller keeps ownership.
    static void install(Prompter *prompter);
    // The prompter that shows message boxes, used by default while a real
    // display is there (the windows register it; the caller keeps ownership).
    // Without it, or without a display, messages go to the log.
    static void setInteractive(Prompter *prompter);
    static Prompter *installed();

protected:
    virtual void show(Icon icon, const QString &text, const QString &title) = 0;
    virtual bool ask(Icon icon, const QString &text, const QString &title, Answer preselected) = 0;
    // Yes, No or Cancel.
    virtual Answer choose(Icon icon, const QString &text, const QString &title, Answer preselected) = 0;
};

// For an unattended station: every message is a time-stamped line on standard
// error, questions are answered No and nothing ever waits for a click.
class StderrPrompter : public Prompter {
protected:
    void show(Icon icon, const QString &text, const QString &title) override;
    bool ask(Icon icon, const QString &text, const QString &title, Answer preselected) override;
    Answer choose(Icon icon, const QString &text, const QString &title, Answer preselected) override;
};

} // namespace tavrin
