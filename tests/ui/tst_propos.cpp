/*
 * Checks the About window by reading its widgets, sampling its pixels and sending it mouse events:
 * size and texts, the fading line of diplomas, and how its two links look and act. The tests share
 * one WindowSet, so a test has to leave the window hidden for the next, and the fading line
 * carries its position from one test to another. Addresses the links open are diverted to openUrl
 * and gathered in opened_, which is emptied before each test row. Steps that need the window open
 * modally run in a lambda given to runModal, which ends with a right click that closes the window.
 */
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/ScreenFont.h"
#include "controls/TextFader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <memory>
#include <tuple>

using namespace solvaren;

namespace {

const QColor khaki(140, 132, 104);
const QColor amber(255, 209, 87);
// In the window's coordinates; the width, 349, is the limit the diplomas are measured against.
const QRect fadingLineBox(26, 152, 349, 25);

// Where the cycle stands; it only ever grows while the line runs.
std::tuple<int, int, int> cyclePosition(const TextFader& fader) {
    // Tuples compare from left to right, so the cycle count outweighs the index and the index
    // outweighs the progress. Going from (0, 8, 100) to (1, 0, 0) therefore still counts as
    // growth, although the line has gone back to its first diploma.
    return {fader.completedCycles(), fader.currentIndex(), fader.progress()};
}

// The event goes to the native window, not to a widget, so Qt itself picks what lies under the
// point. The window must have been shown before, as it has no handle until then.
void click(Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(ProposForm->windowHandle(), button, {}, at);
}

// findChild looks at descendants and not at the window itself, hence the special name. An unknown
// name gives null, which callers check.
QWidget* elementNamed(const QString& name) {
    if (name == QLatin1String("window"))
        return ProposForm;
    return ProposForm->findChild<QWidget*>(name);
}

} // namespace

class ProposTest : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name, so it must remain a slot with this signature. It is
    // public because QtTest would run a private slot as a test.
    void openUrl(const QUrl& url) { opened_.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void windowLooksAsDescribed();
    void cycleGoesOnWhileHidden();
    void linkHoverLook_data();
    void linkHoverLook();
    void linkClickKeepsWindowOpen_data();
    void linkClickKeepsWindowOpen();

private:
    std::unique_ptr<WindowSet> windows_;
    QList<QUrl> opened_;
};

void ProposTest::initTestCase() {
    initializeTestApplication();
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
    // QtTest runs this before every data row. Without it the mail row would still hold the web
    // row's address and the comparison with a single URL would fail.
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
    // The width must equal the text's advance exactly, so it follows the font in use and leaves no
    // room for padding.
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
        // Letters differ in width, so the limit of 60 characters alone does not prove that a
        // diploma fits the line.
        QVERIFY2(lineMetrics.horizontalAdvance(diploma) <= fadingLineBox.width(), qPrintable(diploma));
    }

    for (const LinkLabel* link : {ProposForm->AsUrlLabel3, ProposForm->AsUrlLabel2}) {
        const LinkLabel::Look& look = link->currentLook();
        QVERIFY2(QFontMetrics(look.font).horizontalAdvance(look.caption) <= link->width(),
                 qPrintable(look.caption));
    }

    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    const QRect screen = ProposForm->screen()->geometry();
    // The halves are whole numbers: on a 1920 by 1080 screen the window stands at x = (1920 - 401)
    // / 2 = 759 and y = (1080 - 236) / 2 = 422. Adding the screen's origin keeps this true on a
    // second monitor.
    QCOMPARE(ProposForm->geometry(), QRect(screen.x() + (screen.width() - 401) / 2,
                                           screen.y() + (screen.height() - 236) / 2, 401, 236));
    // A diploma in full for the picture, then one halfway into the next.
    TextFader& fader = *ProposForm->TextFader1;
    // Ticking by hand avoids waiting for the timer. A negative index means that no diploma is
    // current yet, and the limit of 100 ticks keeps a line that never reaches full progress from
    // hanging the test.
    for (int guard = 0; guard < 100 && (fader.currentIndex() < 0 || fader.progress() < 100); ++guard)
        fader.tick();
    const QImage shot = ProposForm->grab().toImage();
    for (int frame = 0; frame < 12; ++frame)
        fader.tick();
    const QImage fading = ProposForm->grab().toImage();
    // Hidden before the pictures are checked: a failed check returns at once and would otherwise
    // leave the window open for the next test, which starts by requiring it hidden.
    ProposForm->hide();
    QVERIFY(shot.save(testOutputPath(QStringLiteral("propos.png"))));
    QVERIFY(fading.save(testOutputPath(QStringLiteral("propos-fading.png"))));

    QCOMPARE(shot.size(), QSize(401, 236));
    // The band is an even amber from edge to edge, the rest of the window khaki.
    for (const QPoint at : {QPoint(0, 0), QPoint(400, 0), QPoint(200, 2), QPoint(0, 63), QPoint(400, 63)})
        QCOMPARE(shot.pixelColor(at), amber);
    // Row 63 is the last of the band and row 64 the first below it, so both sets of points
    // together fix the border to the pixel. Columns 0 and 400 are the outer edges of the 401
    // pixels.
    for (const QPoint at : {QPoint(0, 64), QPoint(400, 64), QPoint(5, 120), QPoint(395, 230), QPoint(0, 235)})
        QCOMPARE(shot.pixelColor(at), khaki);
}

