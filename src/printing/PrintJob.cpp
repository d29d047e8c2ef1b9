#include "printing/PrintJob.h"

#include "label/SurfacePainter.h"
#include "label/ElementPainter.h"
#include "printing/PrinterList.h"
#include "core/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tavrin {

QString plainFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar(0))
            out += QLatin1Char('_');
        else
            out += c;
    }
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.trimmed().left(100);
    return out.isEmpty() ? QStringLiteral("label") : out;
}

namespace {

QString uniquePdfPath(const QString &labelName)
{
    const QDir dir(ProgramFolder::outputDir());
    const QString stem = plainFileName(labelName) + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".part")); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return path;
}

} // namespace

PrintJob::PrintJob(PrintSettings settings) : m_settings(std::move(settings)) {}

PrintJob::~PrintJob() { abort(); }

Result<std::unique_ptr<PrintJob>> PrintJob::begin(const PrintSettings &settings)
{
    std::unique_ptr<PrintJob> job(new PrintJob(settings));
    job->m_pdf = settings.printerName == kBuiltinPdfPrinter;
    if (job->m_pdf) {
        if (!QDir().mkpath(ProgramFolder::outputDir()))
            return Error{QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(ProgramFolder::outputDir()))};
        job->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->m_printer->setOutputFormat(QPrinter::PdfFormat);
        job->m_printer->setResolution(settings.pdfResolution > 0 ? settings.pdfResolution : kPdfResolution);
        job->m_outputFile = uniquePdfPath(settings.documentName);
        job->m_partFile = job->m_outputFile + QStringLiteral(".part");
        job->m_printer->setOutputFileName(job->m_partFile);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(settings.printerName);
        if (settings.printerName.isEmpty() || info.isNull())
            return Error{QStringLiteral("The printer \"%1\" is not installed.").arg(settings.printerName)};
        job->m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        job->m_printer->setOutputFormat(QPrinter::NativeFormat);
        job->m_printer->setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        job->m_printer->setCopyCount(std::max(1, settings.copies));
    }
    job->m_printer->setFullPage(true);
    job->m_printer->setDocName(settings.documentName);
    job->m_printer->setCreator(QStringLiteral("Tavrin"));
    return job;
}

Status PrintJob::startPainter(const LabelSnapshot &first)
{
    if (m_pdf) {
        // The built-in printer's paper is the label itself: a page size given
        // upright, turned when the label is wider than high.
        // A label printed as is keeps the ruler margin: the page grows by it.
        const double margin = first.furniture ? rulerMargin(first.unit) : 0.0;
        const double width = first.width + margin, height = first.height + margin;
        const QPageSize::Unit unit = first.unit == ScaleMode::Inches ? QPageSize::Inch : QPageSize::Millimeter;
        const QSizeF upright(std::min(width, height), std::max(width, height));
        m_printer->setPageLayout(QPageLayout(QPageSize(upright, unit, QString(), QPageSize::ExactMatch),
                                             width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        return Error{m_pdf ? QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(m_outputFile))
                           : QStringLiteral("The printer \"%1\" does not accept the job.").arg(m_settings.printerName)};
    }
    return {};
}

void PrintJob::paintLabel(const LabelSnapshot &label)
{
    const double dpi = m_printer->resolution();
    const double shift = unitsToPixels(label.shift, label.unit, dpi);
    if (label.furniture)
        paintRulers(*m_painter, *label.furniture, dpi, Qt::black);
    ElementPainter painter(*m_painter, label.unit, dpi, QPointF(-shift, -shift));
    for (const LabelElement &e : label.elements)
        painter.paint(e);
}

Status PrintJob::addPage(const LabelSnapshot &label)
{
    if (m_finished)
        return Error{QStringLiteral("The print document is already finished.")};
    if (!m_painter) {
        if (Status s = startPainter(label); !s.ok())
            return s;
    }
    // The built-in printer has no copy count of its own: it repeats the page.
    const int repeats = m_pdf ? std::max(1, m_settings.copies) : 1;
    for (int i = 0; i < repeats; ++i) {
        if (m_pages > 0 && !m_printer->newPage())
            return Error{QStringLiteral("The printer \"%1\" refused a new page.").arg(m_settings.printerName)};
        paintLabel(label);
        ++m_pages;
    }
    return {};
}

Status PrintJob::finish()
{
    if (m_finished)
        return {};
    m_finished = true;
    if (!m_painter)
        return {};
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        if (m_pdf)
            QFile::remove(m_partFile);
        return Error{m_pdf ? QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(m_outputFile))
                           : QStringLiteral("The printer \"%1\" did not take the job.").arg(m_settings.printerName)};
    }
    if (m_pdf) {
        if (!QFile::rename(m_partFile, m_outputFile)) {
            QFile::remove(m_partFile);
            return Error{QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(m_outputFile))};
        }
    }
    return {};
}

void PrintJob::abort()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_painter) {
        if (!m_pdf)
            m_printer->abort();
        m_painter->end();
        m_painter.reset();
    }
    if (m_pdf)
        QFile::remove(m_partFile);
}

} // namespace tavrin
