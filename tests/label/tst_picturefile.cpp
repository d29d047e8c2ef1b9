// SVG pictures must not show files from outside the pictures folder: Qt's
// SVG reader follows <image href> and <?xml-stylesheet?> to any file.

#include "label/LabelLoader.h"
#include "label/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {

// A 10 by 10 picture of one colour, encoded as PNG in memory. It serves both as file content and
// as a base64 data URL, and its colour shows which picture was drawn.
QByteArray pngBytes(QColor colour)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture is 10 by 10 with the xlink namespace declared. prolog, such as a DOCTYPE or a
// processing instruction, goes before the root element.
QByteArray svg(const QByteArray &body, const QByteArray &prolog = {})
{
    return prolog + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                    "width='10' height='10'>" + body + "</svg>";
}

// The image covers the whole picture, so a drawn reference would decide every pixel. attribute
// chooses between xlink:href and plain href.
QByteArray image(const QByteArray &href, const QByteArray &attribute = "xlink:href")
{
    return "<image x='0' y='0' width='10' height='10' " + attribute + "='" + href + "'/>";
}

// True only when the file opened and all the bytes were written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class PictureFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before each test function. The secrets lie in the temporary folder's
    // root, outside Labels/Pictures.
    void init()
    {
        // Secrets beside the pictures folder: a red picture and a style sheet
        // that would paint everything green.
        QVERIFY(QDir().mkpath(pictures()));
        QVERIFY(write(m_dir.filePath(QStringLiteral("secret.png")), pngBytes(Qt::red)));
        QVERIFY(write(m_dir.filePath(QStringLiteral("secret.css")), "rect { fill: #00ff00; }"));
    }

    void externalReferencesAreRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        // The paths are spliced into the SVG markup as UTF-8 bytes.
        const QByteArray secret = m_dir.filePath(QStringLiteral("secret.png")).toUtf8();
        const QByteArray css = m_dir.filePath(QStringLiteral("secret.css")).toUtf8();
        QTest::newRow("absolute path") << "a.svg" << svg(image(secret));
        QTest::newRow("relative path") << "a.svg" << svg(image("../secret.png"));
        QTest::newRow("file URL") << "a.svg" << svg(image("file://" + secret));
        QTest::newRow("plain href") << "a.svg" << svg(image(secret, "href"));
        QTest::newRow("system file") << "a.svg" << svg(image("/etc/passwd"));
        // Here the path reaches href only through an internal entity, so it does not appear in the
        // attribute as written.
        QTest::newRow("path from an entity")
            << "a.svg" << svg(image("&p;"), "<!DOCTYPE svg [<!ENTITY p \"" + secret + "\">]>");
        // An external entity refers to a file through the DOCTYPE, with no image element involved.
        QTest::newRow("external entity")
            << "a.svg" << svg("<text>&x;</text>", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>");
        QTest::newRow("style sheet")
            << "a.svg" << svg("<rect width='10' height='10'/>", "<?xml version='1.0'?><?xml-stylesheet type=\"text/css\" href=\"" + css + "\"?>");
        // The outer reference is an inline data URL, but the SVG inside it refers to the secret
        // file.
        QTest::newRow("embedded SVG that refers out")
            << "a.svg" << svg(image("data:image/svg+xml;base64," + svg(image(secret)).toBase64()));
        // The SVG content is written under a raster suffix. It must be refused all the same, so
        // the suffix alone does not decide the format.
        QTest::newRow("SVG under another name") << "a.png" << svg(image(secret));
        // Only four bytes are written under an .svgz name, and this must be refused too.
        QTest::newRow("compressed") << "a.svgz" << QByteArray("\x1f\x8b\x08\x00", 4);
        // Cutting the document to 60 bytes leaves it not well-formed.
        QTest::newRow("not well-formed") << "a.svg" << svg(image(secret)).left(60);
    }
    void externalReferencesAreRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const QString path = QDir(pictures()).filePath(fileName);
        QVERIFY(write(path, content));
        const Result<QImage> read = PictureFile::read(path);
        QVERIFY(!read.ok());
        // The refusal must carry this fixed prefix in its message, which QVERIFY2 prints on
        // failure.
        QVERIFY2(read.errorMessage().startsWith(QStringLiteral("The SVG picture is refused: ")), qPrintable(read.errorMessage()));
        // The loader every object goes through shows no picture.
        QVERIFY(LabelLoader::loadPicture(pictures(), fileName).isNull());
    }

    // What an SVG may hold: references inside itself and embedded raster
    // pictures, which are drawn.
    void selfContainedSvgIsDrawn()
    {
        // The body has a gradient and a use element that refer within the picture, then an
        // embedded PNG drawn last over the whole area.
        const QByteArray body = "<defs><linearGradient id='g'><stop offset='0' stop-color='blue'/></linearGradient></defs>"
                                "<rect id='r' width='10' height='5' fill='url(#g)'/><use xlink:href='#r' y='5'/>"
                                + image("data:image/png;base64," + pngBytes(Qt::red).toBase64());
        // A DOCTYPE that names the public SVG 1.1 DTD must still be accepted.
        QVERIFY(write(QDir(pictures()).filePath(QStringLiteral("ok.svg")), svg(body, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                                                                      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">")));
        const QImage picture = LabelLoader::loadPicture(pictures(), QStringLiteral("ok.svg"));
        QCOMPARE(picture.size(), QSize(10, 10));
        // The red pixel shows that the embedded PNG was drawn on top.
        QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::red));
    }

    // Raster pictures are read as before, also under a suffix that does not
    // match their content.
    void rasterPicturesAreRead()
    {
        QVERIFY(write(QDir(pictures()).filePath(QStringLiteral("logo.png")), pngBytes(Qt::blue)));
        // logo.jpg holds PNG bytes, and it must still be read from its content.
        QVERIFY(write(QDir(pictures()).filePath(QStringLiteral("logo.jpg")), pngBytes(Qt::green)));
        QCOMPARE(LabelLoader::loadPicture(pictures(), QStringLiteral("logo.png")).pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(LabelLoader::loadPicture(pictures(), QStringLiteral("logo.jpg")).pixelColor(1, 1), QColor(Qt::green));
        // A file that does not exist gives a null image, not an error.
        QVERIFY(LabelLoader::loadPicture(pictures(), QStringLiteral("missing.png")).isNull());
    }

private:
    // The pictures folder, inside the temporary folder, that init() creates.
    QString pictures() const { return m_dir.filePath(QStringLiteral("Labels/Pictures")); }
    // The temporary folder lives as long as the test object, so every test function sees the
    // secrets and any files written before it.
    QTemporaryDir m_dir;
};

QTEST_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
