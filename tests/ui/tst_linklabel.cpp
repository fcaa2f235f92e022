/*
 * Drives a LinkLabel with synthetic events and checks its two looks, the address a left click
 * opens and the right click that must reach the window behind it. The scheme solvaren-test is
 * routed to catchUrl for the whole run, so an opened link is appended to openedUrls_ and starts no
 * program. After each test cleanup empties that list, which lets the next one count from zero.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/LinkLabel.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QUrl>

using namespace solvaren;

namespace {

const QColor amber(255, 209, 87);

} // namespace

class TestLinkLabel : public QObject {
    Q_OBJECT

public slots:
    // Has to stay a slot: setUrlHandler is given its name as a string and calls it through the
    // meta-object.
    void catchUrl(const QUrl& url) { openedUrls_.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void linkHoverLook();
    void linkClickOpensTrimmedUrl();
    void linkRightClickReachesWindow();

private:
    QList<QUrl> openedUrls_;
};

void TestLinkLabel::initTestCase() {
    initializeTestApplication();
    QDesktopServices::setUrlHandler(QStringLiteral("solvaren-test"), this, "catchUrl");
}

void TestLinkLabel::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("solvaren-test"));
}

void TestLinkLabel::cleanup() {
    // Override cursors form a stack, so one restore could leave an earlier one in force.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    openedUrls_.clear();
}

void TestLinkLabel::linkHoverLook() {
    LinkLabel link;
    QFont normalFont(QStringLiteral("Arial"));
    normalFont.setPixelSize(16);
    QFont hoverFont = normalFont;
    hoverFont.setUnderline(true);
    const QString address = QStringLiteral("auteur@exemple.fr");
    link.setNormalLook({address, normalFont, Qt::white, Qt::AlignLeft | Qt::AlignVCenter});
    link.setHoverLook({address, hoverFont, amber, Qt::AlignLeft | Qt::AlignVCenter});
    link.resize(200, 18);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);

    QImage normal = link.grab().toImage();
    QVERIFY(hasColor(normal, Qt::white));
    QVERIFY(!hasColor(normal, amber));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&link, &enter);
    QVERIFY(link.isHovered());
    QVERIFY(link.currentLook().font.underline());
    const QImage hovered = link.grab().toImage();
    QVERIFY(hasColor(hovered, amber));
    QVERIFY(!hasColor(hovered, Qt::white));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    QVERIFY(!link.isHovered());
    // The look before the hover must come back pixel for pixel, not just in its colours.
    QCOMPARE(link.grab().toImage(), normal);
}

void TestLinkLabel::linkClickOpensTrimmedUrl() {
    LinkLabel link;
    link.resize(200, 18);
    QStringList order;
    // Notes how many addresses were open when the signal came; the "0" expected below proves that
    // clicked is emitted before the link is opened.
    connect(&link, &LinkLabel::clicked, this,
            [&] { order << QStringLiteral("clicked") << QString::number(openedUrls_.size()); });
    link.setUrl(QStringLiteral("  solvaren-test:auteur@exemple.fr  "));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(order, (QStringList{QStringLiteral("clicked"), QStringLiteral("0")}));
    QCOMPARE(openedUrls_, QList<QUrl>{QUrl(QStringLiteral("solvaren-test:auteur@exemple.fr"))});

    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(openedUrls_.size(), 1);

    // Nothing is registered for this one: the click goes by without a word.
    link.setUrl(QStringLiteral("solvaren-nothing:here"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    // Two entries for each of the two left clicks: the right click emitted nothing, and the scheme
    // without a handler still emitted clicked.
    QCOMPARE(order.size(), 4);
    QCOMPARE(openedUrls_.size(), 1);
}

void TestLinkLabel::linkRightClickReachesWindow() {
    Host host;
    auto* link = new LinkLabel(&host);
    link->setGeometry(10, 10, 200, 18);
    showActive(host);
    QTest::mousePress(link, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::RightButton, {}, QPoint(5, 5));
    sendContextMenu(link, QPoint(5, 5));
    QCOMPARE(host.presses, 1);
    QCOMPARE(host.contextMenus, 1);
}

QTEST_MAIN(TestLinkLabel)
#include "tst_linklabel.moc"
