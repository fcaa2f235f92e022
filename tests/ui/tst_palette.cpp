#include "ui/controls/Palette.h"

#include <QTest>

// Each colour as its number decodes, red in the low byte: the windows and the page draw these.
class TestPalette : public QObject {
    Q_OBJECT

private slots:
    void colourNumbers_data();
    void colourNumbers();
};

void TestPalette::colourNumbers_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("window") << palette::WindowColor << QColor(77, 77, 57);
    QTest::newRow("reference windows") << palette::ReferenceWindowColor << QColor(140, 132, 104);
    QTest::newRow("amber") << palette::Amber << QColor(255, 209, 87);
    QTest::newRow("light yellow") << palette::LightYellow << QColor(255, 255, 128);
    QTest::newRow("ivory") << palette::Ivory << QColor(255, 255, 232);
    QTest::newRow("pale yellow") << palette::PaleYellow << QColor(255, 248, 179);
    QTest::newRow("maroon") << palette::Maroon << QColor(128, 0, 0);
    QTest::newRow("border") << palette::BorderColor << QColor(160, 149, 131);
    QTest::newRow("marks") << palette::MarksBackColor << QColor(255, 255, 183);
    QTest::newRow("dark red") << palette::DarkRed << QColor(168, 0, 0);
    QTest::newRow("orange") << palette::Orange << QColor(255, 128, 0);
    QTest::newRow("salmon") << palette::Salmon << QColor(255, 128, 128);
}

void TestPalette::colourNumbers() {
    QFETCH(QColor, color);
    QFETCH(QColor, expected);
    QCOMPARE(color, expected);
}

QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
