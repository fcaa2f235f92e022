/*
 * Checks the closing rule shared by the formulas window and the About window: a right click or a
 * context menu event hides them at once without showing a menu, while left and double clicks, the
 * wheel and some keys leave them open. Data rows carry window and element names as text, which
 * windowNamed and elementNamed turn into widgets when a row runs. The input is sent from a lambda
 * while runModal holds the window open; the lambda records what it sees, and the checks follow
 * once the window has closed. All rows share the same windows, so every lambda ends by closing the
 * one it was given.
 */
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "ui/ReferenceWindow.h"
#include "ui/formules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <memory>
#include <tuple>

using namespace solvaren;

namespace {

// Every name other than FormuleForm gives the About window, so rows for a further window need a
// branch here.
ReferenceWindow* windowNamed(const QString& name) {
    if (name == QLatin1String("FormuleForm"))
        return FormuleForm;
    return ProposForm;
}

// The window is not its own child, so findChild could not find it and the name "window" stands for
// it.
QWidget* elementNamed(ReferenceWindow* window, const QString& name) {
    if (name == QLatin1String("window"))
        return window;
    return window->findChild<QWidget*>(name);
}

void click(ReferenceWindow* window, Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(window->windowHandle(), button, {}, at);
}

// Both ways round, as a real wheel turned back and forth.
void wheel(ReferenceWindow* window, QPoint at) {
    // childAt gives null over bare ground, where the window itself has to receive the wheel. The
    // event wants its position in the target's own coordinates, hence the mapping further down.
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    // 120 is one notch of an ordinary wheel, so the pair turns one notch each way.
    for (int delta : {120, -120}) {
        QWheelEvent wheel(target->mapFrom(window, at), window->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Only a wheel event coming from the system travels on to the parents, as a real one would.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify is called directly because sendEvent would clear the spontaneous mark just set,
        // and the event would then stop at the target.
        QApplication::instance()->notify(target, &wheel);
    }
}

bool anyMenuShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(widget) && widget->isVisible())
            return true;
    // The loop finds visible menus even when they are not the active popup; this last test adds
    // popups of other kinds.
    return QApplication::activePopupWidget() != nullptr;
}

// Seen by a person: neither the widget nor its window on the screen.
bool offScreen(const ReferenceWindow* window) {
    const QWindow* native = window->windowHandle();
    // A window that has never been shown may have no native handle, and this counts as being off
    // the screen. Where there is one, both sides must agree, so a widget marked hidden whose
    // native window lingers does not pass.
    return !window->isVisible() && (!native || !native->isVisible());
}

} // namespace

class TestReferenceWindow : public QObject {
    Q_OBJECT
public slots:
    // Called by name from QDesktopServices, and public so that QtTest does not take it for a test.
    void openUrl(const QUrl& url) { opened_.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rightClickHides_data();
    void rightClickHides();
    void otherInputKeepsOpen_data();
    void otherInputKeepsOpen();

private:
    std::unique_ptr<WindowSet> windows_;
    QList<QUrl> opened_;
};

void TestReferenceWindow::initTestCase() {
    initializeTestApplication();
    windows_ = std::make_unique<WindowSet>();
    // The About window's links are clicked too: they must never reach a real browser or mail program.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
}

void TestReferenceWindow::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    windows_.reset();
}

