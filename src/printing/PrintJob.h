#pragma once

#include "core/Result.h"
#include "printing/LabelSnapshot.h"

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace tavrin {

struct PrintSettings {
    QString printerName;     // a CUPS queue, or the built-in PDF printer
    bool landscape = false;  // the orientation caption is anything but "Portrait"
    int copies = 1;          // copies of every page
    QString documentName;    // the label's name: job title and PDF file name
    int pdfResolution = 0;   // dots per inch of the built-in PDF printer; 0: kPdfResolution
};

// One print document: pages are added one label at a time and the document
// goes to the spooler (or the PDF file appears) only when it is finished.
// The built-in PDF printer writes Output/<label>-<date-time>.pdf in the
// program folder; its pages have exactly the label's size.
class PrintJob {
public:
    ~PrintJob();

    static Result<std::unique_ptr<PrintJob>> begin(const PrintSettings &settings);

    // Paints one label on a new page (the first page needs none). Every
    // object is painted at the printer's own resolution.
    Status addPage(const LabelSnapshot &label);
    // Ends the document; the error says why the printer did not take it.
    // Without any page nothing is printed and nothing is written.
    Status finish();
    // Drops the document: nothing reaches the printer, no file remains.
    void abort();

    int pageCount() const { return m_pages; }
    bool isPdf() const { return m_pdf; }
    // The PDF file written by the built-in printer (after finish()).
    QString outputFile() const { return m_outputFile; }
    const PrintSettings &settings() const { return m_settings; }

    // The resolution used for the built-in PDF printer.
    static constexpr int kPdfResolution = 1200;

private:
    explicit PrintJob(PrintSettings settings);
    Status startPainter(const LabelSnapshot &first);
    void paintLabel(const LabelSnapshot &label);

    PrintSettings m_settings;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_pdf = false;
    int m_pages = 0;
    bool m_finished = false;
    QString m_partFile;
    QString m_outputFile;
};

// A file name made from a label name: no path separators, no leading dots,
// no control characters.
QString plainFileName(const QString &name);

} // namespace tavrin
