#include "shell/SheetImportOption.h"

#include "label/SheetCatalogue.h"
#include "label/SheetTemplateImport.h"
#include "shell/CommandLine.h"

#include <cstdio>

namespace tavrin {

namespace {

void printLine(const QString &programName, const QString &text)
{
    const QByteArray line = (programName + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

} // namespace

int runSheetImportOption(const QStringList &paths, const QString &programName)
{
    if (paths.isEmpty()) {
        printLine(programName, QStringLiteral("--import-sheets needs the template files or folders to read"));
        return ExitUsage;
    }
    const Result<SheetImportSummary> summary = importSheetTemplates(paths, SheetCatalogue::userPath());
    if (!summary) {
        printLine(programName, summary.errorMessage());
        return ExitError;
    }
    for (const QString &problem : summary->problems)
        printLine(programName, problem);
    printLine(programName, summary->describe(SheetCatalogue::userPath()));
    return summary->problems.isEmpty() ? ExitOk : ExitError;
}

} // namespace tavrin
