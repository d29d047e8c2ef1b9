/*
 * Declares the message box Prompter for the interactive program. Its three overrides are
 * protected, so outside code reaches them only through Prompter.
 */
#pragma once

#include "core/Prompter.h"

namespace tavrin {

// Message boxes for the interactive program.
class MessageBoxPrompter : public Prompter {
protected:
    void show(Icon icon, const QString &text, const QString &title) override;
    bool ask(Icon icon, const QString &text, const QString &title, Answer preselected) override;
    Answer choose(Icon icon, const QString &text, const QString &title, Answer preselected) override;
};

} // namespace tavrin
