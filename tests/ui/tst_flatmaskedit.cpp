/*
 * Checks how a FlatMaskEdit holds a date under an edit mask and when it refuses to let the user
 * leave. Text goes in by setFieldText or by keys, and leaving with Tab or a click, or pressing
 * Enter, runs the check, which on failure emits validationFailed, keeps the focus and puts the
 * caret on the first missing place. Escape returns to the text the field had when it was entered.
 * The focus tests put the date field and usually a second field in a Host, and wait for the focus
 * before typing, since entering the field is what fixes the text Escape restores.
 */
#include "testing/ControlHost.h"
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace solvaren;

namespace {

// The field text has ten places, 0 to 9, with separators at 2 and 5 and the year at 6 to 9. In the
// cases below, blanks in the day and month (9 in the mask) still count as complete, while a blank
// in the year (0 in the mask) does not. A blank is a space in the field text and an underscore on
// display.
const QString dateMask = QStringLiteral("!99/99/0000;1;_");
// Compared whole with the argument of validationFailed, so any change to the control's wording
// must be made here too.
const QString incorrectValue =
    QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");

} // namespace

class TestFlatMaskEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void maskFieldText_data();
    void maskFieldText();
    void maskTypedDigitsAndSeparator();
    void maskExitCheck_data();
    void maskExitCheck();
    void maskExitCheckWithErrorBox();
    void maskEnterChecksAtOnce();
    void maskEscapeRestoresEntryText();
};

void TestFlatMaskEdit::initTestCase() {
    initializeTestApplication();
}

void TestFlatMaskEdit::maskFieldText_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    // Index of the first required place left blank, or -1 when the text is complete. An empty date
    // gives 6, the first digit of the year, because the blank day and month before it are allowed.
    QTest::addColumn<int>("firstMissing");
    QTest::newRow("empty") << "/"
                           << ""
                           << "  /  /    " << 6;
    QTest::newRow("empty mask as text") << "/"
                                        << "  /  /    "
                                        << "  /  /    " << 6;
    QTest::newRow("birth date") << "/"
                                << "22/03/1978"
                                << "22/03/1978" << -1;
    // A separator in the given text closes its group, so a one-digit day is padded on the right:
    // "2/" becomes "2 /".
    QTest::newRow("short day and month") << "/"
                                         << "2/3/1978"
                                         << "2 /3 /1978" << -1;
    QTest::newRow("blank day and month") << "/"
                                         << "  /  /1978"
                                         << "  /  /1978" << -1;
    // The digits 1 and 9 fill places 6 and 7, so the first gap is at 8. The text is padded to its
    // full ten places.
    QTest::newRow("year cut short") << "/"
                                    << "22/03/19"
                                    << "22/03/19  " << 8;
    QTest::newRow("year blank at end") << "/"
                                       << "22/03/19  "
                                       << "22/03/19  " << 8;
    // The separator passed to setEditMask takes the place of the mask's slash, both in the text
    // given and in the text returned.
    QTest::newRow("other separator") << "."
                                     << "22.03.1978"
                                     << "22.03.1978" << -1;
    QTest::newRow("other separator, empty") << "."
                                            << ""
                                            << "  .  .    " << 6;
}

void TestFlatMaskEdit::maskFieldText() {
    QFETCH(QString, separator);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QFETCH(int, firstMissing);
    FlatMaskEdit edit;
    edit.setEditMask(dateMask, separator);
    edit.setFieldText(given);
    QCOMPARE(edit.fieldText(), expected);
    QCOMPARE(edit.firstMissingPosition(), firstMissing);
    QCOMPARE(edit.isComplete(), firstMissing < 0);
    QCOMPARE(edit.displayText(), QString(expected).replace(QLatin1Char(' '), QLatin1Char('_')));
    // Text set from code does not count as an edit, which the exit check relies on to let an
    // untouched empty field go.
    QVERIFY(!edit.isModified());
}

void TestFlatMaskEdit::maskTypedDigitsAndSeparator() {
    FlatMaskEdit edit;
    edit.setEditMask(dateMask);
    edit.setFieldText(QString());
    edit.setCursorPosition(0);
    // The eight digits step over the separators by themselves, and the "x", which fits no place,
    // is dropped without disturbing the digits after it.
    QTest::keyClicks(&edit, "2203x1978");
    QCOMPARE(edit.fieldText(), QStringLiteral("22/03/1978"));
    QVERIFY(edit.isModified());
    QCOMPARE(edit.maxLength(), 10);
}

void TestFlatMaskEdit::maskExitCheck_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys"); // "C" clears all, "B" is Backspace, digits are typed
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<int>("caret"); // -1: the check passes and the focus moves on
    QTest::newRow("cleared by hand, Tab") << "22/03/1978"
                                          << "C" << false << 6;
    QTest::newRow("cleared by hand, click") << "22/03/1978"
                                            << "C" << true << 6;
    // Two Backspaces from the end clear places 9 and 8, so the caret must come back to 8.
    QTest::newRow("year cut short") << "22/03/1978"
                                    << "BB" << false << 8;
    // The same empty text that fails after being cleared by hand passes here, because the user has
    // changed nothing.
    QTest::newRow("emptied from code, untouched") << ""
                                                  << "" << false << -1;
    QTest::newRow("completed") << ""
                               << "C22031978" << false << -1;
    // Backspace removes the final 8 and the 5 takes its place, giving 22/03/1975: edited, but
    // complete.
    QTest::newRow("changed and complete") << "22/03/1978"
                                          << "B5" << true << -1;
}

