/*
 * Checks how TextFader steps through its lines, mixes one text into the next and draws over what
 * lies behind it. The timing cases call tick() directly and read the interval it sets, so they
 * need not wait for real time. The drawing cases compare composed frames pixel by pixel with
 * images or arithmetic worked out here. The last case shows ProposForm and compares the fader's
 * frame with the window as painted.
 */
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/PictureBox.h"
#include "controls/TextFader.h"

#include <QPainter>
#include <QTest>

#include <memory>

using namespace solvaren;

namespace {

const QColor khaki(140, 132, 104);
// Where the About window shows its fading line.
const QRect fadingLineBox(26, 152, 349, 25);

// Counts the pixels that differ from the ground. QRect's right() and bottom() are the last column
// and row inside it, hence the <= in both loops. The ground must be opaque, because pixel()
// returns alpha 255 for an RGB32 image and the whole value is compared.
int countInk(const QImage& image, const QRect& area, QRgb ground) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != ground;
    return ink;
}

} // namespace

class TestTextFader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cycleRunsByTicks();
    void cycleWithoutLinesOrWithRepeatCount();
    void blend_data();
    void blend();
    void frameMixesTheTwoTexts_data();
    void frameMixesTheTwoTexts();
    void lineIsPlacedInItsBox_data();
    void lineIsPlacedInItsBox();
    void lineShowsWhatLiesBeneath();

private:
    // Filled in initTestCase and not at construction, so that the windows are created after the
    // application has been initialized.
    std::unique_ptr<WindowSet> windows_;
};

void TestTextFader::initTestCase() {
    initializeTestApplication();
    windows_ = std::make_unique<WindowSet>();
}

void TestTextFader::cleanupTestCase() {
    windows_.reset();
}

void TestTextFader::cycleRunsByTicks() {
    // A window of our own: its line is where creation left it, since no event is processed here.
    TProposForm form;
    TextFader& fader = *form.TextFader1;
    const QStringList lines = fader.lines();
    QCOMPARE(lines.size(), 9);

    QVERIFY(fader.isActive());
    QCOMPARE(fader.progress(), 100);
    QCOMPARE(fader.currentIndex(), -1);
    QCOMPARE(fader.currentText(), QString());
    QCOMPARE(fader.interval(), 5);

    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int index = 0; index < lines.size(); ++index) {
            // (index + 8) % 9 is the line before, wrapping round: 3 gives 2 and 0 gives 8. Only
            // the very first line fades in from an empty text.
            const QString previous = cycle == 0 && index == 0 ? QString() : lines.at((index + 8) % 9);
            int shown = 0;
            for (int frame = 1; frame <= 25; ++frame) {
                fader.tick();
                QCOMPARE(fader.currentIndex(), index);
                QCOMPARE(fader.currentText(), lines.at(index));
                QCOMPARE(fader.previousText(), previous);
                QCOMPARE(fader.progress(), 4 * frame);
                // The interval read after a tick is the wait until the next one: 30 ms between
                // frames, then 1250 ms once the line is complete. The sum is 24 * 30 + 1250 =
                // 1970.
                QCOMPARE(fader.interval(), frame < 25 ? 30 : 1250);
                shown += fader.interval();
            }
            // Each line is on screen 24 fade periods and its hold: a new one every 1970 ms.
            QCOMPARE(shown, 1970);
            QCOMPARE(fader.completedCycles(), cycle);
        }
    }
    fader.tick();
    QCOMPARE(fader.completedCycles(), 2);
    QCOMPARE(fader.previousText(), lines.at(8));
    QCOMPARE(fader.currentText(), lines.at(0));
    QVERIFY(fader.isActive());
}

