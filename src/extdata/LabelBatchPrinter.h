#pragma once

#include "extdata/RuntimeCycle.h"
#include "label/LabelRenderer.h"
#include "printing/PrintJob.h"

#include <QSet>

#include <functional>

namespace tavrin {

class LabelDatabase;

// The print step of a batch, without any window: the stored label is read
// once, then painted with each due record's values as the pages of one
// document. It succeeds only once that document is with the printer (or the
// PDF file is complete); then `printed` is told, once.
class LabelBatchPrinter : public BatchPrinter {
public:
    // The print settings of a label (its printer, or the current one).
    using SettingsFor = std::function<PrintSettings(const LabelRecord &label)>;
    // A job has been handed over: settings used and the PDF file written (if any).
    using Printed = std::function<void(const PrintSettings &settings, const QString &outputFile, int pages)>;

    LabelBatchPrinter(LabelDatabase &database, QString picturesDir, SettingsFor settingsFor, Printed printed);

    // All records, or none: a record that cannot be laid out is an error.
    Status printBatch(const QString &labelName, const DueRecords &records) override;
    // Records whose label cannot be laid out are logged (once each) and left
    // out; the rest print, handed over as `handOver` says.
    Status printPrintable(const QString &labelName, DueRecords &records, const HandOver &handOver) override;

private:
    Result<LabelRenderer> renderer(const QString &labelName);
    Status print(const LabelRenderer &label, const DueRecords &records, const HandOver &handOver = {});

    QSet<QString> m_reported;
    LabelDatabase &m_database;
    QString m_picturesDir;
    SettingsFor m_settingsFor;
    Printed m_printed;
};

} // namespace tavrin
