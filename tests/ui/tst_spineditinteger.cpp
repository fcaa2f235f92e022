#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/SpinEditInteger.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace solvaren;

class TestSpinEditInteger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void spinClamps_data();
    void spinClamps();
    void spinRepeatsWhileHeld();
    void spinNeverFocusedNorTyped();
    void spinText();
};

void TestSpinEditInteger::initTestCase() {
    initializeTestApplication();
}

void TestSpinEditInteger::spinClamps_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("expected");
    QTest::newRow("height one up") << 30 << 250 << 170 << true << 1 << 171;
    QTest::newRow("height one down") << 30 << 250 << 170 << false << 1 << 169;
    QTest::newRow("height stops at 250") << 30 << 250 << 248 << true << 5 << 250;
    QTest::newRow("height stops at 30") << 30 << 250 << 32 << false << 5 << 30;
    QTest::newRow("weight stops at 200") << 1 << 200 << 199 << true << 3 << 200;
    QTest::newRow("weight stops at 1") << 1 << 200 << 2 << false << 3 << 1;
}

void TestSpinEditInteger::spinClamps() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, clicks);
    QFETCH(int, expected);
    SpinEditInteger spin;
    spin.setRange(minimum, maximum);
    spin.setValue(start);
    QAbstractButton* button = up ? spin.upButton() : spin.downButton();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spin.value(), expected);
    QCOMPARE(spin.text(), QString::number(expected));
    QCOMPARE(spin.findChild<QLineEdit*>()->text(), QString::number(expected));
}

void TestSpinEditInteger::spinRepeatsWhileHeld() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    spin.setValue(170);
    spin.show();
    QTest::mousePress(spin.upButton(), Qt::LeftButton);
    QCOMPARE(spin.value(), 171);
    QTest::qWait(1000);
    QTest::mouseRelease(spin.upButton(), Qt::LeftButton);
    const int held = spin.value();
    // Roughly one step at the press and one every 100 ms after the first 400.
    QVERIFY2(held >= 174 && held <= 180, qPrintable(QString::number(held)));
    QTest::qWait(300);
    QCOMPARE(spin.value(), held);

    spin.setValue(32);
    QTest::mousePress(spin.downButton(), Qt::LeftButton);
    QTest::qWait(1000);
    QTest::mouseRelease(spin.downButton(), Qt::LeftButton);
    QCOMPARE(spin.value(), 30);
}

void TestSpinEditInteger::spinNeverFocusedNorTyped() {
    Host host;
    auto* before = new FlatEdit(&host);
    before->setGeometry(10, 10, 105, 19);
    auto* spin = new SpinEditInteger(&host);
    spin->setRange(30, 250);
    spin->setValue(170);
    spin->move(10, 40);
    auto* after = new FlatEdit(&host);
    after->setGeometry(10, 70, 105, 19);
    showActive(host);
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    QCOMPARE(spin->focusPolicy(), Qt::NoFocus);
    for (QWidget* child : spin->findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(before->hasFocus());
    QCOMPARE(spin->value(), 171);

    QTest::keyClicks(spin, "9");
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClicks(spin->findChild<QLineEdit*>(), "9");
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Backspace);
    QCOMPARE(spin->text(), QStringLiteral("171"));

    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(after->hasFocus());
}

void TestSpinEditInteger::spinText() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    QSignalSpy changes(&spin, &SpinEditInteger::valueChanged);
    spin.setText(QStringLiteral("150"));
    QCOMPARE(spin.value(), 150);
    QCOMPARE(spin.text(), QStringLiteral("150"));
    spin.setText(QStringLiteral("300"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    spin.setText(QStringLiteral("abc"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(spin.sizeHint(), QSize(105, 20));
}

QTEST_MAIN(TestSpinEditInteger)
#include "tst_spineditinteger.moc"
