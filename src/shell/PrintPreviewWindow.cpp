/*
 * Shows print preview pages one at a time in a scroll area, each rendered as an image at a
 * resolution set by the zoom mode. The window also offers paging, an outline toggle and a Print
 * button. showPage clamps the index and calls repaintPage, which asks PreviewPages for the image
 * and shows any layout problem below it. The outline box, zoom changes and, in fit mode, resizes
 * all repaint. Print is enabled only if the pages report no problem at construction, and its
 * result is passed on as printed or printFailed.
 */
#include "shell/PrintPreviewWindow.h"

#include "core/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin {

// One page as an image, at the size it is painted.
class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }

    // The fixed size makes the scroll area take the image's size as its content, so scroll bars
    // appear whenever the page is larger than the viewport.
    void setImage(QImage image)
    {
        m_image = std::move(image);
        setFixedSize(m_image.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

namespace {
// Room around the page inside the scroll area when it is fitted.
constexpr int kPageGap = 16;
} // namespace

PrintPreviewWindow::PrintPreviewWindow(PreviewPages pages, QWidget *parent)
    : QDialog(parent),
      m_pages(std::move(pages)),
      m_outlines(named<QCheckBox>(QStringLiteral("showOutlines"), QStringLiteral("Show label outlines"), this)),
      m_zoomChoice(named<QComboBox>(QStringLiteral("zoom"), this)),
      m_previous(named<QPushButton>(QStringLiteral("previousPage"), QStringLiteral("< Previous"), this)),
      m_next(named<QPushButton>(QStringLiteral("nextPage"), QStringLiteral("Next >"), this)),
      m_pageNumber(named<QLabel>(QStringLiteral("pageNumber"), this)),
      m_print(named<QPushButton>(QStringLiteral("printButton"), QStringLiteral("Print"), this)),
      m_note(named<QLabel>(QStringLiteral("note"), this)),
      m_problem(named<QLabel>(QStringLiteral("problem"), this)),
      m_area(named<QScrollArea>(QStringLiteral("pageArea"), this)),
      m_view(new PreviewPageView(m_area))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    const QString name = m_pages.settings().documentName;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Print Preview") : QStringLiteral("Print Preview - %1").arg(name));
    setAttribute(Qt::WA_DeleteOnClose);
    // Index 0 is fit page and index 1 is real size; both the index handler below and setZoom rely
    // on this order.
    m_zoomChoice->addItems({QStringLiteral("Fit page"), QStringLiteral("100 %")});
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_note->setWordWrap(true);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setWidget(m_view);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_print);
    tools->addSpacing(12);
    tools->addWidget(m_previous);
    tools->addWidget(m_pageNumber);
    tools->addWidget(m_next);
    tools->addSpacing(12);
    tools->addWidget(m_zoomChoice);
    tools->addWidget(m_outlines);
    tools->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(m_area, 1);
    column->addWidget(m_problem);
    column->addWidget(m_note);

    connect(m_outlines, &QCheckBox::toggled, this, &PrintPreviewWindow::repaintPage);
    connect(m_zoomChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(index == 0 ? Zoom::FitPage : Zoom::RealSize); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_print, &QPushButton::clicked, this, &PrintPreviewWindow::print);

    m_print->setEnabled(m_pages.problem().ok());
    resize(900, 700);
    // Paints the first page; with no pages this shows "Page 0 of 0" with both arrows disabled.
    showPage(0);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::setNote(const QString &note) { m_note->setText(note); }

void PrintPreviewWindow::showPage(int page)
{
    const int pages = m_pages.pageCount();
    // With 0 pages the upper bound is max(0, -1) = 0, so m_page stays 0; otherwise the
    // previous/next buttons can never step outside 0..pages-1.
    m_page = std::clamp(page, 0, std::max(0, pages - 1));
    m_pageNumber->setText(QStringLiteral("Page %1 of %2").arg(pages == 0 ? 0 : m_page + 1).arg(pages));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    repaintPage();
}

void PrintPreviewWindow::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    // Without the blocker, setting the index would fire currentIndexChanged and call setZoom again
    // through the handler.
    const QSignalBlocker quiet(m_zoomChoice);
    m_zoomChoice->setCurrentIndex(zoom == Zoom::FitPage ? 0 : 1);
    repaintPage();
}

double PrintPreviewWindow::pageResolution() const
{
    const double screenDpi = logicalDpiX();
    if (m_zoom == Zoom::RealSize)
        return screenDpi;
    // The whole page inside the visible area, however large or small.
    const QSizeF pageInches = m_pages.pageSizeMm() / kMillimetresPerInch;
    const QSize room = m_area->maximumViewportSize() - QSize(kPageGap, kPageGap);
    // An empty page size, or a viewport no larger than the gap, falls back to screen resolution
    // instead of dividing by zero or giving a non-positive resolution.
    if (pageInches.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return screenDpi;
    // Example: A4 at 25.4 mm per inch is about 8.27 x 11.69 in; in a 784 x 584 room this gives
    // min(784 / 8.27 ≈ 94.8, 584 / 11.69 ≈ 49.9) ≈ 50, so the height limits it.
    return std::min(room.width() / pageInches.width(), room.height() / pageInches.height());
}

void PrintPreviewWindow::repaintPage()
{
    const Status usable = m_pages.problem();
    // A problem of the pages as a whole is shown even with nothing to draw; a failed paint of the
    // current page replaces that message.
    QString problem = usable ? QString() : usable.errorMessage();
    QImage page;
    if (m_pages.pageCount() > 0) {
        Status painted;
        page = m_pages.pageImage(m_page, pageResolution(), m_outlines->isChecked(), &painted);
        // A label that cannot be laid out would not print either: say so.
        if (!painted)
            problem = painted.errorMessage();
    }
    // With no pages the image is null, so the view shrinks to 0 x 0.
    m_view->setImage(page);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void PrintPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only fit mode depends on the viewport size; at real size the image is left as it is.
    if (m_zoom == Zoom::FitPage)
        repaintPage();
}

void PrintPreviewWindow::print()
{
    // The result holds either a string, passed on through the printed signal, or an error message,
    // passed on through printFailed.
    const Result<QString> printed = m_pages.print();
    if (printed)
        Q_EMIT this->printed(*printed);
    else
        Q_EMIT printFailed(printed.errorMessage());
}

} // namespace tavrin