void TestReferenceWindow::rightClickHides_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("byMouse");

    // The points are in window coordinates and must hit the named element itself, which the test
    // verifies before it clicks. Each of the 16 entries gives two rows.
    const QList<std::tuple<const char*, const char*, const char*, QPoint>> targets = {
        {"FormuleForm", "formula text", "Label6", {100, 215}},
        {"FormuleForm", "activity coefficient", "Label16", {40, 370}},
        {"FormuleForm", "formula with exponents", "OHSymbLabel1", {100, 162}},
        {"FormuleForm", "disc", "Image2", {450, 318}},
        {"FormuleForm", "band", "GradPan1", {20, 40}},
        {"FormuleForm", "logo", "Image1", {360, 40}},
        {"FormuleForm", "window ground", "window", {5, 490}},
        {"ProposForm", "credit text", "Label6", {200, 83}},
        {"ProposForm", "sized label", "Label1", {80, 210}},
        {"ProposForm", "disc", "Image2", {200, 149}},
        {"ProposForm", "fading line", "TextFader1", {40, 165}},
        {"ProposForm", "band", "GradPan1", {10, 30}},
        {"ProposForm", "logo", "Image1", {200, 30}},
        {"ProposForm", "web link", "AsUrlLabel3", {150, 190}},
        {"ProposForm", "mail link", "AsUrlLabel2", {140, 212}},
        {"ProposForm", "window ground", "window", {5, 120}},
    };
    for (const auto& [window, what, element, at] : targets) {
        QTest::addRow("%s, %s, mouse", window, what)
            << QString::fromLatin1(window) << QString::fromLatin1(element) << at << true;
        // Qt delivers a mouse press and a context menu request as separate events, and either one
        // alone must close the window.
        QTest::addRow("%s, %s, context event", window, what)
            << QString::fromLatin1(window) << QString::fromLatin1(element) << at << false;
    }
}

void TestReferenceWindow::rightClickHides() {
    QFETCH(QString, window);
    QFETCH(QString, element);
    QFETCH(QPoint, at);
    QFETCH(bool, byMouse);

    ReferenceWindow* const shown = windowNamed(window);
    QWidget* target = elementNamed(shown, element);
    QVERIFY(target);
    QVERIFY(target->rect().contains(target->mapFrom(shown, at)));
    // The click lands on the element itself, not on something lying over it.
    QWidget* const expectedHit = target == shown ? nullptr : target;
    // childAt returns null where no child lies, so for the ground rows null is the right answer,
    // not the window.
    QCOMPARE(shown->childAt(at), expectedHit);

    // These start at the failing value, so a lambda that never ran could not pass for a success.
    bool openAfterOthers = false;
    bool hiddenAtOnce = false;
    bool menuShown = false;
    const ModalRun run = runModal(*shown, [&] {
        // Nothing else a person does closes it first.
        click(shown, Qt::LeftButton, at);
        wheel(shown, at);
        QTest::keyClick(shown, Qt::Key_Escape);
        QTest::keyClick(shown, Qt::Key_Return);
        openAfterOthers = shown->isVisible();
        if (byMouse) {
            click(shown, Qt::RightButton, at);
        } else {
            // The event is handed to the element, not to the window. If the element ignores it, Qt
            // offers it to the parents in turn, so this also covers elements that leave the
            // closing to their window.
            const QPoint local = target->mapFrom(shown, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
            QApplication::sendEvent(target, &event);
        }
        // Read inside the lambda, before the modal run has returned, so the window must have gone
        // as a direct result of the event and not through the end of the run.
        hiddenAtOnce = offScreen(shown);
        menuShown = anyMenuShown();
    });
    QVERIFY(!run.watchdogFired);
    QVERIFY(openAfterOthers);
    QVERIFY(hiddenAtOnce);
    QVERIFY(!menuShown);
    QCOMPARE(run.result, int(QDialog::Rejected));
    // Asked again after the run, in case the window came back or a menu opened late.
    QVERIFY(offScreen(shown));
    QVERIFY(!anyMenuShown());

    // The next opening shows it again, centred on the screen even after being moved away.
    const QRect screen = shown->screen()->geometry();
    // Moved while hidden, so that the centred position found next must come from the new opening
    // and cannot be left over from the first.
    shown->move(screen.topLeft());
    bool shownAgain = false;
    QRect geometry;
    const ModalRun again = runModal(*shown, [&] {
        shownAgain = shown->isVisible() && shown->windowHandle() && shown->windowHandle()->isVisible();
        geometry = shown->frameGeometry();
        click(shown, Qt::RightButton, at);
    });
    QVERIFY(shownAgain);
    QCOMPARE(again.result, int(QDialog::Rejected));
    // The frame's geometry equals the window's own size only if there is no border or title bar,
    // which also lets the next two checks use the plain width and height.
    QCOMPARE(geometry.size(), shown->size());
    // Measured from the screen's own corner: on a 1920-pixel-wide screen starting at x = 1920, the
    // 401-pixel About window stands at 2679, and 2679 - 1920 = 759 = (1920 - 401) / 2.
    QCOMPARE(geometry.left() - screen.left(), (screen.width() - shown->width()) / 2);
    QCOMPARE(geometry.top() - screen.top(), (screen.height() - shown->height()) / 2);
    QVERIFY(offScreen(shown));
}

void TestReferenceWindow::otherInputKeepsOpen_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QPoint>("at");

    struct Spots {
        const char* window;
        QPoint text, disc, logo, line, band, ground;
        const char* lineName;
    };
    // The points are the ones used for the same elements in rightClickHides_data; if an element
    // moves, both tables have to follow.
    const Spots spots[] = {
        {"FormuleForm", {100, 215}, {450, 318}, {360, 40}, {100, 162}, {20, 40}, {5, 490}, "formula"},
        {"ProposForm", {200, 83}, {200, 149}, {200, 30}, {40, 165}, {10, 30}, {5, 120}, "fading line"},
    };
    for (const Spots& s : spots) {
        const QString window = QString::fromLatin1(s.window);
        const auto row = [&](const char* what, const char* input, QPoint at) {
            QTest::addRow("%s, %s", s.window, what) << window << QString::fromLatin1(input) << at;
        };
        row("left click on a text", "left", s.text);
        row("left click on the disc", "left", s.disc);
        row("left click on the logo", "left", s.logo);
        row("left click on the window ground", "left", s.ground);
        // Written out because the title takes the line's name from the table, which the helper has
        // no place for.
        QTest::addRow("%s, double click on the %s", s.window, s.lineName)
            << window << QStringLiteral("double") << s.line;
        row("double click on the band", "double", s.band);
        row("wheel on a text", "wheel", s.text);
        row("wheel on the window ground", "wheel", s.ground);
        // Keys have no position, so the point stays empty and the test does not read it.
        row("Escape", "Escape", QPoint());
        row("Return", "Return", QPoint());
        row("Space", "Space", QPoint());
    }
}

