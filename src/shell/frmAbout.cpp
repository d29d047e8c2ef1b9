/*
 * Builds the About dialog with two program icons, the application name, the version and a fixed
 * description above an etched line, followed by System Info and OK buttons. showFor brings up a
 * visible About dialog that is a direct child of the owner, or else makes one that deletes itself
 * on close. System Info gathers the system data and opens an information window under the dialog's
 * owner, or shows a message when nothing could be gathered.
 */
#include "shell/frmAbout.h"

#include "core/Prompter.h"
#include "shell/FrmSysInfo.h"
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

// The label shows the program icon as a size-by-size pixmap and is fixed to that size, so the
// layout cannot stretch it.
QLabel *picture(const QString &objectName, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setPixmap(programIcon().pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// The WindowText colour of the palette sets the colour in which a plain HLine frame is drawn. The
// "Line1(index)" name follows the control-array form.
QFrame *line(int index, const QColor &color, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1(%1)").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

QPushButton *button(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    return b;
}

} // namespace

// The fixed-size hint here, together with SetFixedSize on the layout below, keeps the dialog at
// its natural size.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(QStringLiteral("About ") + title);

    auto *lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // The title is 1.6 times the inherited size, so a 9-point default font gives 14.4 points, in
    // bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    auto *lblVersion = new QLabel(QStringLiteral("Version ") + programVersion(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *lblDescription = new QLabel(QStringLiteral("Label designer and label printer"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));

    auto *top = new QGridLayout;
    // The large icon spans rows 0 to 3 of column 0. Row 3 is empty and takes the stretch, which
    // keeps the texts at the top beside the icon.
    top->addWidget(picture(QStringLiteral("Image1"), 96, this), 0, 0, 4, 1, Qt::AlignTop);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(picture(QStringLiteral("Image2"), 32, this));
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    top->addLayout(titleRow, 0, 1);
    top->addWidget(lblVersion, 1, 1);
    top->addWidget(lblDescription, 2, 1);
    top->setRowStretch(3, 1);
    top->setHorizontalSpacing(18);

    // A light and a grey line together draw one etched separator.
    auto *separator = new QVBoxLayout;
    separator->setSpacing(0);
    separator->addWidget(line(1, QColor(128, 128, 128), this));
    // The grey line is added first, so it lies directly above the white one with no spacing
    // between them.
    separator->addWidget(line(0, QColor(255, 255, 255), this));

    auto *cmdSysInfo = button(QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."), this);
    auto *cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(separator);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Escape rejects the dialog, which closes it as "OK" does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

frmAbout *frmAbout::showFor(QWidget *owner)
{
    frmAbout *about = nullptr;
    // Only a visible dialog is reused; a hidden one is passed over and a new one made. If several
    // are visible, the last one found is taken.
    for (frmAbout *open : owner->findChildren<frmAbout *>(Qt::FindDirectChildrenOnly)) {
        if (open->isVisible())
            about = open;
    }
    if (!about) {
        about = new frmAbout(owner);
        // The owner is the Qt parent, and WA_DeleteOnClose frees the dialog when it closes, so
        // repeated calls never leave closed dialogs behind.
        about->setAttribute(Qt::WA_DeleteOnClose);
    }
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

// showSystemInfo takes the gathered data as an argument, so any SystemInfo can be shown through
// it. An empty one yields only the message.
void frmAbout::StartSysInfo() { showSystemInfo(SystemInfo::gather()); }

void frmAbout::showSystemInfo(const SystemInfo &info)
{
    if (info.isEmpty()) {
        Prompter::current().information(QStringLiteral("System Information Is Unavailable At This Time"));
        return;
    }
    // The information window outlives the About window that opened it.
    auto *window = new FrmSysInfo(info, parentWidget() ? parentWidget() : this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tavrin
