/*
 * Drives a SpinEditInteger through its buttons, its setters and synthetic keys, and checks that
 * value, displayed text and emitted changes agree. Clamping is run row by row from a data table,
 * auto-repeat is measured against a real clock, and focus is tested in a window with an edit on
 * either side of the control. Each case builds its own control, so nothing carries over from one
 * to the next.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/SpinEditInteger.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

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
    // Two clicks reach 250 and the other three must change nothing: 248 + 5 would be 253.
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
    // The range goes in first, so that the start value is held against this row's limits and not
    // against those of a newly built control.
    spin.setRange(minimum, maximum);
    spin.setValue(start);
    QAbstractButton* button = up ? spin.upButton() : spin.downButton();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    // The number is read in three places, since a step that updated the value but not the inner
    // line edit would leave a stale number on screen.
    QCOMPARE(spin.value(), expected);
    QCOMPARE(spin.text(), QString::number(expected));
    QCOMPARE(spin.findChild<QLineEdit*>()->text(), QString::number(expected));
}

// Holding a button repeats the step first after 400 ms, then every 100 ms. Each step's time after the press
// is taken as it happens, over several presses: a timer may come late on a busy machine but never much
// early (a coarse timer by at most 5 %), so the earliest of the first repeats and the shortest of the
// periods tell the delay and the period, and no bound depends on how loaded the machine is.
void TestSpinEditInteger::spinRepeatsWhileHeld() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    spin.show();
    QElapsedTimer clock;
    QList<qint64> steps;
    connect(&spin, &SpinEditInteger::valueChanged, this, [&] { steps.append(clock.elapsed()); });

    constexpr int presses = 5;
    QList<qint64> firstRepeats;
    QList<qint64> periods;
    for (int press = 0; press < presses; ++press) {
        // Setting the value can itself emit valueChanged and add an entry, so the list is cleared
        // and the clock restarted only afterwards. Entry 0 is then the press and entry 1 the first
        // repeat.
        spin.setValue(100);
        steps.clear();
        clock.start();
        QTest::mousePress(spin.upButton(), Qt::LeftButton);
        // One step at the press itself.
        QCOMPARE(steps.size(), 1);
        // With no delays this gives steps near 0, 400, 500 and 600 ms, perhaps 700 too: one first
        // repeat and two or three periods per press.
        QTest::qWait(700);
        QTest::mouseRelease(spin.upButton(), Qt::LeftButton);
        // Holds only while no step is swallowed by the range; starting at 100 leaves ample room
        // below 250.
        QCOMPARE(spin.value(), 100 + int(steps.size()));
        QVERIFY2(steps.size() >= 2, "no repeat while held for 700 ms");
        firstRepeats.append(steps.at(1));
        for (qsizetype i = 2; i < steps.size(); ++i)
            periods.append(steps.at(i) - steps.at(i - 1));
        // Released, it stops.
        const int held = spin.value();
        // Longer than two periods, so a timer left running would show.
        QTest::qWait(250);
        QCOMPARE(spin.value(), held);
    }
    const auto list = [](const QList<qint64>& times) {
        QStringList texts;
        for (qint64 t : times)
            texts.append(QString::number(t));
        return texts.join(QStringLiteral(", "));
    };
    const QString seen =
        QStringLiteral("first repeats %1 ms; periods %2 ms").arg(list(firstRepeats), list(periods));
    // The lower bounds lie just under the 5 % allowance: 400 - 20 = 380 against 370 here, and 100
    // - 5 = 95 against 90 for the periods.
    QVERIFY2(*std::min_element(firstRepeats.begin(), firstRepeats.end()) >= 370,
             qPrintable(QStringLiteral("a repeat before 400 ms: ") + seen));
    QVERIFY2(*std::min_element(firstRepeats.begin(), firstRepeats.end()) <= 460,
             qPrintable(QStringLiteral("no first repeat soon after 400 ms: ") + seen));
    // Also keeps the list from being empty, as min_element would then return an end iterator that
    // must not be dereferenced.
    QVERIFY2(periods.size() >= presses, qPrintable(seen));
    QVERIFY2(*std::min_element(periods.begin(), periods.end()) >= 90,
             qPrintable(QStringLiteral("repeats closer than 100 ms: ") + seen));
    QVERIFY2(*std::min_element(periods.begin(), periods.end()) <= 120,
             qPrintable(QStringLiteral("no repeat 100 ms after the one before: ") + seen));
    qInfo("%s", qPrintable(seen));

    // The steps stop at the range's end.
    spin.setValue(32);
    // The press gives 31 and the first repeat 30; the repeats due in the rest of the second must
    // leave it there.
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
    // A click lands on a child widget, so a child with a focus policy of its own could take the
    // focus even though the control refuses it.
    for (QWidget* child : spin->findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(before->hasFocus());
    QCOMPARE(spin->value(), 171);

    // The keys are sent straight to the control and its line edit, although neither has the focus,
    // to show that they are ignored even when delivered.
    QTest::keyClicks(spin, "9");
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClicks(spin->findChild<QLineEdit*>(), "9");
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Backspace);
    QCOMPARE(spin->text(), QStringLiteral("171"));

    // The control was created between the two edits, so Tab has to skip it to reach the second.
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(after->hasFocus());
}

void TestSpinEditInteger::spinText() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    // Connected after setRange, so a change caused by the new range is not counted.
    QSignalSpy changes(&spin, &SpinEditInteger::valueChanged);
    spin.setText(QStringLiteral("150"));
    QCOMPARE(spin.value(), 150);
    QCOMPARE(spin.text(), QStringLiteral("150"));
    spin.setText(QStringLiteral("300"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    spin.setText(QStringLiteral("abc"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    // One change to 150 and one to 250, where 300 is clamped; "abc" keeps the old value and emits
    // nothing.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(spin.sizeHint(), QSize(105, 20));
}

QTEST_MAIN(TestSpinEditInteger)
#include "tst_spineditinteger.moc"
