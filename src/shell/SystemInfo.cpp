/*
 * Collects a report of the system, program, screens, printers and files as an ordered list of
 * section, name and value entries. gather fills it through one helper per section, in that order.
 * add only appends, so sections keep the order of their first entry and duplicate names are all
 * kept. value returns the first match, and toText prints each section as a bracketed heading
 * followed by "name: value" lines.
 */
#include "shell/SystemInfo.h"

#include "core/ProgramFolder.h"
#include "shell/ProgramVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QSqlDatabase>
#include <QSysInfo>
#include <QThread>

namespace tavrin {

namespace {

// Section names: an entry is grouped by exact match on these strings in sections(), value() and
// toText().
const QString kSystem = QStringLiteral("System");
const QString kProgram = QStringLiteral("Program");
const QString kScreens = QStringLiteral("Screens");
const QString kPrinters = QStringLiteral("Printers");
const QString kFiles = QStringLiteral("Files");

QString fileWithSize(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is still listed, marked as missing, so the report shows where it was
    // expected.
    if (!info.exists())
        return path + QStringLiteral(" (missing)");
    return QStringLiteral("%1 (%2 bytes)").arg(path).arg(info.size());
}

QString printerState(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle: return QStringLiteral("idle");
    case QPrinter::Active: return QStringLiteral("printing");
    case QPrinter::Aborted: return QStringLiteral("aborted");
    case QPrinter::Error: return QStringLiteral("stopped or in error");
    }
    // Reached only for a value outside the four states named in the switch.
    return QStringLiteral("unknown");
}

void addSystem(SystemInfo &info)
{
    info.add(kSystem, QStringLiteral("Operating system"), QSysInfo::prettyProductName());
    info.add(kSystem, QStringLiteral("Kernel"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    info.add(kSystem, QStringLiteral("Architecture"), QSysInfo::currentCpuArchitecture());
    info.add(kSystem, QStringLiteral("Processors"), QString::number(QThread::idealThreadCount()));
}

void addProgram(SystemInfo &info)
{
    info.add(kProgram, QStringLiteral("Name"), QCoreApplication::applicationName());
    info.add(kProgram, QStringLiteral("Version"), programVersion());
    info.add(kProgram, QStringLiteral("Qt version"),
             QStringLiteral("%1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)));
    info.add(kProgram, QStringLiteral("Display platform"), QGuiApplication::platformName());
    info.add(kProgram, QStringLiteral("SQL drivers"), QSqlDatabase::drivers().join(QStringLiteral(", ")));
}

void addScreens(SystemInfo &info)
{
    // One entry per screen, named by the screen. Two screens with the same name both stay, but
    // value() finds only the first.
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QSize size = screen->size();
        info.add(kScreens, screen->name(),
                 QStringLiteral("%1 x %2 pixels, %3 dpi logical, %4 dpi physical, scale %5")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(qRound(screen->logicalDotsPerInch()))
                     .arg(qRound(screen->physicalDotsPerInch()))
                     .arg(screen->devicePixelRatio()));
    }
}

void addPrinters(SystemInfo &info)
{
    QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // A queue removed while the list is read comes back without a name.
    printers.removeIf([](const QPrinterInfo &printer) { return printer.isNull() || printer.printerName().isEmpty(); });
    // With no queues the section still gets one entry, so it never drops out of the report.
    if (printers.isEmpty()) {
        info.add(kPrinters, QStringLiteral("(none)"), QStringLiteral("no print queue found; is the CUPS scheduler running?"));
        return;
    }
    for (const QPrinterInfo &printer : printers) {
        // The state comes first, followed only by the details the queue provides, joined by
        // commas, for example "idle, default" and then the make and model.
        QStringList parts{printerState(printer.state())};
        if (printer.isDefault())
            parts << QStringLiteral("default");
        if (!printer.makeAndModel().isEmpty())
            parts << printer.makeAndModel();
        if (!printer.location().isEmpty())
            parts << printer.location();
        info.add(kPrinters, printer.printerName(), parts.join(QStringLiteral(", ")));
    }
}

void addFiles(SystemInfo &info)
{
    info.add(kFiles, QStringLiteral("Program folder"), ProgramFolder::path());
    info.add(kFiles, QStringLiteral("Settings file"), fileWithSize(ProgramFolder::settingsFile()));
    info.add(kFiles, QStringLiteral("Label database"), fileWithSize(ProgramFolder::labelDatabase()));
}

} // namespace

SystemInfo SystemInfo::gather()
{
    // The order of these calls sets the order of the sections in toText.
    SystemInfo info;
    addSystem(info);
    addProgram(info);
    addScreens(info);
    addPrinters(info);
    addFiles(info);
    return info;
}

void SystemInfo::add(const QString &section, const QString &name, const QString &value)
{
    m_entries.append({section, name, value});
}

QStringList SystemInfo::sections() const
{
    // A linear search keeps the sections in the order they were first seen.
    QStringList out;
    for (const Entry &e : m_entries) {
        if (!out.contains(e.section))
            out << e.section;
    }
    return out;
}

QString SystemInfo::value(const QString &section, const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.section == section && e.name == name)
            return e.value;
    }
    // Returns an empty string when nothing matches, which looks the same as a matching entry with
    // an empty value.
    return {};
}

QString SystemInfo::toText() const
{
    QString text;
    for (const QString &section : sections()) {
        // Puts a blank line between sections, but none before the first.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section + QStringLiteral("]\n");
        // Each section rescans every entry, so entries of one section that were added apart still
        // print together.
        for (const Entry &e : m_entries) {
            if (e.section == section)
                text += e.name + QStringLiteral(": ") + e.value + QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace tavrin
