// Floor benchmark: how close `Tavrin --export` comes to the least work a
// program must do to write the same labels as a PDF.
//
// The floor is the program below ("bench_floor paint CSV PDF"): it paints
// the 50 x 25 mm label of bench_export (a text and a Code 39 barcode with its
// text, both from the row) straight onto a QPdfWriter at the resolution of
// the built-in PDF printer, one fill per bar, and nothing else: no label
// database, no renderer, no checks.
//
//   bench_floor              for N = 1,000 and 10,000 rows, CPU seconds (user +
//                            system, from the kernel's account of each finished
//                            process) of the export and of the floor, runs
//                            interleaved, best of three; prints the CPU per
//                            label after start-up, (t(10,000) - t(1,000)) / 9,000,
//                            of both and Tavrin / floor. Target: at most 1.2;
//                            exit status 1 when it is missed.
//   bench_floor paint CSV PDF   the floor itself, on a CSV of bench_export's form

#include "barcode/Code39.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

using namespace tavrin;

namespace {

constexpr int kDpi = 203;
double dots(double mm) { return mm * kDpi / 25.4; }

int paintFloor(const QString &csvPath, const QString &pdfPath)
{
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        return 1;
    QPdfWriter writer(pdfPath);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QSizeF(50, 25), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &writer);
    const int narrow = 2;
    const QRectF bars(dots(5), dots(8), 0, dots(12) - 1.5 * metrics.height());
    csv.readLine(); // the header
    for (bool first = true; !csv.atEnd(); first = false) {
        const QList<QByteArray> fields = csv.readLine().trimmed().split(',');
        if (fields.size() < 2)
            continue;
        if (!first)
            writer.newPage();
        painter.drawText(QPointF(dots(5), dots(1) + metrics.ascent()), QString::fromUtf8(fields[1]));
        const QString code = QString::fromUtf8(fields[0]);
        const QByteArray modules = code39::modules(code);
        for (qsizetype m = 0; m < modules.size(); ++m) {
            if (modules[m] == '1')
                painter.fillRect(QRectF(bars.left() + m * narrow, bars.top(), narrow, bars.height()), Qt::black);
        }
        painter.drawText(QPointF(bars.left(), bars.bottom() + metrics.ascent()), code);
    }
    return painter.end() ? 0 : 1;
}

// CPU seconds (user + system) of one finished process; negative when it failed.
double cpuSeconds(const QStringList &command, const QString &programFolder)
{
    QList<QByteArray> words;
    for (const QString &word : command)
        words << word.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    qputenv("TAVRIN_HOME", programFolder.toLocal8Bit());
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int fullBenchmark()
{
    QTemporaryDir dir;
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString exportBench = QDir(binDir).filePath(QStringLiteral("bench_export"));
    const QString tavrin = QDir(binDir).absoluteFilePath(QStringLiteral("../Tavrin"));
    const QString self = QCoreApplication::applicationFilePath();
    const int sizes[] = {1000, 10000};
    for (const int rows : sizes) {
        if (cpuSeconds({exportBench, QStringLiteral("prepare"), dir.path(), QString::number(rows)}, dir.path()) < 0) {
            std::fprintf(stderr, "bench_floor: bench_export could not prepare %d rows\n", rows);
            return 1;
        }
    }
    double best[2][2] = {{1e9, 1e9}, {1e9, 1e9}}; // [tavrin, floor][1,000, 10,000]
    for (int round = 0; round < 3; ++round) {
        for (int s = 0; s < 2; ++s) {
            const QString csv = QDir(dir.path()).filePath(QStringLiteral("rows-%1.csv").arg(sizes[s]));
            const QString pdf = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
            const double ours = cpuSeconds({tavrin, QStringLiteral("--export"), QStringLiteral("Bench 50x25"), QStringLiteral("--data"),
                                            csv, QStringLiteral("--out"), pdf},
                                           dir.path());
            const double floor = cpuSeconds({self, QStringLiteral("paint"), csv, pdf}, dir.path());
            if (ours < 0 || floor < 0) {
                std::fprintf(stderr, "bench_floor: a run failed (export %.3f, floor %.3f)\n", ours, floor);
                return 1;
            }
            best[0][s] = std::min(best[0][s], ours);
            best[1][s] = std::min(best[1][s], floor);
            std::printf("round %d  N=%-6d  tavrin %7.3f s CPU  floor %7.3f s CPU\n", round + 1, sizes[s], ours, floor);
            std::fflush(stdout);
        }
    }
    const double extra = sizes[1] - sizes[0];
    const double perLabel[2] = {(best[0][1] - best[0][0]) / extra, (best[1][1] - best[1][0]) / extra};
    const double ratio = perLabel[0] / perLabel[1];
    std::printf("CPU per label after start-up: tavrin %.1f us, floor %.1f us, tavrin / floor %.2f\n", perLabel[0] * 1e6,
                perLabel[1] * 1e6, ratio);
    std::printf("start-up and the first 1,000 labels: tavrin %.3f s, floor %.3f s\n", best[0][0], best[1][0]);
    std::printf("  %s tavrin / floor at most 1.2\n", ratio <= 1.2 ? "ok    " : "MISSED");
    return ratio <= 1.2 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "paint") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return paintFloor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: bench_floor [paint CSV PDF]\n");
        return 2;
    }
    return fullBenchmark();
}