void TestFlatMaskEdit::maskExitCheck() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(bool, byMouse);
    QFETCH(int, caret);
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(dateMask);
    date->setGeometry(10, 10, 105, 19);
    // Created after the date field, which makes it the next stop for Tab.
    auto* next = new FlatEdit(&host);
    next->setGeometry(10, 40, 105, 19);
    date->setFieldText(start);
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    showActive(host);
    date->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(date->hasFocus());
    date->setCursorPosition(10);
    for (QChar key : keys) {
        if (key == QLatin1Char('C')) {
            date->selectAll();
            QTest::keyClick(date, Qt::Key_Delete);
            // Puts the caret on the first place, so that the digits in "C22031978" fill the date
            // from the day onwards.
            date->setCursorPosition(0);
        } else if (key == QLatin1Char('B')) {
            QTest::keyClick(date, Qt::Key_Backspace);
        } else {
            QTest::keyClick(date, key.toLatin1());
        }
    }
    if (byMouse)
        QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::keyClick(date, Qt::Key_Tab);
    // Lets pending events run, so that the focus has settled before it is checked once, without
    // retries.
    QTest::qWait(20);

    if (caret < 0) {
        QCOMPARE(failures.count(), 0);
        QVERIFY(next->hasFocus());
        return;
    }
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.first().first().toString(), incorrectValue);
    QVERIFY(date->hasFocus());
    QVERIFY(!next->hasFocus());
    QCOMPARE(date->cursorPosition(), caret);

    // Still incomplete: leaving again is refused again.
    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_COMPARE(failures.count(), 2);
    QVERIFY(date->hasFocus());
}

void TestFlatMaskEdit::maskExitCheckWithErrorBox() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(dateMask);
    date->setGeometry(10, 10, 105, 19);
    auto* next = new FlatEdit(&host);
    next->setGeometry(10, 40, 105, 19);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QStringList shown;
    // The box runs its own event loop inside this handler and takes the focus from the date field
    // while it is open. That loss of focus must not be taken for another attempt to leave, which
    // would bring up a second box.
    connect(date, &FlatMaskEdit::validationFailed, &host, [&](const QString& message) {
        shown << message;
        QMessageBox::critical(&host, QStringLiteral("SOLVAREN"), message);
    });
    ModalAnswerer answerer;
    // Must be set before the Tab key below, as the box stays open until something closes it.
    answerer.expect(QStringLiteral("Escape"));
    // The window's activation gives the date field, its first child, the focus: that enters it too.
    showActive(host);
    QTRY_VERIFY(date->hasFocus());
    date->setCursorPosition(10);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Tab);

    QTRY_VERIFY(answerer.allAnswered());
    // Leaves time for a second box to turn up before the messages are counted.
    QTest::qWait(100);
    QCOMPARE(shown, QStringList{incorrectValue});
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    // The offscreen platform hands the activation back to no window after a box; a desktop does it itself.
    showActive(host);
    QTRY_VERIFY(date->hasFocus());

    // The box's coming and going did not count as entering the field anew.
    QTest::keyClick(date, Qt::Key_Escape);
    // Had the box counted as a new entry, Escape would go back to the shortened year, "197" and a
    // blank, instead of the full date.
    QCOMPARE(date->fieldText(), QStringLiteral("22/03/1978"));
    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(shown.size(), 1);
}

void TestFlatMaskEdit::maskEnterChecksAtOnce() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(dateMask);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    showActive(host);
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());

    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(failures.count(), 0);

    // From position 9, Backspace clears place 8 and leaves the last digit standing. The caret is
    // then sent to 0, so finding it at 8 afterwards proves that the check moved it.
    date->setCursorPosition(9);
    QTest::keyClick(date, Qt::Key_Backspace);
    date->setCursorPosition(0);
    QTest::keyClick(date, Qt::Key_Enter);
    // Read straight after the key press: Enter runs the check at once, without any change of
    // focus.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.first().first().toString(), incorrectValue);
    QCOMPARE(date->cursorPosition(), 8);
    QVERIFY(date->hasFocus());
}

void TestFlatMaskEdit::maskEscapeRestoresEntryText() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(dateMask);
    auto* next = new FlatEdit(&host);
    next->move(0, 40);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    showActive(host);
    // Takes the focus away from the date field, so that the text set next is in place before the
    // field is entered.
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
    // Set from code before the field is entered: this is the text Escape goes back to.
    date->setFieldText(QStringLiteral("01/01/2000"));
    date->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(date->hasFocus());

    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClicks(date, "3112");
    QCOMPARE(date->fieldText(), QStringLiteral("31/12/    "));
    QTest::keyClick(date, Qt::Key_Escape);
    QCOMPARE(date->fieldText(), QStringLiteral("01/01/2000"));
    QVERIFY(!date->isModified());

    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    // The half-typed date would have failed the check, but Escape has already replaced it with a
    // complete one.
    QCOMPARE(failures.count(), 0);
}

QTEST_MAIN(TestFlatMaskEdit)
#include "tst_flatmaskedit.moc"