void ProposTest::cycleGoesOnWhileHidden() {
    TextFader& fader = *ProposForm->TextFader1;
    QVERIFY(!ProposForm->isVisible());
    const auto hidden = cyclePosition(fader);
    // Nothing ticks the line here. The macro runs the event loop for up to five seconds, so the
    // position can grow only if the line's own timer works while the window is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(cyclePosition(fader) > hidden, 5000);

    // Bring the line to its fifth diploma, then open the window: it goes on from there.
    for (int guard = 0; guard < 500 && !(fader.currentIndex() == 4 && fader.progress() == 100); ++guard)
        fader.tick();
    // Indexes count from 0, so 4 is the fifth diploma. The event loop does not run between the
    // ticks above and the next reading, so the position stays put.
    QCOMPARE(fader.currentIndex(), 4);
    const auto beforeOpening = cyclePosition(fader);

    // Filled in while the window is open and compared after it has closed, because a failed QtTest
    // check returns only from the function it stands in, which would be the lambda.
    TProposForm* shownFirst = nullptr;
    std::tuple<int, int, int> whileShown;
    const ModalRun first = runModal(*ProposForm, [&] {
        shownFirst = qobject_cast<TProposForm*>(QApplication::activeModalWidget());
        whileShown = cyclePosition(fader);
        click(Qt::RightButton, QPoint(5, 120));
    });
    QCOMPARE(first.result, int(QDialog::Rejected));
    // Equality is allowed, since no tick need fall between the two readings. The index check that
    // follows rules out a line that has moved on to another diploma.
    QVERIFY(whileShown >= beforeOpening);
    QCOMPARE(std::get<1>(whileShown), 4);

    const auto closed = cyclePosition(fader);
    QTRY_VERIFY_WITH_TIMEOUT(cyclePosition(fader) > closed, 5000);
    const auto beforeReopening = cyclePosition(fader);

    TProposForm* shownAgain = nullptr;
    std::tuple<int, int, int> reopened;
    const ModalRun again = runModal(*ProposForm, [&] {
        shownAgain = qobject_cast<TProposForm*>(QApplication::activeModalWidget());
        reopened = cyclePosition(fader);
        QTRY_VERIFY_WITH_TIMEOUT(cyclePosition(fader) > reopened, 5000);
        click(Qt::RightButton, QPoint(5, 120));
    });
    QCOMPARE(again.result, int(QDialog::Rejected));
    QVERIFY(reopened >= beforeReopening);
    // Both openings must show the same object; a fresh window each time would start its line anew.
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

    auto* link = qobject_cast<LinkLabel*>(elementNamed(name));
    QVERIFY(link);
    ProposForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(ProposForm));
    // Parks the pointer on bare ground above both links, so that the first look is checked without
    // hover wherever the pointer was before.
    QTest::mouseMove(ProposForm->windowHandle(), QPoint(5, 120));

    // Hovering may change the underline and the colour and nothing else: font, size, alignment and
    // box are compared with the same values in all three calls.
    const auto checkLook = [&](bool hovered) {
        const LinkLabel::Look& look = link->currentLook();
        QCOMPARE(link->isHovered(), hovered);
        QCOMPARE(look.caption, caption);
        QCOMPARE(look.font.family(), arialFamily());
        QCOMPARE(look.font.pixelSize(), 16);
        QVERIFY(!look.font.bold());
        QCOMPARE(look.font.underline(), hovered);
        QCOMPARE(look.color, hovered ? amber : QColor(Qt::white));
        QCOMPARE(int(look.alignment), alignment);
        QCOMPARE(link->geometry(), box);
    };
    checkLook(false);
    // The web link's box gives (245, 192), a point well inside it.
    QTest::mouseMove(ProposForm->windowHandle(), box.center());
    QTRY_VERIFY(link->isHovered());
    checkLook(true);
    QTest::mouseMove(ProposForm->windowHandle(), QPoint(5, 120));
    QTRY_VERIFY(!link->isHovered());
    checkLook(false);
    ProposForm->hide();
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

    QWidget* link = elementNamed(name);
    QVERIFY(link);
    const QPoint at = link->geometry().center();
    bool openAfterClick = false;
    QList<QUrl> openedByClick;
    const ModalRun run = runModal(*ProposForm, [&] {
        click(Qt::LeftButton, at);
        // Copied between the two clicks, so it shows what the left click alone opened. The last
        // comparison of the test then proves that the right click on the link opened nothing more.
        openedByClick = opened_;
        openAfterClick = ProposForm->isVisible();
        click(Qt::RightButton, at);
    });
    const int result = run.result;
    QCOMPARE(openedByClick, QList<QUrl>{url});
    QVERIFY(openAfterClick);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(opened_, QList<QUrl>{url});
}

QTEST_MAIN(ProposTest)
#include "tst_propos.moc"
