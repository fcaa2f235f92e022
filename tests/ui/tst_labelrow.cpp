// The windows' captions on a desktop scaled to 150 %: each drawn white on black by a label as the windows
// make it, and read column by column in device pixels.
#include "controls/LabelRow.h"
#include "controls/ScreenFont.h"
#include "testing/WindowSet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace solvaren;

namespace {

constexpr double ratio = 1.5;

// The last device column a caption's letters ink, from the left of its label; -1 when there is none. A
// column a letter's edge only grazes is not counted.
int lastInkedColumn(const QImage& shot) {
    for (int x = shot.width() - 1; x >= 0; --x)
        for (int y = 0; y < shot.height(); ++y)
            if (qRed(shot.pixel(x, y)) >= 64)
                return x;
    return -1;
}

} // namespace

class TestLabelRow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        initializeTestApplication();
        QVERIFY(qFuzzyCompare(qApp->devicePixelRatio(), ratio));
    }

    void captionsEndWhereTheirHintedLettersEnd_data();
    void captionsEndWhereTheirHintedLettersEnd();
};

void TestLabelRow::captionsEndWhereTheirHintedLettersEnd_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    // A line of the main window whose "et" stands just before a bold name laid over the blanks; the
    // formula sheet's widest lines, whose boxes end with their last digit; a short name, a heading and the
    // About window's largest caption.
    QTest::newRow("Formule de ... et") << QStringLiteral("Formule de               et") << 11 << false;
    QTest::newRow("SHIZGAL") << QStringLiteral("SHIZGAL") << 11 << true;
    QTest::newRow("heading") << QStringLiteral("Besoins énergétiques journaliers") << 11 << true;
    QTest::newRow("women, Harris") << QStringLiteral("Métabolisme Femmes = ( 9,5634 x Poids ) + ( 184,96 x "
                                                     "Taille ) - ( 4,6756 x Age ) + 655,0955")
                                   << 16 << true;
    QTest::newRow("men, Roza") << QStringLiteral(
                                      "Métabolisme Hommes = ( 13,707 x Poids ) + ( 492,3 x Taille ) "
                                      "- ( 6,673 x Age ) + 77,607")
                               << 16 << true;
    QTest::newRow("activity") << QStringLiteral("Le niveau d' activité physique doit être estimé sur la "
                                                "moyenne d' une semaine")
                              << 16 << true;
    QTest::newRow("author") << QStringLiteral("Docteur VELDRANE") << 21 << false;
}

// The windows stand on the letters' hinted widths at 100 %: the pieces of a composed line side by side,
// each box as wide as its caption. At 150 % a caption's letters may not run past that width, or the last
// digit of a formula is cut off and "et" runs into the name after it.
void TestLabelRow::captionsEndWhereTheirHintedLettersEnd() {
    QFETCH(QString, caption);
    QFETCH(int, pixels);
    QFETCH(bool, bold);

    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette black = backdrop.palette();
    black.setColor(QPalette::Window, Qt::black);
    backdrop.setPalette(black);
    backdrop.resize(720, 40);
    const QLabel* label = makeLabel(
        {"Caption", {10, 5, 700, 30}, caption, {pixels, bold, Qt::white}, Qt::AlignLeft}, &backdrop);
    const QImage shot = backdrop.grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.width(), qRound(700 * ratio));

    const int last = lastInkedColumn(shot);
    const int width = QFontMetrics(arial(pixels, bold)).horizontalAdvance(caption);
    QVERIFY(last >= 0);
    QVERIFY2(last < width * ratio + 1,
             qPrintable(QStringLiteral("ink up to device column %1, the caption ends at %2")
                            .arg(last)
                            .arg(width * ratio)));
}

int main(int argc, char** argv) {
    // Before the application exists: the density of every screen it opens.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    QApplication application(argc, argv);
    TestLabelRow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_labelrow.moc"
