// Export benchmark: the whole `Tavrin --export` process, from its start to
// its exit, without a display, on a 50 x 25 mm label with a text and a
// Code 39 barcode bound to the columns of a CSV file.
//
//   bench_export                  N = 1 and 1,000 (best of three runs each) and
//                                 N = 100,000: labels per second of the whole
//                                 process, the time per label after start-up (the
//                                 one-row run's time taken off) of the large run
//                                 against the 1,000-row one, peak memory
//                                 (/usr/bin/time -v), and the first and last pages'
//                                 barcodes decoded. Targets: >= 1,000 labels/s at
//                                 N = 1,000; time per label after start-up at
//                                 N = 100,000 within 1.2 x; peak memory <= 100 MB.
//                                 Exit status 1 when one is missed.
//   bench_export prepare DIR N    lays out the program folder DIR with the label
//                                 "Bench 50x25" and writes DIR/rows-N.csv
//                                 (columns code, name); used by compare.sh
//   bench_export run DIR N        one export of DIR/rows-N.csv to DIR/tavrin-N.pdf,
//                                 its figures on one line

#include "core/ProgramFolder.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

using namespace tavrin;

namespace {

const QString kLabel = QStringLiteral("Bench 50x25");

// Objects are placed on the design surface, whose label corner lies at the
// ruler margin of 5 mm.
LabelObjectRecord boundObject(const QString &kind, double zOrder, const QString &field, double top, double height)
{
    LabelObjectRecord o;
    o.oName = kind;
    o.zOrder = zOrder;
    o.oLeft = 5 + 5;
    o.oTop = 5 + top;
    o.oWidth = 40;
    o.oHeight = height;
    o.oDataField = field;
    o.oTextFont = QStringLiteral("DejaVu Sans");
    o.oTextSize = 9;
    o.oBackC = kColourWhite;
    o.oForeC = 0;
    return o;
}

bool prepare(const QString &dir, int rows)
{
    qputenv("TAVRIN_HOME", dir.toLocal8Bit());
    prepareProgramFolder();
    LabelRecord label;
    label.lName = kLabel;
    label.lWidth = 50;
    label.lHeight = 25;
    label.lPrinter = kBuiltinPdfPrinter;
    LabelObjectRecord barcode = boundObject(QStringLiteral("BarCode"), 1, QStringLiteral("code"), 8, 12);
    barcode.oHumanRead = 1;
    LabelDatabase database(ProgramFolder::labelDatabase());
    if (!database.saveLabel(label, {boundObject(QStringLiteral("Text1"), 0, QStringLiteral("name"), 1, 5), barcode}).ok())
        return false;

    QFile csv(QDir(dir).filePath(QStringLiteral("rows-%1.csv").arg(rows)));
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    csv.write("code,name\n");
    for (int i = 1; i <= rows; ++i)
        csv.write(QStringLiteral("%1,Item %2 size M\n").arg(i, 6, 10, QLatin1Char('0')).arg(i).toUtf8());
    return csv.error() == QFileDevice::NoError;
}

QString decodePage(const QString &pdf, int page)
{
    QTemporaryDir dir;
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), pdf, dir.filePath(QStringLiteral("p"))});
    const QStringList images = QDir(dir.path()).entryList(QDir::Files);
    if (images.isEmpty())
        return QStringLiteral("(no page)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(images.first())});
    zbar.waitForFinished();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

int pageCount(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(120000);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
    int pages = 0;
    QString first, last;
    double rate(int rows) const { return rows / seconds; }
};

// One export as its own process, under /usr/bin/time -v for the peak memory.
Run exportRows(const QString &dir, int rows)
{
    const QString tavrin = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Tavrin"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("tavrin-%1.pdf").arg(rows));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), dir);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("/usr/bin/time"),
                  {QStringLiteral("-v"), tavrin, QStringLiteral("--export"), kLabel, QStringLiteral("--data"),
                   QDir(dir).filePath(QStringLiteral("rows-%1.csv").arg(rows)), QStringLiteral("--out"), pdf});
    process.waitForFinished(-1);
    Run run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    const QString log = QString::fromLocal8Bit(process.readAllStandardError());
    static const QRegularExpression peak(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    run.peakMb = peak.match(log).captured(1).toDouble() / 1024.0;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok) {
        std::fprintf(stderr, "export failed:\n%s\n", qPrintable(log));
        return run;
    }
    run.pages = pageCount(pdf);
    run.first = decodePage(pdf, 1);
    run.last = decodePage(pdf, run.pages);
    QFile::remove(pdf);
    return run;
}

void print(int rows, const Run &run)
{
    std::printf("tavrin  N=%-7d %8.3f s  %7.0f labels/s  %8.3f ms/label  peak %6.1f MB  pages %d  barcodes %s .. %s\n", rows,
                run.seconds, run.rate(rows), 1000.0 * run.seconds / rows, run.peakMb, run.pages, qPrintable(run.first),
                qPrintable(run.last));
    std::fflush(stdout);
}

bool check(bool ok, const char *what)
{
    std::printf("  %s %s\n", ok ? "ok    " : "MISSED", what);
    return ok;
}

// The best (shortest) of `times` runs of one export.
Run bestOf(const QString &dir, int rows, int times)
{
    Run best;
    for (int i = 0; i < times; ++i) {
        const Run run = exportRows(dir, rows);
        if (!run.ok)
            return run;
        print(rows, run);
        if (!best.ok || run.seconds < best.seconds)
            best = run;
    }
    return best;
}

int fullBenchmark()
{
    QTemporaryDir dir;
    const int one = 1, small = 1000, large = 100000;
    if (!prepare(dir.path(), one) || !prepare(dir.path(), small) || !prepare(dir.path(), large))
        return 1;
    // A one-row export is the start-up (and end) of the process; what the
    // other runs take beyond it is the time of their labels.
    const Run startUp = bestOf(dir.path(), one, 3);
    const Run best = bestOf(dir.path(), small, 3);
    const Run big = bestOf(dir.path(), large, 1);
    if (!startUp.ok || !best.ok || !big.ok)
        return 1;
    const double smallPerLabel = (best.seconds - startUp.seconds) / (small - one);
    const double largePerLabel = (big.seconds - startUp.seconds) / (large - one);
    const double ratio = largePerLabel / smallPerLabel;
    std::printf("start-up %.3f s; time per label after start-up: %.3f ms at N=%d, %.3f ms at N=%d: %.2f x\n",
                startUp.seconds, 1000 * smallPerLabel, small, 1000 * largePerLabel, large, ratio);
    bool met = check(best.rate(small) >= 1000, "N=1,000: at least 1,000 labels/s for the whole process");
    met = check(ratio <= 1.2, "N=100,000: time per label after start-up within 1.2 x of N=1,000") && met;
    met = check(big.peakMb <= 100, "N=100,000: peak memory at most 100 MB") && met;
    met = check(best.pages == small && big.pages == large, "one page per row") && met;
    met = check(best.first == QLatin1String("000001") && big.last == QStringLiteral("%1").arg(large, 6, 10, QLatin1Char('0')),
                "first and last barcodes decode") && met;
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("prepare"))
        return prepare(args[1], args[2].toInt()) ? 0 : 1;
    if (args.size() == 3 && args[0] == QLatin1String("run")) {
        const Run run = exportRows(args[1], args[2].toInt());
        if (run.ok)
            print(args[2].toInt(), run);
        return run.ok ? 0 : 1;
    }
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_export [prepare DIR N | run DIR N]\n");
        return 2;
    }
    return fullBenchmark();
}
