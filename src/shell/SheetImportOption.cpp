/*
 * Runs the sheet-template import for the command line: it reads the named files or folders into
 * the user's sheet list and turns the outcome into an exit status.
 */
#include "shell/SheetImportOption.h"

#include "label/SheetCatalogue.h"
#include "label/SheetTemplateImport.h"
#include "shell/CommandLine.h"
#include "shell/ProgramLine.h"

namespace tavrin {

int runSheetImportOption(const QStringList &paths, const QString &programName)
{
    if (paths.isEmpty()) {
        printProgramLine(programName, QStringLiteral("--import-sheets needs the template files or folders to read"));
        return ExitUsage;
    }
    const Result<SheetImportSummary> summary = importSheetTemplates(paths, SheetCatalogue::userPath());
    if (!summary) {
        printProgramLine(programName, summary.errorMessage());
        return ExitError;
    }
    for (const QString &problem : summary->problems)
        printProgramLine(programName, problem);
    printProgramLine(programName, summary->describe(SheetCatalogue::userPath()));
    // Each file's problem was printed above. Any of them turns a finished import into an error
    // status, though the summary is still printed.
    return summary->problems.isEmpty() ? ExitOk : ExitError;
}

} // namespace tavrin
