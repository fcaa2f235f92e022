/*
 * Checks how HeaderBand paints its two colours and that it leaves mouse input to its parent. The
 * colour test grabs a band for each table row and samples single pixels; the mouse test puts a
 * band in a Host and reads the host's event counters.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/HeaderBand.h"

#include <QTest>

#include <cstdlib>

using namespace solvaren;

namespace {

const QColor amber(255, 209, 87);
const QColor maroon(128, 0, 0);

// Each channel may differ by up to the tolerance, inclusive; one channel beyond it is enough to
// fail.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestHeaderBand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void headerBandColors_data();
    void headerBandColors();
    void headerBandPassesMouseOn();
};

void TestHeaderBand::initTestCase() {
    initializeTestApplication();
}

void TestHeaderBand::headerBandColors_data() {
    QTest::addColumn<int>("effect");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("end");
    QTest::addColumn<QColor>("middle");
    // Flat ignores the end colour: the middle stays amber although maroon is set.
    QTest::newRow("main window, flat") << int(HeaderBand::Effect::Flat) << amber << maroon << amber;
    QTest::newRow("reference windows, even gradient")
        << int(HeaderBand::Effect::VerticalIn) << amber << amber << amber;
    QTest::newRow("gradient to the centre line")
        << int(HeaderBand::Effect::VerticalIn) << amber << maroon << maroon;
}

void TestHeaderBand::headerBandColors() {
    QFETCH(int, effect);
    QFETCH(QColor, start);
    QFETCH(QColor, end);
    QFETCH(QColor, middle);
    HeaderBand band;
    // An odd width gives a true centre column, 100, and makes x and 200 - x mirror images, such as
    // 40 and 160.
    band.resize(201, 30);
    band.setColors(start, end);
    band.setEffect(HeaderBand::Effect(effect));
    const QImage image = band.grab().toImage();
    for (int y : {0, 15, 29}) {
        QVERIFY(near(image.pixelColor(0, y), start));
        QVERIFY(near(image.pixelColor(200, y), start));
        QVERIFY(near(image.pixelColor(100, y), middle));
        // Mirrored about the centre line.
        QVERIFY(near(image.pixelColor(40, y), image.pixelColor(160, y)));
    }
    // Only the amber to maroon row gets here. Halfway to the centre an even blend is about (192,
    // 105, 44), far from both ends, whereas an abrupt switch would match one of them.
    if (middle != start) {
        const QColor quarter = image.pixelColor(50, 15);
        QVERIFY(!near(quarter, start, 20) && !near(quarter, end, 20));
    }
}

void TestHeaderBand::headerBandPassesMouseOn() {
    Host host;
    auto* band = new HeaderBand(&host);
    band->setGeometry(0, 0, 400, 105);
    showActive(host);
    QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(band, Qt::RightButton, {}, QPoint(50, 50));
    sendContextMenu(band, QPoint(50, 50));
    // The host counts both presses, left and right, so the band must not keep either.
    QCOMPARE(host.presses, 2);
    QCOMPARE(host.contextMenus, 1);
    QCOMPARE(band->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestHeaderBand)
#include "tst_headerband.moc"
