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

CommandLine::PublishedSetCommand CommandLine::publishedSetCommand() const
{
    if (m_text == QLatin1String("--merge-published"))
        return PublishedSetCommand::Merge;
    if (m_text == QLatin1String("--replace-published"))
        return PublishedSetCommand::Replace;
    return PublishedSetCommand::None;
}

QString CommandLine::usage(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 [-OPTIONS | LABEL NAME]\n"
               "\n"
               "Without arguments the label designer starts.\n"
               "  LABEL NAME   print the stored label of that name and exit\n"
               "               (all words after the program name form the name)\n"
               "  -r           runtime mode: print unattended from the external database\n"
               "  --merge-published\n"
               "               add the label of the set in the Publish folder to the label\n"
               "               database (or update the label of that name), take over the\n"
               "               set's runtime settings and exit; no window is shown\n"
               "  --replace-published\n"
               "               replace the label database and its pictures by the set in\n"
               "               the Publish folder, take over its runtime settings and exit\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n"
               "\n"
               "The program folder is the executable's folder, or $TAVRIN_HOME when set.\n"
               "Exit status: 0 on success, 1 when a print, the runtime, a merge or a replace\n"
               "ends on an error, 2 when the label named on the command line does not exist.\n")
        .arg(programName);
}

} // namespace tavrin