void TestTextFader::cycleWithoutLinesOrWithRepeatCount() {
    TextFader empty;
    // With no lines a tick must leave the starting state as it was, and not index into an empty
    // list.
    empty.tick();
    QCOMPARE(empty.progress(), 100);
    QCOMPARE(empty.currentIndex(), -1);
    QCOMPARE(empty.interval(), 5);

    TextFader once;
    once.setLines({QStringLiteral("un"), QStringLiteral("deux")});
    once.setFadeStep(30);
    once.setRepeatCount(1);
    // Eight ticks are two lines of four frames, which ends exactly on the last frame of the last
    // line.
    for (int tick = 0; tick < 8; ++tick)
        once.tick();
    // 30, 60, 90, capped at 100: four frames per line.
    QCOMPARE(once.currentText(), QStringLiteral("deux"));
    QCOMPARE(once.progress(), 100);
    QVERIFY(once.isActive());
    // The ninth tick finds the one allowed cycle finished: it counts it and stops, leaving "deux"
    // fully shown instead of starting "un" again.
    once.tick();
    QVERIFY(!once.isActive());
    QCOMPARE(once.completedCycles(), 1);
    QCOMPARE(once.currentText(), QStringLiteral("deux"));
    QCOMPARE(once.progress(), 100);
}

void TestTextFader::blend_data() {
    QTest::addColumn<QRgb>("previous");
    QTest::addColumn<QRgb>("current");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QRgb>("expected");

    // Each term is truncated on its own, so an unchanged pixel can come out one darker.
    QTest::newRow("khaki under both at 40 %")
        << qRgb(140, 132, 104) << qRgb(140, 132, 104) << 40 << qRgb(140, 131, 103);
    // Green: 255 * 40 / 100 = 102 and 132 * 60 / 100 = 79.2, cut to 79, which makes 181.
    QTest::newRow("white over khaki at 40 %")
        << qRgb(140, 132, 104) << qRgb(255, 255, 255) << 40 << qRgb(186, 181, 164);
    QTest::newRow("khaki over white at 40 %")
        << qRgb(255, 255, 255) << qRgb(140, 132, 104) << 40 << qRgb(209, 205, 194);
    QTest::newRow("first frame") << qRgb(0, 0, 0) << qRgb(255, 255, 255) << 4 << qRgb(10, 10, 10);
    // Each half is 0.5 and is cut to 0 before the addition; adding first would give 1.
    QTest::newRow("ones at half") << qRgb(1, 1, 1) << qRgb(1, 1, 1) << 50 << qRgb(0, 0, 0);
    // At 0 and at 100 one term vanishes and the other is exact, so the colour must come back
    // unchanged.
    QTest::newRow("none of the current") << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 0 << qRgb(10, 20, 30);
    QTest::newRow("all of the current")
        << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 100 << qRgb(200, 100, 50);
}

void TestTextFader::blend() {
    QFETCH(QRgb, previous);
    QFETCH(QRgb, current);
    QFETCH(int, progress);
    QFETCH(QRgb, expected);
    // QColor built from a QRgb ignores the alpha, so only red, green and blue are compared.
    QCOMPARE(QColor(TextFader::blend(previous, current, progress)), QColor(expected));
}

void TestTextFader::frameMixesTheTwoTexts_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("progress");

    const QString first = QStringLiteral("Capacité de médecine du sport");
    const QString second = QStringLiteral("Diplôme universitaire de nutrition clinique");
    QTest::newRow("cross-fade at 40 %") << first << second << 40;
    QTest::newRow("cross-fade at 4 %") << first << second << 4;
    QTest::newRow("first line from nothing") << QString() << second << 40;
    QTest::newRow("complete") << first << second << 100;
}

void TestTextFader::frameMixesTheTwoTexts() {
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(int, progress);

    // A ground that differs in every channel from pixel to pixel.
    QImage backdrop(fadingLineBox.size(), QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb((x * 7) % 256, (x + y * 10) % 256, (x * 3 + y * 5) % 256));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);

    // Each text is drawn complete and alone over the backdrop. These two images are the end points
    // from which every pixel of the tested frame is then predicted.
    const QImage before = TextFader::composeFrame(backdrop, QString(), previous, 100, font, Qt::white);
    const QImage after = TextFader::composeFrame(backdrop, QString(), current, 100, font, Qt::white);
    const QImage frame = TextFader::composeFrame(backdrop, previous, current, progress, font, Qt::white);
    QCOMPARE(frame.size(), backdrop.size());
    // Were both images equal, any progress would give the same frame and the comparison below
    // would prove nothing about the mixing.
    QVERIFY(before != after);
    if (previous.isEmpty())
        QCOMPARE(before, backdrop);

    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb from = before.pixel(x, y);
            const QRgb to = after.pixel(x, y);
            // The same arithmetic as in the blend cases, with each term truncated separately;
            // rounding the sum instead would be off by one on some pixels.
            const auto channel = [progress](int a, int b) {
                return b * progress / 100 + a * (100 - progress) / 100;
            };
            const QRgb expected = qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                                       channel(qBlue(from), qBlue(to)));
            if (frame.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(frame.pixel(x, y)).name(), QColor(expected).name())));
        }
    }
}

