#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <QIcon>
#include <QImage>
#include <QToolButton>
#include <QtTest>

using namespace tavrin;

namespace {

// Pixels with some ink in them: a drawing that failed to load is fully transparent.
int inkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    return inked;
}

} // namespace

class ToolIconsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Prompter::install(&m_prompter); }
    void cleanup() { Prompter::install(nullptr); }

    // Every tool button of the designer shows its own drawing, rendered from
    // the vector at the screen's pixel ratio, and keeps its tooltip and text.
    void everyToolButtonShowsItsOwnCrispDrawing()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(false, CommandLine());
        QVERIFY(w.load());
        QTRY_VERIFY(w.isReady());

        QList<QToolButton *> buttons = w.findChildren<QToolButton *>();
        // Qt's own buttons (the menu bar's overflow arrow) are not tools.
        buttons.removeIf([](QToolButton *b) { return b->objectName().startsWith(QLatin1String("qt_")); });
        QVERIFY(buttons.size() >= 10);
        QSet<QByteArray> drawings;
        for (QToolButton *button : buttons) {
            const QString what = button->objectName();
            QVERIFY2(!button->icon().isNull(), qPrintable(what));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY2(!button->toolTip().isEmpty() && !button->text().isEmpty(), qPrintable(what));
            for (qreal ratio : {1.0, 2.0}) {
                const QPixmap pixmap = button->icon().pixmap(QSize(24, 24), ratio);
                QCOMPARE(pixmap.size(), QSize(24, 24) * ratio);
                const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
                // Strokes of two pixels at least cover a few percent of the square.
                QVERIFY2(inkedPixels(image) > image.width() * image.height() / 30, qPrintable(what));
            }
            const QImage image = button->icon().pixmap(QSize(24, 24), 1.0).toImage();
            drawings.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        QCOMPARE(drawings.size(), buttons.size());
    }

private:
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(ToolIconsTest)
#include "tst_toolicons.moc"
