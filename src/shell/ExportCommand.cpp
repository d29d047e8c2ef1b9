/*
 * Recognises, parses and runs the command-line export mode. isExport decides from the raw
 * arguments whether export mode applies. parse feeds the arguments to a QCommandLineParser, and
 * checkCombinations rejects repeated, stray, missing or conflicting options. The values then
 * become an ExportRequest, with the connection string read from --db, a file or an environment
 * variable. execute hands the request to LabelExport, writes progress to stderr and turns the
 * outcome into an exit code, while usage returns the help text for these options.
 */
#include "shell/ExportCommand.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "extdata/CsvSource.h"
#include "extdata/ExportProgress.h"
#include "printing/PrintJob.h"
#include "label/LabelDatabase.h"
#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <tuple>

namespace tavrin {

namespace {

namespace Option {
const QString Export = QStringLiteral("export");
const QString Data = QStringLiteral("data");
const QString Delimiter = QStringLiteral("delimiter");
const QString Db = QStringLiteral("db");
const QString DbFile = QStringLiteral("db-file");
const QString DbEnv = QStringLiteral("db-env");
const QString Table = QStringLiteral("table");
const QString WhereFlag = QStringLiteral("where-flag");
const QString Out = QStringLiteral("out");
const QString Printer = QStringLiteral("printer");
const QString Copies = QStringLiteral("copies");
const QString FirstLabel = QStringLiteral("first-label");
const QString Dpi = QStringLiteral("dpi");
} // namespace Option

const QStringList &valueOptions()
{
    // Every option that takes a value; --where-flag is a plain switch and is added separately in
    // parse.
    static const QStringList names{Option::Export, Option::Data,    Option::Delimiter, Option::Db,
                                   Option::DbFile, Option::DbEnv,   Option::Table,     Option::Out,
                                   Option::Printer, Option::Copies, Option::FirstLabel, Option::Dpi};
    return names;
}

// The forms of the external database's connection: on the command line, or
// kept off it (where every user can read it) in a file or a variable.
const QStringList &connectionOptions()
{
    // Exactly one of these, or --data, must supply the rows.
    static const QStringList names{Option::Db, Option::DbFile, Option::DbEnv};
    return names;
}

// A connection string is short; a file much larger than this is not one.
constexpr qint64 kMaxConnectionFileSize = 64 * 1024;

Result<char> delimiterFrom(const QString &text)
{
    // CsvSource decides what counts as a delimiter; only the message is replaced, so that it names
    // the option and the rejected text.
    const Result<char> delimiter = CsvSource::delimiterFrom(text);
    if (!delimiter)
        return makeError(QStringLiteral("--delimiter takes one ASCII character other than a quote (or \"tab\"), not \"%1\".").arg(text));
    return delimiter;
}

// A whole number from 1 to `highest` given to --option.
Result<int> countFrom(const QString &option, const QString &text, int highest)
{
    bool ok = false;
    // toInt fails on anything but a whole number, and both bounds are inclusive: with highest 5,
    // "0" and "6" fail and "5" passes.
    const int count = text.toInt(&ok);
    if (!ok || count < 1 || count > highest)
        return makeError(QStringLiteral("--%1 takes a whole number from 1 to %2, not \"%3\".").arg(option).arg(highest).arg(text));
    return count;
}

// "--a", "either --a or --b", "one of --a, --b or --c".
QString optionList(const QStringList &options, bool choice)
{
    // Example: {"a", "b"} with choice gives "either --a or --b", three options give "one of --a,
    // --b or --c", and without choice the prefix is dropped.
    QStringList dashed;
    for (const QString &option : options)
        dashed << QStringLiteral("--") + option;
    if (dashed.size() == 1)
        return dashed.front();
    const QString last = dashed.takeLast();
    const QString prefix = !choice ? QString() : dashed.size() == 1 ? QStringLiteral("either ") : QStringLiteral("one of ");
    return prefix + dashed.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Exactly one of options that exclude each other.
Status oneOf(const QCommandLineParser &parser, const QStringList &options, const QString &what)
{
    // No option and two or more options give the same error; for example, --data with --db gives
    // "Give the rows with one of --data, --db, --db-file or --db-env."
    const auto given = std::count_if(options.cbegin(), options.cend(), [&](const QString &o) { return parser.isSet(o); });
    if (given != 1)
        return makeError(QStringLiteral("Give %1 with %2.").arg(what, optionList(options, true)));
    return {};
}

// An option that only means something together with one of others.
Status onlyWith(const QCommandLineParser &parser, const QString &option, const QStringList &needed)
{
    // Nothing is reported when the option is absent or when any one of the needed options is set.
    if (parser.isSet(option) && std::none_of(needed.cbegin(), needed.cend(), [&](const QString &o) { return parser.isSet(o); }))
        return makeError(QStringLiteral("--%1 goes only with %2.").arg(option, optionList(needed, false)));
    return {};
}

// The connection string of --db, of the file --db-file names (its one
// line), or of the environment variable --db-env names.
Result<QString> connectionFrom(const QCommandLineParser &parser)
{
    // Checked in the order --db-env, then --db-file, then --db; checkCombinations has already
    // ensured that only one of them, or --data, is given, and with --data the result is the empty
    // --db value.
    if (parser.isSet(Option::DbEnv)) {
        const QString name = parser.value(Option::DbEnv);
        // The variable's name is converted to the local 8-bit encoding and its value is trimmed,
        // so an unset variable and one of only spaces fail alike.
        const QString text = qEnvironmentVariable(name.toLocal8Bit().constData()).trimmed();
        if (text.isEmpty())
            return makeError(QStringLiteral("--db-env: the environment variable %1 is not set or empty.").arg(name));
        return text;
    }
    if (!parser.isSet(Option::DbFile))
        return parser.value(Option::Db);
    QFile file(parser.value(Option::DbFile));
    const QString shown = QDir::toNativeSeparators(file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("--db-file: cannot read %1: %2").arg(shown, file.errorString()));
    // Reading one byte past the limit is enough to tell an oversized file without reading all of
    // it.
    const QByteArray bytes = file.read(kMaxConnectionFileSize + 1);
    if (bytes.size() > kMaxConnectionFileSize)
        return makeError(QStringLiteral("--db-file: %1 is larger than %2 KiB; it must hold one connection string.")
                             .arg(shown)
                             .arg(kMaxConnectionFileSize / 1024));
    const QString text = QString::fromUtf8(bytes).trimmed();
    // Trimming drops a final line break first, so only a break inside the text, or a file of only
    // blanks, fails.
    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
        return makeError(QStringLiteral("--db-file: %1 must hold one connection string on one line.").arg(shown));
    return text;
}

Status checkCombinations(const QCommandLineParser &parser)
{
    // A value option given twice fails here, rather than QCommandLineParser::value quietly
    // returning the last one.
    for (const QString &name : valueOptions()) {
        if (parser.values(name).size() > 1)
            return makeError(QStringLiteral("--%1 is given more than once.").arg(name));
    }
    // Any stray argument is rejected; the message names the first one.
    if (!parser.positionalArguments().isEmpty())
        return makeError(QStringLiteral("Unexpected argument \"%1\" (a label name of several words must be quoted).")
                             .arg(parser.positionalArguments().first()));
    // An --export of only blanks counts as missing.
    if (!parser.isSet(Option::Export) || parser.value(Option::Export).trimmed().isEmpty())
        return makeError(QStringLiteral("--export needs the name of a stored label."));
    // All checks are built first, and the first failing one in this list order is reported.
    QList<Status> checks{oneOf(parser, QStringList{Option::Data} + connectionOptions(), QStringLiteral("the rows")),
                         oneOf(parser, {Option::Out, Option::Printer}, QStringLiteral("the output")),
                         onlyWith(parser, Option::Table, connectionOptions()),
                         onlyWith(parser, Option::WhereFlag, connectionOptions()),
                         onlyWith(parser, Option::Delimiter, {Option::Data}),
                         onlyWith(parser, Option::Dpi, {Option::Out})};
    // Each connection form also needs --table, the reverse of the --table check above.
    for (const QString &form : connectionOptions())
        checks << onlyWith(parser, form, {Option::Table});
    for (const Status &s : checks) {
        if (!s)
            return s;
    }
    // These are the names whose empty value would pass the checks above; --copies, --first-label,
    // --delimiter and --dpi get their own conversion in parse.
    for (const QString &name : {Option::Data, Option::Db, Option::DbFile, Option::DbEnv, Option::Table, Option::Out, Option::Printer}) {
        if (parser.isSet(name) && parser.value(name).isEmpty())
            return makeError(QStringLiteral("--%1 needs a value.").arg(name));
    }
    return {};
}

} // namespace

bool ExportCommand::isExport(const QStringList &arguments)
{
    // --export anywhere, alone or as --export=NAME, selects export mode.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--export") || argument.startsWith(QLatin1String("--export=")))
            return true;
    }
    // Otherwise only the first argument is looked at, and it must be an option; "--data=rows.csv"
    // yields the name "data" and so counts as export mode.
    if (arguments.isEmpty() || !arguments.first().startsWith(QLatin1String("--")))
        return false;
    const QString name = arguments.first().mid(2).section(QLatin1Char('='), 0, 0);
    // "--dpi" also goes before the name of a label printed from the command line.
    return name == Option::WhereFlag || (valueOptions().contains(name) && name != Option::Dpi);
}

Result<ExportRequest> ExportCommand::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Single-dash words are read as long options, so -export is taken like --export.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString &name : valueOptions())
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(Option::WhereFlag));
    // QCommandLineParser takes the first entry as the program name, so one is prepended before the
    // real arguments.
    if (!parser.parse(QStringList{QStringLiteral("Tavrin")} + arguments))
        return makeError(parser.errorText());
    if (Status s = checkCombinations(parser); !s)
        return s.error();

    ExportRequest request;
    request.labelName = parser.value(Option::Export);
    request.csvFile = parser.value(Option::Data);
    // Read only after the combination checks, so exactly one row source is known to be given.
    const Result<QString> connection = connectionFrom(parser);
    if (!connection)
        return connection.error();
    request.connection = *connection;
    request.table = parser.value(Option::Table);
    request.dueOnly = parser.isSet(Option::WhereFlag);
    request.outputFile = parser.value(Option::Out);
    request.printer = parser.value(Option::Printer);
    if (parser.isSet(Option::Delimiter)) {
        const Result<char> delimiter = delimiterFrom(parser.value(Option::Delimiter));
        if (!delimiter)
            return delimiter.error();
        request.delimiter = *delimiter;
    }
    // Both counts share countFrom and the upper bound kMaxCopies; an option that is not given
    // leaves the request's value untouched.
    for (const auto &[option, number, highest] : {std::tuple(Option::Copies, &request.copies, kMaxCopies),
                                                  std::tuple(Option::FirstLabel, &request.firstLabel, kMaxCopies)}) {
        if (!parser.isSet(option))
            continue;
        const Result<int> count = countFrom(option, parser.value(option), highest);
        if (!count)
            return count.error();
        *number = *count;
    }
    if (parser.isSet(Option::Dpi)) {
        // pdfResolutionFrom both converts the text and supplies the error for an unusable value.
        const Result<int> dpi = pdfResolutionFrom(parser.value(Option::Dpi));
        if (!dpi)
            return dpi.error();
        request.pdfResolution = *dpi;
    }
    return request;
}

