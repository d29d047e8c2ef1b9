#include "shell/ExportCommand.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "extdata/CsvReader.h"
#include "extdata/ExportProgress.h"
#include "printing/PrintJob.h"
#include "label/LabelDatabase.h"
#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

#include <tuple>

namespace tavrin {

namespace {

namespace Option {
const QString Export = QStringLiteral("export");
const QString Data = QStringLiteral("data");
const QString Delimiter = QStringLiteral("delimiter");
const QString Db = QStringLiteral("db");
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
    static const QStringList names{Option::Export, Option::Data, Option::Delimiter, Option::Db,
                                   Option::Table,  Option::Out,  Option::Printer,   Option::Copies,
                                   Option::FirstLabel, Option::Dpi};
    return names;
}

Result<char> delimiterFrom(const QString &text)
{
    if (text == QLatin1String("tab") || text == QLatin1String("\\t"))
        return '\t';
    if (text.size() != 1 || !CsvReader::isValidDelimiter(text.front()))
        return makeError(QStringLiteral("--delimiter takes one ASCII character other than a quote (or \"tab\"), not \"%1\".").arg(text));
    return char(text.front().unicode());
}

// A whole number from 1 to `highest` given to --option.
Result<int> countFrom(const QString &option, const QString &text, int highest)
{
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok || count < 1 || count > highest)
        return makeError(QStringLiteral("--%1 takes a whole number from 1 to %2, not \"%3\".").arg(option).arg(highest).arg(text));
    return count;
}

// Exactly one of two options that exclude each other.
Status oneOf(const QCommandLineParser &parser, const QString &a, const QString &b, const QString &what)
{
    if (parser.isSet(a) == parser.isSet(b))
        return makeError(QStringLiteral("Give %1 with either --%2 or --%3.").arg(what, a, b));
    return {};
}

// An option that only means something together with another.
Status onlyWith(const QCommandLineParser &parser, const QString &option, const QString &needed)
{
    if (parser.isSet(option) && !parser.isSet(needed))
        return makeError(QStringLiteral("--%1 goes only with --%2.").arg(option, needed));
    return {};
}

Status checkCombinations(const QCommandLineParser &parser)
{
    for (const QString &name : valueOptions()) {
        if (parser.values(name).size() > 1)
            return makeError(QStringLiteral("--%1 is given more than once.").arg(name));
    }
    if (!parser.positionalArguments().isEmpty())
        return makeError(QStringLiteral("Unexpected argument \"%1\" (a label name of several words must be quoted).")
                             .arg(parser.positionalArguments().first()));
    if (!parser.isSet(Option::Export) || parser.value(Option::Export).trimmed().isEmpty())
        return makeError(QStringLiteral("--export needs the name of a stored label."));
    for (const Status &s : {oneOf(parser, Option::Data, Option::Db, QStringLiteral("the rows")),
                            oneOf(parser, Option::Out, Option::Printer, QStringLiteral("the output")),
                            onlyWith(parser, Option::Table, Option::Db), onlyWith(parser, Option::Db, Option::Table),
                            onlyWith(parser, Option::WhereFlag, Option::Db), onlyWith(parser, Option::Delimiter, Option::Data),
                            onlyWith(parser, Option::Dpi, Option::Out)}) {
        if (!s)
            return s;
    }
    for (const QString &name : {Option::Data, Option::Db, Option::Table, Option::Out, Option::Printer}) {
        if (parser.isSet(name) && parser.value(name).isEmpty())
            return makeError(QStringLiteral("--%1 needs a value.").arg(name));
    }
    return {};
}

} // namespace

bool ExportCommand::isExport(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--export") || argument.startsWith(QLatin1String("--export=")))
            return true;
    }
    if (arguments.isEmpty() || !arguments.first().startsWith(QLatin1String("--")))
        return false;
    const QString name = arguments.first().mid(2).section(QLatin1Char('='), 0, 0);
    // "--dpi" also goes before the name of a label printed from the command line.
    return name == Option::WhereFlag || (valueOptions().contains(name) && name != Option::Dpi);
}

Result<ExportRequest> ExportCommand::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString &name : valueOptions())
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(Option::WhereFlag));
    if (!parser.parse(QStringList{QStringLiteral("Tavrin")} + arguments))
        return makeError(parser.errorText());
    if (Status s = checkCombinations(parser); !s)
        return s.error();

    ExportRequest request;
    request.labelName = parser.value(Option::Export);
    request.csvFile = parser.value(Option::Data);
    request.connection = parser.value(Option::Db);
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
        const Result<int> dpi = pdfResolutionFrom(parser.value(Option::Dpi));
        if (!dpi)
            return dpi.error();
        request.pdfResolution = *dpi;
    }
    return request;
}

int ExportCommand::execute(const ExportRequest &request)
{
    ExportProgress progress(stderr, ExportProgress::isTerminal(stderr));
    LabelDatabase database(ProgramFolder::labelDatabase());
    LabelExport labelExport(database, ProgramFolder::picturesDir());
    const Result<std::optional<ExportReport>> report = labelExport.run(request, progress);
    if (!report) {
        progress.failed(report.errorMessage());
        return ExitError;
    }
    if (!report->has_value()) {
        logLine(QStringLiteral("label not found: %1").arg(request.labelName));
        return ExitLabelNotFound;
    }
    const QString destination = request.printer.isEmpty()
        ? QStringLiteral("written to %1").arg(QDir::toNativeSeparators((*report)->outputFile))
        : QStringLiteral("sent to %1").arg(request.printer);
    progress.finished(**report, destination);
    return ExitOk;
}

QString ExportCommand::usage(const QString &programName)
{
    return QStringLiteral(
               "  --export \"LABEL NAME\" --data FILE.csv --out FILE.pdf\n"
               "               print the stored label once per data row into one PDF (a page of\n"
               "               the label's size per label) and exit; no window, no display needed.\n"
               "               An object bound to a field shows the row's value of that column.\n"
               "    --data FILE.csv   the rows: a header row naming the columns, then one row per\n"
               "                      label; UTF-8, RFC 4180 quoting (\"a, \"\"b\"\"\")\n"
               "    --delimiter C     the CSV delimiter instead of \",\" (\"tab\" for a tab)\n"
               "    --db CONNECTION --table TABLE\n"
               "                      the rows of a database table instead of a CSV file, e.g.\n"
               "                      --db \"Provider=SQLite;Data Source=/srv/jobs.db\" --table jobs\n"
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
