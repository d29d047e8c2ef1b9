// Start-up benchmark: runs each edition with TAVRIN_EXIT_WHEN_READY (the
// program ends as soon as its delayed start-up is done) in a fresh program
// folder, offscreen, and reports the median wall time from process start to
// ready-and-exited and the peak resident set size.
//
// Usage: bench_startup [runs]   (programs are looked up beside this binary's
// build folder: ../Tavrin and ../Tavrin_rt, or $TAVRIN_BIN_DIR)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    double ms;
    long maxRssKb;
};

Sample runOnce(const QString &program, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home);
    env.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    p.waitForFinished(60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage); // peak of all children so far: run editions in separate passes
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), p.exitCode());
    return {ms, usage.ru_maxrss};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString binDir = qEnvironmentVariableIsSet("TAVRIN_BIN_DIR")
        ? qEnvironmentVariable("TAVRIN_BIN_DIR")
        : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    for (const char *edition : {"Tavrin", "Tavrin_rt"}) {
        // Each edition in its own child so that the peak RSS is its own.
        const pid_t pid = fork();
        if (pid == 0) {
            const QString program = QDir(binDir).filePath(QLatin1String(edition));
            QTemporaryDir home;
            runOnce(program, home.path()); // first run creates the databases
            std::vector<double> times;
            long rss = 0;
            for (int i = 0; i < runs; ++i) {
                const Sample s = runOnce(program, home.path());
                times.push_back(s.ms);
                rss = std::max(rss, s.maxRssKb);
            }
            std::sort(times.begin(), times.end());
            std::printf("%-10s start to ready: median %.1f ms (min %.1f, max %.1f, %d runs); peak RSS %.1f MB\n",
                        edition, times[times.size() / 2], times.front(), times.back(), runs, double(rss) / 1024.0);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return 0;
}
