// Cost of saving and opening a label with 200 objects on the designer's
// windows: 60 texts, 40 multi-line texts, 40 images, 40 picture boxes and 20
// barcodes are placed with the tools, then the label is saved ("Save", which
// replaces the label of the same name from the second round on) and opened
// again ("Edit"), which rebuilds the surface and its object widgets.
//
//   build/bench/bench_designer [rounds]
//
// Runs on an offscreen 1920 x 1080 screen at 96 dpi unless QT_QPA_PLATFORM
// says otherwise.

#include "core/Prompter.h"
#include "shell/ObjectPanel.h"
#include "label/LabelDatabase.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tavrin;

namespace {

constexpr int kObjects = 200;
const QString kLabelName = QStringLiteral("Bench 200");

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Answers every question Yes, keeps no message.
class YesPrompter : public Prompter {
protected:
    bool ask(Icon, const QString &, const QString &, Answer) override { return true; }
    // "Save changes?": the bench's work is thrown away.
    Answer choose(Icon, const QString &, const QString &, Answer) override { return Answer::No; }

    void show(Icon icon, const QString &text, const QString &) override
    {
        if (icon != Icon::Information)
            say(QStringLiteral("bench_designer: message: %1").arg(text));
    }
};

void placeObjects(MainWindow &main)
{
    const std::pair<ObjectTool, int> mix[] = {{ObjectTool::Text, 60},
                                              {ObjectTool::MultiLineText, 40},
                                              {ObjectTool::Image, 40},
                                              {ObjectTool::PictureBox, 40},
                                              {ObjectTool::Barcode, 20}};
    for (const auto &[tool, count] : mix) {
        for (int i = 0; i < count; ++i)
            main.objectPanel().place(tool);
    }
    main.surface()->setFollowMode(false);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The default offscreen screen (800 x 800) is too small for a 152.4 mm label.
        const QString screen = QDir(home.path()).filePath(QStringLiteral("screen.json"));
        QFile file(screen);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens":[{"name":"S1","x":0,"y":0,"width":1920,"height":1080,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1.0}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toLocal8Bit());
    }
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());
    prepareProgramFolder();
    YesPrompter prompter;
    Prompter::install(&prompter);

    MainWindow main(false, CommandLine());
    QEventLoop ready;
    QObject::connect(&main, &MainWindow::ready, &ready, &QEventLoop::quit);
    if (!main.load()) {
        say(QStringLiteral("bench_designer: the designer did not start"));
        return 1;
    }
    if (!main.isReady())
        ready.exec();

    QElapsedTimer clock;
    clock.start();
    placeObjects(main);
    const double placeMs = clock.nsecsElapsed() / 1e6;
    if (main.surface()->pools().paintingOrder().size() != kObjects) {
        say(QStringLiteral("bench_designer: %1 objects placed, not %2")
                .arg(main.surface()->pools().paintingOrder().size())
                .arg(kObjects));
        return 1;
    }
    say(QStringLiteral("placing %1 objects with the tools: %2 ms").arg(kObjects).arg(placeMs, 0, 'f', 1));

    QList<double> saves, opens;
    for (int round = 0; round < rounds; ++round) {
        main.findChild<QLineEdit *>(QStringLiteral("TextBox2"))->setText(kLabelName);
        clock.restart();
        main.findChild<QToolButton *>(QStringLiteral("Picture1(9)"))->click();
        saves << clock.nsecsElapsed() / 1e6;
        clock.restart();
        main.openLabel(kLabelName, OpenMode::Edit);
        opens << clock.nsecsElapsed() / 1e6;
        if (main.surface()->pools().paintingOrder().size() != kObjects) {
            say(QStringLiteral("bench_designer: the reopened label has %1 objects")
                    .arg(main.surface()->pools().paintingOrder().size()));
            return 1;
        }
    }
    say(QStringLiteral("save (replace from round 2) of %1 objects: median %2 ms, min %3 ms over %4 rounds")
            .arg(kObjects)
            .arg(median(saves), 0, 'f', 1)
            .arg(*std::min_element(saves.begin(), saves.end()), 0, 'f', 1)
            .arg(rounds));
    say(QStringLiteral("open (Edit) of %1 objects: median %2 ms, min %3 ms over %4 rounds")
            .arg(kObjects)
            .arg(median(opens), 0, 'f', 1)
            .arg(*std::min_element(opens.begin(), opens.end()), 0, 'f', 1)
            .arg(rounds));
    Prompter::install(nullptr);
    return 0;
}
