/*
 * Turns the arguments after the program name into one CommandLine. fromArguments takes a leading
 * --dpi option and its value off the list, joins the rest with single spaces into the text and
 * keeps the list as well. The query methods then classify that text on each call, and the form
 * decides which queries answer: only the label-name form yields a label name, and only the options
 * form counts runtime letters. The usage texts of the two editions are assembled from shared
 * blocks, with %1 standing for the program name.
 */
#include "shell/CommandLine.h"

#include "shell/ExportCommand.h"
#include "printing/PrintJob.h"

namespace tavrin {

CommandLine CommandLine::fromArguments(const QStringList &argumentsWithoutProgram)
{
    // A copy, because taking off --dpi removes items.
    QStringList arguments = argumentsWithoutProgram;
    // "--dpi N" (or "--dpi=N") before a label name; an export reads its own options.
    const bool dpiGiven = !ExportCommand::isExport(arguments) && !arguments.isEmpty()
        && (arguments.first() == QLatin1String("--dpi") || arguments.first().startsWith(QLatin1String("--dpi=")));
    QString dpiText;
    if (dpiGiven) {
        const QString option = arguments.takeFirst();
        dpiText = option.contains(QLatin1Char('=')) ? option.section(QLatin1Char('='), 1)
                                                     : (arguments.isEmpty() ? QString() : arguments.takeFirst());
    }
    // The remaining words join into one text, so a label name of several words needs no quotes.
    CommandLine commandLine(arguments.join(QLatin1Char(' ')));
    commandLine.m_arguments = arguments;
    if (!dpiGiven)
        return commandLine;
    // The form is judged on what remains after --dpi: "--dpi 300 --help" leaves "--help", an
    // options form, and so records a problem.
    if (commandLine.form() != Form::LabelName) {
        commandLine.m_problem = QStringLiteral("--dpi goes only before the name of a label to print, or with --export.");
        return commandLine;
    }
    // pdfResolutionFrom decides which values are accepted; on a bad value the message is kept and
    // pdfResolution() stays 0.
    const Result<int> dpi = pdfResolutionFrom(dpiText);
    if (dpi)
        commandLine.m_pdfResolution = *dpi;
    else
        commandLine.m_problem = dpi.errorMessage();
    return commandLine;
}

CommandLine::CommandLine(QString text) : m_text(std::move(text)) {}

CommandLine::Form CommandLine::form() const
{
    if (m_text.isEmpty())
        return Form::Empty;
    // Export is tested before the leading dash, since export arguments begin with a dash but must
    // not be read as option letters.
    if (ExportCommand::isExport(m_arguments))
        return Form::Export;
    if (m_text.startsWith(QLatin1Char('-')))
        return Form::Options;
    return Form::LabelName;
}

int CommandLine::runtimeOptionCount() const
{
    // Only the letters after the first dash are counted: "-rr" gives 2.
    return form() == Form::Options ? int(m_text.mid(1).count(QLatin1Char('r'))) : 0;
}

// The name is the whole joined text, spaces included.
QString CommandLine::labelName() const { return form() == Form::LabelName ? m_text : QString(); }

CommandLine::PublishedSetCommand CommandLine::publishedSetCommand() const
{
    // These commands must be the whole text; with any further argument the result is None.
    if (m_text == QLatin1String("--merge-published"))
        return PublishedSetCommand::Merge;
    if (m_text == QLatin1String("--replace-published"))
        return PublishedSetCommand::Replace;
    return PublishedSetCommand::None;
}

const QStringList &CommandLine::longOptions()
{
    // Built once on the first call; a function-local static is initialised only once, even across
    // threads.
    static const QStringList options = {QStringLiteral("--help"), QStringLiteral("--version"),
                                        QStringLiteral("--merge-published"), QStringLiteral("--replace-published"),
                                        QStringLiteral("--export"), QStringLiteral("--import-sheets")};
    return options;
}

QString CommandLine::unknownOption(bool runtimeEdition) const
{
    // In the runtime edition a short-option text is scanned after its dash, and the first letter
    // other than "r" is returned: "-rx" gives "-x", "-rr" gives an empty text.
    if (runtimeEdition && form() == Form::Options && !m_text.startsWith(QLatin1String("--"))) {
        for (const QChar letter : m_text.mid(1)) {
            if (letter != QLatin1Char('r'))
                return QStringLiteral("-") + letter;
        }
        return {};
    }
    // The designer ignores unknown option letters, so only long options are checked.
    if (!m_text.startsWith(QLatin1String("--")))
        return {};
    // Only the first word counts, cut at any "=": "--foo=1 bar" yields "--foo", which is returned
    // because the list lacks it.
    const QString option = m_text.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 0, 0);
    return longOptions().contains(option) ? QString() : option;
}

