#pragma once

// Print stations as processes, for tests and the soak benchmark: a program
// folder with a label bound to a job table and the runtime settings that
// poll it with the built-in PDF printer, the runtime edition started on it,
// and what it printed read back from its output folder.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace tavrin::test {

// The label the stations print: a Code 39 barcode and a text line showing the
// job's "payload" column.
inline const QString kStationLabel = QStringLiteral("Box10");

// Fills the program folder that TAVRIN_HOME names now: the folders and
// files of a fresh installation, the bound label printing on `printer` (the
// built-in PDF printer when empty) and the runtime settings (flag column
// "flag", execute "P", completed "D", label-name column "labelname", checks
// every second).
void prepareStationFolder(const QString &connection, const QString &table, const QString &printer = {});

// A program folder of its own in a temporary folder, prepared as
// prepareStationFolder() says while TAVRIN_HOME names it, with any further
// settings written into it.
class StationFolder {
public:
    StationFolder(const QString &connection, const QString &table, const QString &printer = {},
                  const QList<std::pair<QString, QString>> &settings = {});
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One Tavrin_rt process on a program folder. Its standard error is collected
// as it comes.
class Station {
public:
    // platform: QT_QPA_PLATFORM for the station; empty runs it as a print
    // station usually runs, with neither a platform set nor a display.
    explicit Station(const QString &programFolder, const QString &platform = QStringLiteral("offscreen"));
    ~Station();
    void start();
    // Ends the process at once, as a crash or `kill -9` does.
    void kill();
    QString log();
    const QString &folder() const { return m_folder; }

    QProcess process;

private:
    QString m_folder;
    QString m_log;
};

// The barcode of every page in the finished PDFs of a program folder's
// Output folder, decoded at the given resolution ("<none>" for a page
// without one).
QStringList printedBarcodes(const QString &programFolder, int dpi = 300);
// The number of pages in those PDFs.
int printedPages(const QString &programFolder);

} // namespace tavrin::test
