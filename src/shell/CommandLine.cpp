#include "shell/CommandLine.h"

#include "shell/ExportCommand.h"

namespace tavrin {

CommandLine CommandLine::fromArguments(const QStringList &argumentsWithoutProgram)
{
    CommandLine commandLine(argumentsWithoutProgram.join(QLatin1Char(' ')));
    commandLine.m_arguments = argumentsWithoutProgram;
    return commandLine;
}

CommandLine::CommandLine(QString text) : m_text(std::move(text)) {}

CommandLine::Form CommandLine::form() const
{
    if (m_text.isEmpty())
        return Form::Empty;
    if (ExportCommand::isExport(m_arguments))
        return Form::Export;
    if (m_text.startsWith(QLatin1Char('-')))
        return Form::Options;
    return Form::LabelName;
}

int CommandLine::runtimeOptionCount() const
{
    return form() == Form::Options ? int(m_text.mid(1).count(QLatin1Char('r'))) : 0;
}

QString CommandLine::labelName() const { return form() == Form::LabelName ? m_text : QString(); }

QString CommandLine::usage(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 [-OPTIONS | LABEL NAME | --export \"LABEL NAME\" OPTIONS]\n"
               "\n"
               "Without arguments the label designer starts.\n"
               "  LABEL NAME   print the stored label of that name and exit\n"
               "               (all words after the program name form the name)\n"
               "  -r           runtime mode: print unattended from the external database\n")
               .arg(programName)
        + ExportCommand::usage(programName)
        + QStringLiteral(
              "  --help       show this text and exit\n"
              "  --version    show the version and exit\n"
              "\n"
              "The program folder is the executable's folder, or $TAVRIN_HOME when set.\n"
              "Exit status: 0 on success, 1 when a print, an export or the runtime ends on an\n"
              "error, 2 when the label named on the command line does not exist or the\n"
              "command line is not understood.\n");
}

} // namespace tavrin
