/*
 * Checks how a picture control draws and how it answers the mouse. The drawing tests write small
 * pictures into a temporary directory, render the control into images and read single pixels back,
 * at one and at two device pixels per unit. The mouse tests place the control in a host window
 * that counts what reaches it, so each row shows whether the control kept a press or let it
 * through. The test application must be initialized before the first control is made.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/PictureBox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace solvaren;

namespace {

// Writes a plain red picture of 48 by 32 and returns its path, or an empty string when the file
// can't be opened. The QFile closes as the function ends, so the text is on disk before the caller
// loads it. The file lasts only as long as the caller's directory object.
QString writeSquareSvg(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">)"
               R"(<rect width="48" height="32" fill="#ff0000"/></svg>)");
    return path;
}

} // namespace

class TestPictureBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pictureDrawnCentred();
    void pictureMissingDrawsNothing();
    void pictureTakesDensePixels();
    void pictureClicks_data();
    void pictureClicks();
};

void TestPictureBox::initTestCase() {
    initializeTestApplication();
}

// Override cursors form a stack and one restore removes a single entry, so the loop runs until
// none is left. Otherwise a cursor set in one test would still apply in the next.
void TestPictureBox::cleanup() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestPictureBox::pictureDrawnCentred() {
    QTemporaryDir dir;
    const QString svg = writeSquareSvg(dir);
    const QString png = dir.filePath(QStringLiteral("square.png"));
    QImage raster(48, 32, QImage::Format_ARGB32);
    raster.fill(Qt::red);
    QVERIFY(raster.save(png));

    // The vector and the raster file have the same size and colour, so both ways of loading must
    // give the same pixels.
    for (const QString& path : {svg, png}) {
        PictureBox box(path);
        QCOMPARE(box.pictureSize(), QSize(48, 32));
        QCOMPARE(box.sizeHint(), QSize(48, 32));
        box.resize(100, 60);
        const QImage image = box.grab().toImage();
        // Centred: (100 - 48) / 2 = 26 and (60 - 32) / 2 = 14.
        QCOMPARE(image.pixelColor(26, 14), QColor(Qt::red));
        // The last covered pixel is 26 + 48 - 1 = 73 across and 14 + 32 - 1 = 45 down, so column
        // 74 and row 46 must already be free of the picture.
        QCOMPARE(image.pixelColor(73, 45), QColor(Qt::red));
        QVERIFY(image.pixelColor(25, 30) != QColor(Qt::red));
        QVERIFY(image.pixelColor(74, 30) != QColor(Qt::red));
        QVERIFY(image.pixelColor(50, 13) != QColor(Qt::red));
        QVERIFY(image.pixelColor(50, 46) != QColor(Qt::red));

        // At twice the pixels the edges stay sharp: no blended column where the picture begins.
        QImage dense(200, 120, QImage::Format_ARGB32);
        // With a ratio of 2 the 200 by 120 image stands for the same 100 by 60 box, and the left
        // edge at 26 falls on device column 52.
        dense.setDevicePixelRatio(2);
        dense.fill(Qt::transparent);
        // The empty flags leave out the window background that render() draws by default, so
        // pixels outside the picture keep alpha 0 and can be told from drawn ones.
        box.render(&dense, {}, {}, QWidget::RenderFlags());
        QCOMPARE(dense.pixelColor(52, 60).alpha(), 255);
        QCOMPARE(dense.pixelColor(51, 60).alpha(), 0);
    }
}

void TestPictureBox::pictureMissingDrawsNothing() {
    Host host;
    host.setStyleSheet(QStringLiteral("background: transparent"));
    // The box is declared after its host and so is destroyed first, which takes it out of the
    // host's children. In the other order the host would delete an object that lives on the stack.
    PictureBox box(QStringLiteral(":/art/not-there.svg"), &host);
    box.setCommand(true);
    box.resize(48, 48);
    QVERIFY(box.pictureSize().isEmpty());
    // The second missing path has the raster extension, so the failed load is checked for both
    // kinds of file.
    box.setPicture(QStringLiteral(":/art/not-there.png"));
    QVERIFY(box.pictureSize().isEmpty());
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    box.render(&image, {}, {}, QWidget::RenderFlags());
    QVERIFY(!hasColor(image, Qt::black) && image.pixelColor(24, 24).alpha() == 0);
}

void TestPictureBox::pictureTakesDensePixels() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("square.png"));
    QImage normal(48, 32, QImage::Format_ARGB32);
    normal.fill(Qt::red);
    QVERIFY(normal.save(png));
    // A blue column one device pixel wide that only the 2x file has.
    QImage dense(96, 64, QImage::Format_ARGB32);
    dense.fill(Qt::red);
    // Column 1 is odd, so it can show up unmixed only when the 2x file is drawn pixel for pixel.
    for (int y = 0; y < dense.height(); ++y)
        dense.setPixelColor(1, y, Qt::blue);
    QVERIFY(dense.save(dir.filePath(QStringLiteral("square@2x.png"))));

    PictureBox box(png);
    QCOMPARE(box.pictureSize(), QSize(48, 32));
    box.resize(48, 32);
    QVERIFY(!hasColor(box.grab().toImage(), Qt::blue));
    QImage twice(96, 64, QImage::Format_ARGB32);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::transparent);
    // The box is 48 by 32 and the image has twice the pixels, so the 96 by 64 file fits without
    // scaling and the blue stays in column 1 alone.
    box.render(&twice, {}, {}, QWidget::RenderFlags());
    QCOMPARE(twice.pixelColor(0, 30), QColor(Qt::red));
    QCOMPARE(twice.pixelColor(1, 30), QColor(Qt::blue));
    QCOMPARE(twice.pixelColor(2, 30), QColor(Qt::red));
    // Drawing once at twice the pixels must not leave the 2x file in use for the next ordinary
    // drawing.
    QVERIFY(!hasColor(box.grab().toImage(), Qt::blue));

    // The 2x file alone stands in at 1x, at half its size.
    QVERIFY(QFile::remove(png));
    // The path is the same as before, so this also requires setPicture to look at the files again
    // instead of keeping the earlier result.
    box.setPicture(png);
    QCOMPARE(box.pictureSize(), QSize(48, 32));
    const QImage halved = box.grab().toImage();
    QCOMPARE(halved.size(), QSize(48, 32));
    QCOMPARE(halved.pixelColor(24, 16), QColor(Qt::red));
    QCOMPARE(halved.pixelColor(47, 31), QColor(Qt::red));
    // Scaled, it is smoothed: the first column mixes the 2x file's red and blue ones.
    const QColor mixed = halved.pixelColor(0, 16);
    QVERIFY2(mixed.red() > 0 && mixed.blue() > 0, qPrintable(mixed.name()));
}

void TestPictureBox::pictureClicks_data() {
    QTest::addColumn<bool>("command");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("parentPresses");
    QTest::newRow("command, left click") << true << int(Qt::LeftButton) << true << 1 << 0;
    // A left press on a command is kept from the parent even when its release outside cancels the
    // click, hence 0 and 0.
    QTest::newRow("command, released outside") << true << int(Qt::LeftButton) << false << 0 << 0;
    QTest::newRow("command, right click") << true << int(Qt::RightButton) << true << 0 << 1;
    QTest::newRow("picture, left click") << false << int(Qt::LeftButton) << true << 0 << 1;
    QTest::newRow("picture, right click") << false << int(Qt::RightButton) << true << 0 << 1;
}

void TestPictureBox::pictureClicks() {
    QFETCH(bool, command);
    QFETCH(int, button);
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    QFETCH(int, parentPresses);
    QTemporaryDir dir;
    Host host;
    auto* picture = new PictureBox(writeSquareSvg(dir), &host);
    picture->setGeometry(100, 100, 48, 48);
    picture->setCommand(command);
    QSignalSpy clicked(picture, &PictureBox::clicked);
    showActive(host);

    const auto mouseButton = Qt::MouseButton(button);
    QTest::mousePress(picture, mouseButton, {}, QPoint(24, 24));
    // The control is 48 wide, so x = 60 lies outside it while y stays within.
    QTest::mouseRelease(picture, mouseButton, {}, releaseInside ? QPoint(24, 24) : QPoint(60, 24));
    // The context menu request is sent separately in every row, and it must reach the host once
    // whether or not the picture is a command.
    sendContextMenu(picture, QPoint(24, 24));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(host.presses, parentPresses);
    QCOMPARE(host.contextMenus, 1);
    QCOMPARE(picture->cursor().shape(), command ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
