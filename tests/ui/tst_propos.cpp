#include "tests/support/WindowSet.h"
#include "ui/Propos.h"
#include "ui/controls/LinkLabel.h"
#include "ui/controls/PictureBox.h"
#include "ui/controls/TextFader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <tuple>

namespace {

const QColor Khaki(140, 132, 104);
const QColor Amber(255, 209, 87);
const QRect FadingLineBox(26, 152, 349, 25);

// Where the cycle stands; it only ever grows while the line runs.
std::tuple<int, int, int> CyclePosition(const TextFader& fader) {
    return {fader.completedCycles(), fader.currentIndex(), fader.progress()};
}

// The result exec() gives when the window was still open after the test's actions.
constexpr int StillOpen = 42;

// Opens the About window modally and runs `during` inside its modal loop. A window that is still open
// afterwards is closed with StillOpen, so a failing test cannot hang.
int RunModal(const std::function<void()>& during) {
    QTimer::singleShot(0, ProposForm, [during] {
        during();
        if (ProposForm->isVisible())
            ProposForm->done(StillOpen);
    });
    return ProposForm->exec();
}

void Click(Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(ProposForm->windowHandle(), button, {}, at);
}

void Wheel(QPoint at) {
    QWidget* target = ProposForm->childAt(at);
    if (!target)
        target = ProposForm;
    QWheelEvent wheel(target->mapFrom(ProposForm, at), ProposForm->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a wheel event coming from the system travels on to the parents, as a real one would.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

QWidget* Element(const QString& name) {
    if (name == QLatin1String("window"))
        return ProposForm;
    return ProposForm->findChild<QWidget*>(name);
}

int CountInk(const QImage& image, const QRect& area, QRgb ground) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != ground;
    return ink;
}

} // namespace

class ProposTest : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { opened_.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void windowLooksAsDescribed();
    void cycleRunsByTicks();
    void cycleWithoutLinesOrWithRepeatCount();
    void blend_data();
    void blend();
    void frameMixesTheTwoTexts_data();
    void frameMixesTheTwoTexts();
    void lineIsPlacedInItsBox_data();
    void lineIsPlacedInItsBox();
    void lineShowsWhatLiesBeneath();
    void cycleGoesOnWhileHidden();
    void linkHoverLook_data();
    void linkHoverLook();
    void rightClickCloses_data();
    void rightClickCloses();
    void linkClickKeepsWindowOpen_data();
    void linkClickKeepsWindowOpen();

private:
    std::unique_ptr<WindowSet> windows_;
    QList<QUrl> opened_;
};

void ProposTest::initTestCase() {
    InitializeTestApplication();
    windows_ = std::make_unique<WindowSet>();
    // Links must never reach a real browser or mail program from a test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
}

void ProposTest::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    windows_.reset();
}

void ProposTest::init() {
    opened_.clear();
}

