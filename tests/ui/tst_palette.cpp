/*
 * Checks the palette's named colours against literal red, green and blue values, one data row for
 * each colour, so a colour changed on one side alone fails under the name of its row.
 */
#include "controls/Palette.h"

#include <QTest>

using namespace solvaren;

// Each colour as its number decodes, red in the low byte: the windows and the page draw these.
class TestPalette : public QObject {
    Q_OBJECT

private slots:
    void colorNumbers_data();
    void colorNumbers();
};

// Both columns hold QColor, so the palette constants must have that type too. With red in the low
// byte, amber's 255, 209, 87 corresponds to the number 0x57D1FF.
void TestPalette::colorNumbers_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("window") << palette::windowColor << QColor(77, 77, 57);
    QTest::newRow("reference windows") << palette::referenceWindowColor << QColor(140, 132, 104);
    QTest::newRow("amber") << palette::amber << QColor(255, 209, 87);
    QTest::newRow("light yellow") << palette::lightYellow << QColor(255, 255, 128);
    QTest::newRow("ivory") << palette::ivory << QColor(255, 255, 232);
    QTest::newRow("pale yellow") << palette::paleYellow << QColor(255, 248, 179);
    QTest::newRow("maroon") << palette::maroon << QColor(128, 0, 0);
    QTest::newRow("border") << palette::borderColor << QColor(160, 149, 131);
    QTest::newRow("marks") << palette::marksBackColor << QColor(255, 255, 183);
    QTest::newRow("dark red") << palette::darkRed << QColor(168, 0, 0);
    QTest::newRow("orange") << palette::orange << QColor(255, 128, 0);
    QTest::newRow("salmon") << palette::salmon << QColor(255, 128, 128);
}

void TestPalette::colorNumbers() {
    QFETCH(QColor, color);
    QFETCH(QColor, expected);
    QCOMPARE(color, expected);
}

// QColor is a plain value that needs no display, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
