/*
 * Drives a FlatComboBox with key presses, mouse clicks and calls from code, and checks when it
 * reports a change as the user's, what text it shows and when its popup window comes to exist. The
 * tests that send input or open the popup place the list in a Host and call showActive first. The
 * text test needs no window.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/FlatComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace solvaren;

class TestFlatComboBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void listUserChanged();
    void listText();
    void listMadeAtTheFirstDropDown();
};

void TestFlatComboBox::initTestCase() {
    initializeTestApplication();
}

void TestFlatComboBox::listUserChanged() {
    Host host;
    auto* list = new FlatComboBox(&host);
    list->addItems({QStringLiteral("Réduite"), QStringLiteral("Modérée"), QStringLiteral("Moyenne"),
                    QStringLiteral("Intense")});
    list->setGeometry(10, 10, 105, 19);
    QSignalSpy changes(list, &FlatComboBox::userChanged);
    showActive(host);

    list->setCurrentIndex(1);
    list->setCurrentIndex(3);
    list->setCurrentIndex(1);
    // Index changes made from code are silent. They leave row 1 current, which is where the Down
    // key starts.
    QCOMPARE(changes.count(), 0);

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->text(), QStringLiteral("Moyenne"));
    QCOMPARE(changes.count(), 1);
    QTest::keyClick(list, Qt::Key_End);
    // End moves from row 2 to row 3 and counts once. Down then has nowhere to go, so the two keys
    // together add one.
    QTest::keyClick(list, Qt::Key_Down); // already the last one
    QCOMPARE(changes.count(), 2);

    // Picked in the popup: the same item changes nothing, another one does.
    const auto pick = [&](int row) {
        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        // Outlasts the double-click interval, during which QComboBox ignores a release as part of
        // the click that opened the popup.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QVERIFY(item.height() == 13);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    };
    pick(3);
    QCOMPARE(changes.count(), 2);
    // Moves from row 3 to row 2 without a signal, so picking row 2 next is again a pick of the
    // current item.
    list->setCurrentIndex(2);
    pick(2);
    QCOMPARE(changes.count(), 2);
    pick(0);
    QCOMPARE(list->text(), QStringLiteral("Réduite"));
    QCOMPARE(changes.count(), 3);
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!list->isEditable());
}

void TestFlatComboBox::listText() {
    FlatComboBox list;
    QCOMPARE(list.text(), QString());
    list.addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    list.setCurrentIndex(1);
    QCOMPARE(list.text(), QStringLiteral("Féminin"));
    // Index -1 selects nothing, and the text is empty as it was before there were items.
    list.setCurrentIndex(-1);
    QCOMPARE(list.text(), QString());
}

void TestFlatComboBox::listMadeAtTheFirstDropDown() {
    Host host;
    auto* list = new FlatComboBox(&host);
    list->addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    list->setGeometry(10, 10, 105, 19);
    const auto childWindows = [&] {
        int windows = 0;
        for (const QWidget* child : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            windows += child->isWindow() ? 1 : 0;
        return windows;
    };
    // A font given before the list exists is the one it drops down in.
    QFont face = list->font();
    face.setPixelSize(12);
    list->setFont(face);
    showActive(host);
    // Counted before view() is called, because QComboBox builds its popup container on that call
    // too.
    QCOMPARE(childWindows(), 0);

    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(childWindows(), 1);
    QCOMPARE(view->font(), face);
    QCOMPARE(view->visualRect(view->model()->index(1, 0)).height(), 13);
    list->hidePopup();
    QTRY_VERIFY(!view->isVisible());

    // Once it exists, a new font reaches it at once.
    face.setPixelSize(11);
    list->setFont(face);
    // The popup is closed here, so the font must reach the view without another drop-down.
    QCOMPARE(view->font(), face);
}

QTEST_MAIN(TestFlatComboBox)
#include "tst_flatcombobox.moc"