void ProposTest::windowLooksAsDescribed() {
    QVERIFY(!ProposForm->isVisible());
    QVERIFY(ProposForm->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(ProposForm->windowTitle(), QStringLiteral(" A propos"));
    QCOMPARE(ProposForm->minimumSize(), QSize(401, 236));
    QCOMPARE(ProposForm->maximumSize(), QSize(401, 236));

    // Sized to their text, growing from the left edge they were placed at.
    QCOMPARE(ProposForm->Label4->geometry().topLeft(), QPoint(60, 184));
    QCOMPARE(ProposForm->Label4->width(),
             ProposForm->Label4->fontMetrics().horizontalAdvance(QStringLiteral("Site Web :")));
    QCOMPARE(ProposForm->Label1->geometry().topLeft(), QPoint(74, 204));
    QCOMPARE(ProposForm->Label1->width(),
             ProposForm->Label1->fontMetrics().horizontalAdvance(QStringLiteral("E mail :")));

    const QStringList diplomas = ProposForm->TextFader1->lines();
    QCOMPARE(diplomas.size(), 9);
    const QFontMetrics lineMetrics(ProposForm->TextFader1->font());
    for (const QString& diploma : diplomas) {
        QVERIFY2(diploma.size() <= 60, qPrintable(diploma));
        QVERIFY2(lineMetrics.horizontalAdvance(diploma) <= FadingLineBox.width(), qPrintable(diploma));
    }

    for (const LinkLabel* link : {ProposForm->AsUrlLabel3, ProposForm->AsUrlLabel2}) {
        const LinkLabel::Look& look = link->currentLook();
        QVERIFY2(QFontMetrics(look.font).horizontalAdvance(look.caption) <= link->width(),
                 qPrintable(look.caption));
    }

    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    const QRect screen = ProposForm->screen()->geometry();
    QCOMPARE(ProposForm->geometry(), QRect(screen.x() + (screen.width() - 401) / 2,
                                           screen.y() + (screen.height() - 236) / 2, 401, 236));
    // A diploma in full for the picture, then one halfway into the next.
    TextFader& fader = *ProposForm->TextFader1;
    for (int guard = 0; guard < 100 && (fader.currentIndex() < 0 || fader.progress() < 100); ++guard)
        fader.tick();
    const QImage shot = ProposForm->grab().toImage();
    for (int frame = 0; frame < 12; ++frame)
        fader.tick();
    const QImage fading = ProposForm->grab().toImage();
    ProposForm->hide();
    QVERIFY(shot.save(TestOutputPath(QStringLiteral("propos.png"))));
    QVERIFY(fading.save(TestOutputPath(QStringLiteral("propos-fading.png"))));

    QCOMPARE(shot.size(), QSize(401, 236));
    // The band is an even amber from edge to edge, the rest of the window khaki.
    for (const QPoint at : {QPoint(0, 0), QPoint(400, 0), QPoint(200, 2), QPoint(0, 63), QPoint(400, 63)})
        QCOMPARE(shot.pixelColor(at), Amber);
    for (const QPoint at : {QPoint(0, 64), QPoint(400, 64), QPoint(5, 120), QPoint(395, 230), QPoint(0, 235)})
        QCOMPARE(shot.pixelColor(at), Khaki);
}

void ProposTest::cycleRunsByTicks() {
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
            const QString previous = cycle == 0 && index == 0 ? QString() : lines.at((index + 8) % 9);
            int shown = 0;
            for (int frame = 1; frame <= 25; ++frame) {
                fader.tick();
                QCOMPARE(fader.currentIndex(), index);
                QCOMPARE(fader.currentText(), lines.at(index));
                QCOMPARE(fader.previousText(), previous);
                QCOMPARE(fader.progress(), 4 * frame);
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

void ProposTest::cycleWithoutLinesOrWithRepeatCount() {
    TextFader empty;
    empty.tick();
    QCOMPARE(empty.progress(), 100);
    QCOMPARE(empty.currentIndex(), -1);
    QCOMPARE(empty.interval(), 5);

    TextFader once;
    once.setLines({QStringLiteral("un"), QStringLiteral("deux")});
    once.setFadeStep(30);
    once.setRepeatCount(1);
    for (int tick = 0; tick < 8; ++tick)
        once.tick();
    // 30, 60, 90, capped at 100: four frames per line.
    QCOMPARE(once.currentText(), QStringLiteral("deux"));
    QCOMPARE(once.progress(), 100);
    QVERIFY(once.isActive());
    once.tick();
    QVERIFY(!once.isActive());
    QCOMPARE(once.completedCycles(), 1);
    QCOMPARE(once.currentText(), QStringLiteral("deux"));
    QCOMPARE(once.progress(), 100);
}

void ProposTest::blend_data() {
    QTest::addColumn<QRgb>("previous");
    QTest::addColumn<QRgb>("current");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QRgb>("expected");

    // Each term is truncated on its own, so an unchanged pixel can come out one darker.
    QTest::newRow("khaki under both at 40 %")
        << qRgb(140, 132, 104) << qRgb(140, 132, 104) << 40 << qRgb(140, 131, 103);
    QTest::newRow("white over khaki at 40 %")
        << qRgb(140, 132, 104) << qRgb(255, 255, 255) << 40 << qRgb(186, 181, 164);
    QTest::newRow("khaki over white at 40 %")
        << qRgb(255, 255, 255) << qRgb(140, 132, 104) << 40 << qRgb(209, 205, 194);
    QTest::newRow("first frame") << qRgb(0, 0, 0) << qRgb(255, 255, 255) << 4 << qRgb(10, 10, 10);
    QTest::newRow("ones at half") << qRgb(1, 1, 1) << qRgb(1, 1, 1) << 50 << qRgb(0, 0, 0);
    QTest::newRow("none of the current") << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 0 << qRgb(10, 20, 30);
    QTest::newRow("all of the current")
        << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 100 << qRgb(200, 100, 50);
}

void ProposTest::blend() {
    QFETCH(QRgb, previous);
    QFETCH(QRgb, current);
    QFETCH(int, progress);
    QFETCH(QRgb, expected);
    QCOMPARE(QColor(TextFader::Blend(previous, current, progress)), QColor(expected));
}

void ProposTest::frameMixesTheTwoTexts_data() {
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

void ProposTest::frameMixesTheTwoTexts() {
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(int, progress);

    // A ground that differs in every channel from pixel to pixel.
    QImage backdrop(FadingLineBox.size(), QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb((x * 7) % 256, (x + y * 10) % 256, (x * 3 + y * 5) % 256));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);

    const QImage before = TextFader::ComposeFrame(backdrop, QString(), previous, 100, font, Qt::white);
    const QImage after = TextFader::ComposeFrame(backdrop, QString(), current, 100, font, Qt::white);
    const QImage frame = TextFader::ComposeFrame(backdrop, previous, current, progress, font, Qt::white);
    QCOMPARE(frame.size(), backdrop.size());
    QVERIFY(before != after);
    if (previous.isEmpty())
        QCOMPARE(before, backdrop);

    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb from = before.pixel(x, y);
            const QRgb to = after.pixel(x, y);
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

void ProposTest::lineIsPlacedInItsBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");

    // 15-pixel lines: (25 - 15) / 2 = 5 and (25 - 30) / 2 = -2, truncated toward zero.
    QTest::newRow("one line") << QStringLiteral("Capacité de médecine du sport") << 1 << 5;
    QTest::newRow("wider than the box")
        << QStringLiteral("Diplôme universitaire d'obésité et troubles du comportement alimentaire") << 2
        << -2;
    QTest::newRow("ampersand drawn as it stands") << QStringLiteral("Nutrition & sport") << 1 << 5;
}

void ProposTest::lineIsPlacedInItsBox() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(int, top);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.height(), 15);
    QCOMPARE(metrics.horizontalAdvance(text) > FadingLineBox.width(), lines > 1);

    // The whole block, drawn from the top of a canvas tall enough for it.
    const QRgb ground = Khaki.rgb();
    QImage block(FadingLineBox.width(), 15 * lines, QImage::Format_RGB32);
    block.fill(ground);
    {
        QPainter painter(&block);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(block.rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    for (int line = 0; line < lines; ++line)
        QVERIFY(CountInk(block, QRect(0, 15 * line, block.width(), 15), ground) > 0);

    QImage backdrop(FadingLineBox.size(), QImage::Format_RGB32);
    backdrop.fill(ground);
    const QImage frame = TextFader::ComposeFrame(backdrop, QString(), text, 100, font, Qt::white);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int row = y - top;
            const QRgb expected = row >= 0 && row < block.height() ? block.pixel(x, row) : ground;
            if (frame.pixel(x, y) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 differs from the block's row %3").arg(x).arg(y).arg(row)));
        }
    }
}

void ProposTest::lineShowsWhatLiesBeneath() {
    TextFader& fader = *ProposForm->TextFader1;
    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    for (int guard = 0; guard < 100 && fader.progress() < 100; ++guard)
        fader.tick();
    QCOMPARE(fader.progress(), 100);

    const QImage window = ProposForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame = fader.frame().convertToFormat(QImage::Format_RGB32);
    const QImage disc = ProposForm->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ProposForm->hide();

    // The line on screen is its composed frame, copied as a whole.
    QCOMPARE(window.copy(FadingLineBox), frame);
    // Above the letters, the lower part of the disc shows through the line's box.
    const QRect under = ProposForm->Image2->geometry().intersected(FadingLineBox);
    QVERIFY(!under.isEmpty());
    for (int y = under.top(); y < under.top() + 3; ++y)
        for (int x = under.left(); x <= under.right(); ++x)
            QCOMPARE(window.pixel(x, y), disc.pixel(x - 148, y - 72));
}

void ProposTest::cycleGoesOnWhileHidden() {
    TextFader& fader = *ProposForm->TextFader1;
    QVERIFY(!ProposForm->isVisible());
    const auto hidden = CyclePosition(fader);
    QTRY_VERIFY_WITH_TIMEOUT(CyclePosition(fader) > hidden, 5000);

    // Bring the line to its fifth diploma, then open the window: it goes on from there.
    for (int guard = 0; guard < 500 && !(fader.currentIndex() == 4 && fader.progress() == 100); ++guard)
        fader.tick();
    QCOMPARE(fader.currentIndex(), 4);
    const auto beforeOpening = CyclePosition(fader);

    TProposForm* shownFirst = nullptr;
    std::tuple<int, int, int> whileShown;
    QCOMPARE(RunModal([&] {
                 shownFirst = qobject_cast<TProposForm*>(QApplication::activeModalWidget());
                 whileShown = CyclePosition(fader);
                 Click(Qt::RightButton, QPoint(5, 120));
             }),
             int(QDialog::Rejected));
    QVERIFY(whileShown >= beforeOpening);
    QCOMPARE(std::get<1>(whileShown), 4);

    const auto closed = CyclePosition(fader);
    QTRY_VERIFY_WITH_TIMEOUT(CyclePosition(fader) > closed, 5000);
    const auto beforeReopening = CyclePosition(fader);

    TProposForm* shownAgain = nullptr;
    std::tuple<int, int, int> reopened;
    QCOMPARE(RunModal([&] {
                 shownAgain = qobject_cast<TProposForm*>(QApplication::activeModalWidget());
                 reopened = CyclePosition(fader);
                 QTRY_VERIFY_WITH_TIMEOUT(CyclePosition(fader) > reopened, 5000);
                 Click(Qt::RightButton, QPoint(5, 120));
             }),
             int(QDialog::Rejected));
    QVERIFY(reopened >= beforeReopening);
    QCOMPARE(shownFirst, ProposForm);
    QCOMPARE(shownAgain, ProposForm);
}

void ProposTest::linkHoverLook_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("alignment");

    QTest::newRow("web") << QStringLiteral("AsUrlLabel3") << QStringLiteral("www.veldrane.example.org")
                         << QRect(143, 184, 206, 18) << int(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("mail") << QStringLiteral("AsUrlLabel2") << QStringLiteral("veldrane@example.org")
                          << QRect(135, 204, 200, 18) << int(Qt::AlignLeft | Qt::AlignVCenter);
}

void ProposTest::linkHoverLook() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, box);
    QFETCH(int, alignment);

    auto* link = qobject_cast<LinkLabel*>(Element(name));
    QVERIFY(link);
    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    QTest::mouseMove(ProposForm->windowHandle(), QPoint(5, 120));

    const auto checkLook = [&](bool hovered) {
        const LinkLabel::Look& look = link->currentLook();
        QCOMPARE(link->isHovered(), hovered);
        QCOMPARE(look.caption, caption);
        QCOMPARE(look.font.family(), QStringLiteral("Arial"));
        QCOMPARE(look.font.pixelSize(), 16);
        QVERIFY(!look.font.bold());
        QCOMPARE(look.font.underline(), hovered);
        QCOMPARE(look.color, hovered ? Amber : QColor(Qt::white));
        QCOMPARE(int(look.alignment), alignment);
        QCOMPARE(link->geometry(), box);
    };
    checkLook(false);
    QTest::mouseMove(ProposForm->windowHandle(), box.center());
    QTRY_VERIFY(link->isHovered());
    checkLook(true);
    QTest::mouseMove(ProposForm->windowHandle(), QPoint(5, 120));
    QTRY_VERIFY(!link->isHovered());
    checkLook(false);
    ProposForm->hide();
}