int ExportCommand::execute(const ExportRequest &request)
{
    // Progress goes to stderr, in the form ExportProgress chooses for a terminal or a
    // non-terminal.
    ExportProgress progress(stderr, ExportProgress::isTerminal(stderr));
    LabelDatabase database(ProgramFolder::labelDatabase());
    LabelExport labelExport(database, ProgramFolder::picturesDir());
    const Result<std::optional<ExportReport>> report = labelExport.run(request, progress);
    // Three outcomes map to three exit codes: a failed run, a label not found in the database (an
    // empty optional), and a finished export.
    if (!report) {
        progress.failed(report.errorMessage());
        return ExitError;
    }
    if (!report->has_value()) {
        logLine(QStringLiteral("label not found: %1").arg(request.labelName));
        return ExitLabelNotFound;
    }
    // With no printer, the destination is the written file with native separators; otherwise it is
    // the print queue.
    const QString destination = request.printer.isEmpty()
        ? QStringLiteral("written to %1").arg(QDir::toNativeSeparators((*report)->outputFile))
        : QStringLiteral("sent to %1").arg(request.printer);
    progress.finished(**report, destination);
    return ExitOk;
}

QString ExportCommand::usage(const QString &programName)
{
    // The program name fills %1, which appears only in the closing example line.
    return QStringLiteral(
               "  --export \"LABEL NAME\" --data FILE.csv --out FILE.pdf\n"
               "               print the stored label once per data row into one PDF (a page of\n"
               "               the label's size per label) and exit; no window, no display needed.\n"
               "               An object bound to a field shows the row's value of that column.\n"
               "               It ends as soon as the output is complete: with a one-row file it\n"
               "               is the fast way to print one label, without the closing delay of\n"
               "               a LABEL NAME print.\n"
               "    --data FILE.csv   the rows: a header row naming the columns, then one row per\n"
               "                      label; UTF-8, RFC 4180 quoting (\"a, \"\"b\"\"\")\n"
               "    --delimiter C     the CSV delimiter instead of \",\" (\"tab\" for a tab)\n"
               "    --db CONNECTION --table TABLE\n"
               "                      the rows of a database table instead of a CSV file, e.g.\n"
               "                      --db \"Provider=SQLite;Data Source=/srv/jobs.db\" --table jobs\n"
               "    --db-file FILE    instead of --db: the connection string is the one line of FILE\n"
               "    --db-env NAME     instead of --db: the connection string is the value of the\n"
               "                      environment variable NAME; these two keep a password off\n"
               "                      the command line, which every user of the machine can read\n"
               "    --where-flag      only the due records, chosen and marked completed the way\n"
               "                      the runtime does, by the label's flag and label-name columns\n"
               "    --out FILE.pdf    the PDF to write (replaced only once it is complete)\n"
               "    --printer QUEUE   instead of --out: one job to that print queue\n"
               "    --dpi N           the printer resolution the PDF is laid out for: barcode\n"
               "                      modules and lines of whole dots at N dots per inch\n"
               "                      (72 to 2400; default 203 or the setting PdfResolution)\n"
               "    --copies N        copies of every label (default 1)\n"
               "    --first-label N   for a label printed on a sheet: the first label goes to\n"
               "                      position N of the first sheet (across, then down)\n"
               "               Example: %1 --export \"Box 10\" --data boxes.csv --out boxes.pdf\n")
        .arg(programName);
}

} // namespace tavrin