void TestReferenceWindow::otherInputKeepsOpen() {
    QFETCH(QString, window);
    QFETCH(QString, input);
    QFETCH(QPoint, at);

    ReferenceWindow* const shown = windowNamed(window);
    bool stillOpen = false;
    const ModalRun run = runModal(*shown, [&] {
        // Fetched inside the lambda, because the handle may not exist until the window has been
        // shown.
        QWindow* native = shown->windowHandle();
        if (input == QLatin1String("left"))
            QTest::mouseClick(native, Qt::LeftButton, {}, at);
        else if (input == QLatin1String("double"))
            QTest::mouseDClick(native, Qt::LeftButton, {}, at);
        else if (input == QLatin1String("wheel"))
            wheel(shown, at);
        else if (input == QLatin1String("Escape"))
            QTest::keyClick(native, Qt::Key_Escape);
        else if (input == QLatin1String("Return"))
            QTest::keyClick(native, Qt::Key_Return);
        else if (input == QLatin1String("Space"))
            QTest::keyClick(native, Qt::Key_Space);
        // Lets events still queued take effect first, so that a window about to close is not
        // counted as open.
        QCoreApplication::processEvents();
        stillOpen = shown->isVisible() && !anyMenuShown();
        // What the context menu does, called directly: it closes the window as a right-click would.
        shown->PopupMenu1Popup();
    });
    // The run must have ended through the call above and not through the watchdog.
    QVERIFY(!run.watchdogFired);
    QVERIFY(stillOpen);
    QCOMPARE(run.result, int(QDialog::Rejected));
}

QTEST_MAIN(TestReferenceWindow)
#include "tst_referencewindow.moc"
