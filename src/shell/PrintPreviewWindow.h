#pragma once

#include "printing/PreviewPages.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tavrin {

class PreviewPageView;

// The print preview: shows PreviewPages one page at a time, with the
// label outlines on request, fitted to the window or at real size, and
// prints exactly those pages with "Print".
class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { FitPage, RealSize };

    PrintPreviewWindow(PreviewPages pages, QWidget *parent = nullptr);
    ~PrintPreviewWindow() override;

    // A line under the pages: which records are shown, or why none are.
    void setNote(const QString &note);

    const PreviewPages &pages() const { return m_pages; }
    int currentPage() const { return m_page; }
    void showPage(int page);
    void setZoom(Zoom zoom);
    // Dots per inch the current page is painted at.
    double pageResolution() const;

Q_SIGNALS:
    // "Print" handed the pages to the printer: the PDF file the built-in
    // printer wrote (empty for a print queue).
    void printed(const QString &outputFile);
    void printFailed(const QString &error);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintPage();
    void print();

    PreviewPages m_pages;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitPage;
    QCheckBox *m_outlines;
    QComboBox *m_zoomChoice;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_pageNumber;
    QPushButton *m_print;
    QLabel *m_note;
    QLabel *m_problem;
    QScrollArea *m_area;
    PreviewPageView *m_view;
};

} // namespace tavrin