void TestTextFader::lineIsPlacedInItsBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");

    // 15-pixel lines: (25 - 15) / 2 = 5 and (25 - 30) / 2 = -2, truncated toward zero.
    QTest::newRow("one line") << QStringLiteral("Capacité de médecine du sport") << 1 << 5;
    // With a top of -2 the box shows rows 2 to 26 of the 30-row block: two rows are cut off above
    // and three below.
    QTest::newRow("wider than the box")
        << QStringLiteral("Diplôme universitaire d'obésité et troubles du comportement alimentaire") << 2
        << -2;
    QTest::newRow("ampersand drawn as it stands") << QStringLiteral("Nutrition & sport") << 1 << 5;
}

void TestTextFader::lineIsPlacedInItsBox() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(int, top);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // The expected tops and the 15-pixel strips below depend on this height, so a substituted font
    // with other metrics fails here and not as a puzzling pixel difference.
    QCOMPARE(metrics.height(), 15);
    // Ties the row's line count to the font: the text must exceed the 349-pixel box exactly when
    // more than one line is expected.
    QCOMPARE(metrics.horizontalAdvance(text) > fadingLineBox.width(), lines > 1);

    // The whole block, drawn from the top of a canvas tall enough for it.
    const QRgb ground = khaki.rgb();
    QImage block(fadingLineBox.width(), 15 * lines, QImage::Format_RGB32);
    block.fill(ground);
    {
        // The painter has a scope of its own so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&block);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Without Qt::TextShowMnemonic an ampersand is drawn literally, which the "Nutrition &
        // sport" row relies on.
        painter.drawText(block.rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    // Ink in every strip shows that the text really wrapped into the expected number of lines.
    for (int line = 0; line < lines; ++line)
        QVERIFY(countInk(block, QRect(0, 15 * line, block.width(), 15), ground) > 0);

    QImage backdrop(fadingLineBox.size(), QImage::Format_RGB32);
    backdrop.fill(ground);
    const QImage frame = TextFader::composeFrame(backdrop, QString(), text, 100, font, Qt::white);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // Maps a frame row to a block row. With top 5, frame row 0 gives -5 and must be bare
            // ground; with top -2 it gives block row 2.
            const int row = y - top;
            const QRgb expected = row >= 0 && row < block.height() ? block.pixel(x, row) : ground;
            if (frame.pixel(x, y) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 differs from the block's row %3").arg(x).arg(y).arg(row)));
        }
    }
}

void TestTextFader::lineShowsWhatLiesBeneath() {
    TextFader& fader = *ProposForm->TextFader1;
    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    // Finishes any fade under way, so that the frame holds a single complete text. The guard ends
    // the loop if progress never reaches 100.
    for (int guard = 0; guard < 100 && fader.progress() < 100; ++guard)
        fader.tick();
    QCOMPARE(fader.progress(), 100);

    // The three images are taken without returning to the event loop, so the fader's timer cannot
    // move it on between them. One common format keeps the comparisons to the pixels.
    const QImage window = ProposForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame = fader.frame().convertToFormat(QImage::Format_RGB32);
    const QImage disc = ProposForm->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ProposForm->hide();

    // The line on screen is its composed frame, copied as a whole.
    QCOMPARE(window.copy(fadingLineBox), frame);
    // Above the letters, the lower part of the disc shows through the line's box.
    const QRect under = ProposForm->Image2->geometry().intersected(fadingLineBox);
    QVERIFY(!under.isEmpty());
    // Only the top three rows of the overlap are compared, to stay clear of the text. Subtracting
    // 148 and 72 turns window coordinates into the picture's own, so these numbers must follow
    // Image2 if it is moved.
    for (int y = under.top(); y < under.top() + 3; ++y)
        for (int x = under.left(); x <= under.right(); ++x)
            QCOMPARE(window.pixel(x, y), disc.pixel(x - 148, y - 72));
}

QTEST_MAIN(TestTextFader)
#include "tst_textfader.moc"
