#include "shell/CommandLine.h"

namespace tavrin {

CommandLine CommandLine::fromArguments(const QStringList &argumentsWithoutProgram)
{
    return CommandLine(argumentsWithoutProgram.join(QLatin1Char(' ')));
}

CommandLine::CommandLine(QString text) : m_text(std::move(text)) {}

CommandLine::Form CommandLine::form() const
{
    if (m_text.isEmpty())
        return Form::Empty;
    if (m_text.startsWith(QLatin1Char('-')))
        return Form::Options;
    return Form::LabelName;
}

int CommandLine::runtimeOptionCount() const
{
    return form() == Form::Options ? int(m_text.mid(1).count(QLatin1Char('r'))) : 0;
}

QString CommandLine::labelName() const { return form() == Form::LabelName ? m_text : QString(); }

const QStringList &CommandLine::longOptions()
{
    static const QStringList options = {QStringLiteral("--help"), QStringLiteral("--version")};
    return options;
}

QString CommandLine::unknownOption() const
{
    if (!m_text.startsWith(QLatin1String("--")))
        return {};
    const QString option = m_text.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 0, 0);
    return longOptions().contains(option) ? QString() : option;
}

QString CommandLine::usage(const QString &programName, bool runtimeEdition)
{
    return (runtimeEdition ? runtimeUsage() : designerUsage()).arg(programName);
}

QString CommandLine::programFolderNote()
{
    return QStringLiteral("The program folder is $TAVRIN_HOME when set; otherwise the executable's\n"
                          "folder, or $XDG_DATA_HOME/tavrin (~/.local/share/tavrin) for an installed program.\n");
}

QString CommandLine::runtimeUsage()
{
    return QStringLiteral(
               "Usage: %1 [--help | --version]\n"
               "\n"
               "The unattended print station: it polls the external database set in the\n"
               "designer with \"Save To RT\" and prints the configured label for every\n"
               "due record. It shows no window and needs no display; every check and\n"
               "error is logged to standard error. SIGTERM ends it after the work in hand.\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n"
               "\n")
           + programFolderNote()
           + QStringLiteral("Exit status: 1 when the runtime ends on an error or the program folder\n"
                            "cannot be written, 2 for an unknown option.\n");
}

QString CommandLine::designerUsage()
{
    return QStringLiteral(
               "Usage: %1 [-OPTIONS | LABEL NAME]\n"
               "\n"
               "Without arguments the label designer starts (it needs a display).\n"
               "  LABEL NAME   print the stored label of that name and exit\n"
               "               (all words after the program name form the name)\n"
               "  -r           runtime mode: print unattended from the external database\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n"
               "\n")
           + programFolderNote()
           + QStringLiteral("Exit status: 0 on success, 1 when a print or the runtime ends on an error\n"
                            "or the program folder cannot be written, 2 when the label named on the\n"
                            "command line does not exist or for an unknown option.\n");
}

} // namespace tavrin