QString CommandLine::usage(const QString &programName, bool runtimeEdition)
{
    // QString::arg replaces every %1 in the chosen text, including the one ExportCommand::usage
    // was given in place of the program name.
    return (runtimeEdition ? runtimeUsage() : designerUsage()).arg(programName);
}

QString CommandLine::publishedSetOptions()
{
    // Shared by both usage texts, so the two editions describe these commands in the same words.
    return QStringLiteral(
        "  --merge-published\n"
        "               add the label of the set in the Publish folder to the label\n"
        "               database (or update the label of that name), take over the\n"
        "               set's runtime settings and exit; no window is shown\n"
        "  --replace-published\n"
        "               replace the label database and its pictures by the set in\n"
        "               the Publish folder, take over its runtime settings and exit\n");
}

QString CommandLine::sheetImportOption()
{
    return QStringLiteral("  --import-sheets FILE|FOLDER...\n"
                          "               add the rectangular label sheets of template files (the XML\n"
                          "               template format of the open label template libraries) to\n"
                          "               your own sheet list, sheets.json in the program folder, and exit\n");
}

QString CommandLine::programFolderNote()
{
    return QStringLiteral("The program folder is $TAVRIN_HOME when set; otherwise the executable's\n"
                          "folder, or $XDG_DATA_HOME/tavrin (~/.local/share/tavrin) for an installed program.\n");
}

QString CommandLine::runtimeUsage()
{
    return QStringLiteral(
               "Usage: %1 [--merge-published | --replace-published | --import-sheets FILE... | --help | --version]\n"
               "\n"
               "The unattended print station: it polls the external database set in the\n"
               "designer with \"Save To RT\" and prints the configured label for every\n"
               "due record. It shows no window and needs no display; every check and\n"
               "error is logged to standard error. SIGTERM ends it after the work in hand.\n")
           + publishedSetOptions()
           + sheetImportOption()
           + QStringLiteral("  --help       show this text and exit\n"
                            "  --version    show the version and exit\n"
                            "\n")
           + programFolderNote()
           + QStringLiteral("Exit status: 0 after a merge or replace, 1 when the runtime, a merge or a\n"
                            "replace ends on an error or the program folder cannot be written, 2 for an\n"
                            "unknown option.\n");
}

QString CommandLine::designerUsage()
{
    // ExportCommand::usage receives "%1" rather than the name, so the single arg() call in usage()
    // fills in the program name there too.
    return QStringLiteral(
               "Usage: %1 [-OPTIONS | LABEL NAME | --export \"LABEL NAME\" OPTIONS]\n"
               "\n"
               "Without arguments the label designer starts (it needs a display).\n"
               "  LABEL NAME   print the stored label of that name and exit 3 s later\n"
               "               (all words after the program name form the name); to print\n"
               "               at once, without that closing delay, use --export with a\n"
               "               one-row file\n"
               "  -r           runtime mode: print unattended from the external database\n")
           + ExportCommand::usage(QStringLiteral("%1"))
           + sheetImportOption()
           + publishedSetOptions()
           + QStringLiteral("  --help       show this text and exit\n"
                            "  --version    show the version and exit\n"
                            "\n")
           + programFolderNote()
           + QStringLiteral("Exit status: 0 on success, 1 when a print, an export, the runtime, a merge or a\n"
                            "replace ends on an error or the program folder cannot be written, 2 when\n"
                            "the label named on the command line does not exist or for an unknown option.\n");
}

} // namespace tavrin
