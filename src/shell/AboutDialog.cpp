/*
 * Builds the About window in code. It has a title block with the program icon at two sizes, the
 * application name and version, an etched separator, and System Info and OK buttons. showFor
 * reuses a visible About window that is a direct child of the owner, or makes a new one that
 * deletes itself when closed. The System Info button gathers the data and opens a separate window
 * under the About window's parent, so that window stays open after the About window closes.
 */
#include "shell/AboutDialog.h"

#include "core/Named.h"
#include "core/Prompter.h"
#include "shell/SystemInfoDialog.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramVersion.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QLabel *picture(const QString &objectName, int size, QWidget *parent)
{
    auto *label = named<QLabel>(objectName, parent);
    // The pixmap is drawn at `size` and the label fixed to it, so the layout never stretches the
    // icon.
    label->setPixmap(programIcon().pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QFrame *line(int index, const QColor &color, QWidget *parent)
{
    auto *line = new QFrame(parent);
    // The index gives the two lines distinct names: "Line1(1)" for the grey line and "Line1(0)"
    // for the light one.
    line->setObjectName(QStringLiteral("Line1(%1)").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    // A plain HLine frame is drawn in the WindowText colour, so setting that palette role sets the
    // line's colour.
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

// The pictures beside the program's title and version.
QLayout *titleBlock(QWidget *parent)
{
    auto *lblTitle = new QLabel(QCoreApplication::applicationName(), parent);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // For example, a 9 pt font becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    auto *lblVersion = new QLabel(QStringLiteral("Version ") + programVersion(), parent);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(picture(QStringLiteral("Image2"), 32, parent));
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    auto *grid = new QGridLayout;
    // The 96-pixel icon spans rows 0 to 2. Row 2 takes the spare height, so the title and version
    // stay at the top.
    grid->addWidget(picture(QStringLiteral("Image1"), 96, parent), 0, 0, 3, 1, Qt::AlignTop);
    grid->addLayout(titleRow, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setHorizontalSpacing(18);
    grid->setColumnMinimumWidth(1, 220);
    return grid;
}

// A grey and a light line together draw one etched separator.
QLayout *etchedSeparator(QWidget *parent)
{
    auto *lines = new QVBoxLayout;
    // Zero spacing keeps the grey line directly above the light one, which gives the etched look.
    lines->setSpacing(0);
    lines->addWidget(line(1, QColor(128, 128, 128), parent));
    lines->addWidget(line(0, QColor(255, 255, 255), parent));
    return lines;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + QCoreApplication::applicationName());

    auto *cmdSysInfo = named<QPushButton>(QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."), this);
    auto *cmdOK = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);

    auto *column = new QVBoxLayout(this);
    column->addLayout(titleBlock(this));
    column->addLayout(etchedSeparator(this));
    column->addLayout(buttons);
    // The dialog keeps its size hint and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Escape rejects the dialog, which closes it as "OK" does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::openSystemInfo);
}

AboutDialog *AboutDialog::showFor(QWidget *owner)
{
    AboutDialog *about = nullptr;
    // Only direct children are searched. Hidden ones are ignored, and if several are visible, the
    // last one found is used.
    for (AboutDialog *open : owner->findChildren<AboutDialog *>(Qt::FindDirectChildrenOnly)) {
        if (open->isVisible())
            about = open;
    }
    if (!about) {
        about = new AboutDialog(owner);
        // A closed About window is deleted, so a later showFor never finds it and makes a fresh
        // one.
        about->setAttribute(Qt::WA_DeleteOnClose);
    }
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

void AboutDialog::openSystemInfo() { showSystemInfo(SystemInfo::gather()); }

void AboutDialog::showSystemInfo(const SystemInfo &info)
{
    // Empty information gives a message instead of an empty window.
    if (info.isEmpty()) {
        Prompter::current().information(QStringLiteral("System Information Is Unavailable At This Time"));
        return;
    }
    // The information window outlives the About window that opened it.
    auto *window = new SystemInfoDialog(info, parentWidget() ? parentWidget() : this);
    // Each System Info window deletes itself when closed, so repeated clicks do not pile up hidden
    // windows.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tavrin
