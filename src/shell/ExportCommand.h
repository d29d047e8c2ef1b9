#pragma once

#include "core/Result.h"
#include "extdata/LabelExport.h"

#include <QStringList>

namespace tavrin {

// The export form of the command line:
//   --export "LABEL NAME" (--data FILE.csv [--delimiter C] | --db CONNECTION --table TABLE [--where-flag])
//                         (--out FILE.pdf | --printer QUEUE) [--copies N] [--first-label N]
// Options may come in any order, each as "--name value" or "--name=value".
class ExportCommand {
public:
    // Whether the arguments ask for an export: one of them is --export, or
    // the first is another option of the export (which then lacks --export).
    static bool isExport(const QStringList &arguments);
    // The request, or the usage error that says what is wrong.
    static Result<ExportRequest> parse(const QStringList &arguments);
    // Runs the request in a program that has its application object and its
    // program folder; writes progress, the summary or the error on standard
    // error. Returns the exit status.
    static int execute(const ExportRequest &request);
    // The export's lines of the --help text.
    static QString usage(const QString &programName);
};

} // namespace tavrin