void ProposTest::rightClickCloses_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("credit text") << QStringLiteral("Label6") << QPoint(200, 83);
    QTest::newRow("sized label") << QStringLiteral("Label1") << QPoint(80, 210);
    QTest::newRow("disc") << QStringLiteral("Image2") << QPoint(200, 149);
    QTest::newRow("fading line") << QStringLiteral("TextFader1") << QPoint(40, 165);
    QTest::newRow("band") << QStringLiteral("GradPan1") << QPoint(10, 30);
    QTest::newRow("logo") << QStringLiteral("Image1") << QPoint(200, 30);
    QTest::newRow("web link") << QStringLiteral("AsUrlLabel3") << QPoint(150, 190);
    QTest::newRow("mail link") << QStringLiteral("AsUrlLabel2") << QPoint(140, 212);
    QTest::newRow("window ground") << QStringLiteral("window") << QPoint(5, 120);
}

void ProposTest::rightClickCloses() {
    QFETCH(QString, element);
    QFETCH(QPoint, at);

    QWidget* target = Element(element);
    QVERIFY(target);
    QVERIFY(target->rect().contains(target->mapFrom(ProposForm, at)));
    QWidget* hit = ProposForm->childAt(at);
    QVERIFY(!hit || hit == target || target->isAncestorOf(hit) || hit->isAncestorOf(target));

    bool openAfterOthers = false;
    const int result = RunModal([&] {
        Click(Qt::LeftButton, at);
        Wheel(at);
        QTest::keyClick(ProposForm, Qt::Key_Escape);
        QTest::keyClick(ProposForm, Qt::Key_Return);
        openAfterOthers = ProposForm->isVisible();
        Click(Qt::RightButton, at);
    });
    QVERIFY(openAfterOthers);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!ProposForm->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

void ProposTest::linkClickKeepsWindowOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("web") << QStringLiteral("AsUrlLabel3")
                         << QUrl(QStringLiteral("https://www.veldrane.example.org"));
    QTest::newRow("mail") << QStringLiteral("AsUrlLabel2")
                          << QUrl(QStringLiteral("mailto:veldrane@example.org"));
}

void ProposTest::linkClickKeepsWindowOpen() {
    QFETCH(QString, name);
    QFETCH(QUrl, url);

    QWidget* link = Element(name);
    QVERIFY(link);
    const QPoint at = link->geometry().center();
    bool openAfterClick = false;
    QList<QUrl> openedByClick;
    const int result = RunModal([&] {
        Click(Qt::LeftButton, at);
        openedByClick = opened_;
        openAfterClick = ProposForm->isVisible();
        Click(Qt::RightButton, at);
    });
    QCOMPARE(openedByClick, QList<QUrl>{url});
    QVERIFY(openAfterClick);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(opened_, QList<QUrl>{url});
}

QTEST_MAIN(ProposTest)
#include "tst_propos.moc"
