// The main window driven as a user drives it: clicks, right-clicks and wheel turns go through the window
// as the desktop delivers them, so each control's own handling of them (or its lack of it) counts.
#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/SpinEditInteger.h"
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

using namespace solvaren;

using namespace std::chrono;

namespace {

constexpr year_month_day Today2009{year{2009}, month{6}, day{15}};
const QString QuitQuestion = QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");
const QString incompleteDate =
    QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications.");

// A click at a point of the main window, delivered to the window as the desktop delivers it.
void clickWindow(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(programform->windowHandle(), button, Qt::NoModifier, at);
}

// One notch of the wheel over a point of the main window, as the desktop sends it: to the control under
// the pointer, passed on to its parents while ignored.
void wheelAt(QPoint at, int notches) {
    QWidget* target = programform->childAt(at);
    QVERIFY(target);
    const QPoint local = target->mapFrom(programform, at);
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(),
                      QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(target, &wheel);
}

QStringList resultTexts() {
    return {programform->EDITBLACK->text(),   programform->EDITHARRIS->text(),
            programform->EDITROZA->text(),    programform->EDITBESOIN1->text(),
            programform->EDITBESOIN2->text(), programform->EDITBESOIN3->text()};
}

// Empties the last year digit of the birth date with the keyboard.
void eraseLastYearDigit() {
    FlatMaskEdit* date = programform->EditNAISSANCE;
    clickWindow(date->geometry().center());
    QTRY_VERIFY(date->hasFocus());
    date->end(false);
    QTest::keyClick(date, Qt::Key_Backspace);
    QVERIFY(!date->isComplete());
}

} // namespace

class TestInputPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }
    // After a row that met a box nobody expected, the table's other rows are skipped: the fault is
    // reported once, at once, instead of on every row.
    void init() {
        answers_.clear();
        if (!stoppedIn_.isEmpty() && stoppedIn_ == QLatin1String(QTest::currentTestFunction()))
            QSKIP("skipped after an unexpected box in an earlier row");
    }
    void cleanup() {
        if (answers_.unexpected().isEmpty())
            return;
        stoppedIn_ = QLatin1String(QTest::currentTestFunction());
        QFAIL(qPrintable(
            QStringLiteral("an unexpected box appeared: \"%1\"").arg(answers_.unexpected().first().text)));
    }

    // Every kind of thing on the window, right-clicked: the quit question, except over the text fields,
    // which open the system's edit menu.
    void rightClickAsksToQuitExceptOverTextFields_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("editMenu");
        QTest::newRow("window background") << QPoint(8, 300) << false;
        QTest::newRow("header band") << QPoint(20, 50) << false;
        QTest::newRow("header logo") << QPoint(380, 55) << false;
        QTest::newRow("background disc") << QPoint(240, 322) << false;
        QTest::newRow("entry caption") << QPoint(45, 133) << false;
        QTest::newRow("result line caption") << QPoint(60, 341) << false;
        QTest::newRow("bold name") << QPoint(100, 341) << false;
        QTest::newRow("unit") << QPoint(220, 341) << false;
        QTest::newRow("command picture") << QPoint(483, 144) << false;
        QTest::newRow("command caption") << QPoint(485, 177) << false;
        QTest::newRow("sex list, text") << QPoint(270, 228) << false;
        QTest::newRow("sex list, arrow") << QPoint(345, 228) << false;
        QTest::newRow("activity list, text") << QPoint(270, 303) << false;
        QTest::newRow("activity list, arrow") << QPoint(345, 303) << false;
        QTest::newRow("chart") << QPoint(460, 300) << false;
        QTest::newRow("footer") << QPoint(20, 540) << false;
        QTest::newRow("footer credit") << QPoint(384, 515) << false;
        QTest::newRow("footer mail link") << QPoint(384, 541) << false;
        QTest::newRow("name field") << QPoint(300, 132) << true;
        QTest::newRow("birth date") << QPoint(300, 180) << true;
        QTest::newRow("examination date") << QPoint(300, 204) << true;
        QTest::newRow("height spin field") << QPoint(290, 253) << true;
        QTest::newRow("result field") << QPoint(300, 340) << true;
    }
    void rightClickAsksToQuitExceptOverTextFields() {
        QFETCH(QPoint, at);
        QFETCH(bool, editMenu);
        WindowSet windows(Today2009);
        if (!editMenu)
            answers_.expect(QStringLiteral("&Non"));
        clickWindow(at, Qt::RightButton);
        if (editMenu) {
            QVERIFY(QTest::qWaitFor([this] {
                return qobject_cast<QMenu*>(QApplication::activePopupWidget()) ||
                       !answers_.unexpected().isEmpty();
            }));
            QVERIFY(answers_.unexpected().isEmpty());
            QVERIFY(!qobject_cast<QMenu*>(QApplication::activePopupWidget())->actions().isEmpty());
            QApplication::activePopupWidget()->close();
            QTest::qWait(30);
            QVERIFY(answers_.seen().isEmpty());
        } else {
            QVERIFY(boxesAnswered());
            QCOMPARE(answers_.seen().size(), 1);
            QCOMPARE(answers_.seen().first().text, QuitQuestion);
            QVERIFY(!QApplication::activePopupWidget());
        }
    }

    // An incomplete year is reported once, whatever the user leaves the field for, and the field keeps
    // the focus; a control that takes no focus does not leave it.
    void anIncompleteDateIsReportedOnce_data() {
        QTest::addColumn<QPoint>("clickAt"); // (-1, -1): the Tab key
        QTest::addColumn<int>("boxes");
        QTest::newRow("Tab") << QPoint(-1, -1) << 1;
        QTest::newRow("text field") << QPoint(300, 156) << 1;
        QTest::newRow("sex list") << QPoint(270, 228) << 1;
        QTest::newRow("sex list arrow") << QPoint(345, 228) << 1;
        QTest::newRow("activity list") << QPoint(270, 303) << 1;
        QTest::newRow("spin button") << QPoint(346, 248) << 0;
        QTest::newRow("result field") << QPoint(300, 340) << 0;
        QTest::newRow("chart") << QPoint(460, 300) << 0;
    }
    void anIncompleteDateIsReportedOnce() {
        QFETCH(QPoint, clickAt);
        QFETCH(int, boxes);
        WindowSet windows(Today2009);
        eraseLastYearDigit();
        for (int i = 0; i < boxes; ++i)
            answers_.expect(QStringLiteral("OK"));
        if (clickAt.x() < 0)
            QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Tab);
        else
            clickWindow(clickAt);
        QVERIFY(boxesAnswered());
        QTest::qWait(200);
        QCOMPARE(answers_.seen().size() + answers_.unexpected().size(), boxes);
        if (boxes)
            QCOMPARE(answers_.seen().first().text, incompleteDate);
        QCOMPARE(programform->focusWidget(), static_cast<QWidget*>(programform->EditNAISSANCE));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(programform->COMBOSEX->currentIndex(), 0);
        QCOMPARE(programform->COMBONAP->currentIndex(), 1);
    }

    // The wheel acts on the focused control only: at start the first chart, which ignores it.
    void theWheelStepsOnlyAFocusedList() {
        WindowSet windows(Today2009);
        const QStringList before = resultTexts();
        for (FlatComboBox* list : {programform->COMBONAP, programform->COMBOSEX}) {
            wheelAt(list->geometry().center(), 1);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(programform->Chart1));
        }
        QCOMPARE(programform->COMBONAP->currentIndex(), 1);
        QCOMPARE(programform->COMBOSEX->currentIndex(), 0);
        QCOMPARE(resultTexts(), before);

        // Focused, the activity list steps as if picked, and the new level recalculates.
        programform->COMBONAP->setFocus(Qt::TabFocusReason);
        wheelAt(programform->COMBONAP->geometry().center(), 1);
        QCOMPARE(programform->COMBONAP->text(), QStringLiteral("Moyenne"));
        QCOMPARE(programform->EDITBESOIN2->text(), QStringLiteral("2626,43212"));
        QCOMPARE(programform->EDITBLACK->text(), before.first());
    }

    // A right-click on a list neither opens it nor steps it; a left click drops it down under the field.
    void theListDropsDownBelowItsField() {
        WindowSet windows(Today2009);
        FlatComboBox* list = programform->COMBONAP;
        clickWindow(list->geometry().center());
        QTRY_VERIFY(list->view()->isVisible());
        QWidget* popup = list->view()->window();
        QCOMPARE(popup->geometry().topLeft(), list->mapToGlobal(QPoint(0, list->height())));
        QCOMPARE(popup->width(), list->width());
        QCOMPARE(list->view()->visualRect(list->model()->index(0, 0)).height(), 13);
        QVERIFY(popup->geometry().bottom() < list->mapToGlobal(QPoint(0, list->height())).y() + 4 * 13 + 8);
        const QImage look = popup->grab().toImage();
        QVERIFY(look.save(testOutputPath(QStringLiteral("list-dropped-down.png"))));
        // Items not highlighted stand on the field's pale yellow.
        QCOMPARE(look.pixelColor(look.width() - 4, look.height() - 4), QColor(255, 248, 179));
        list->hidePopup();
    }

    // A text set by the program shows its beginning, even when it is wider than its field.
    void aTextSetByTheProgramShowsItsBeginning() {
        initializeTestApplication();
        QWidget window;
        window.resize(200, 60);
        FlatEdit whole(&window);
        FlatEdit cut(&window);
        for (FlatEdit* field : {&whole, &cut}) {
            field->setGeometry(0, 0, 60, 19);
            field->setDisplayOnly(true);
            field->setFocusPolicy(Qt::NoFocus);
        }
        cut.move(0, 30);
        whole.setText(QStringLiteral("1513"));
        cut.setText(QStringLiteral("1513,17050931234"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shown = window.grab().toImage();
        QVERIFY(shown.save(testOutputPath(QStringLiteral("field-shows-beginning.png"))));
        // The first digits stand where the short text has them.
        const int digits = whole.fontMetrics().horizontalAdvance(QStringLiteral("1513")) + 2;
        QCOMPARE(shown.copy(0, 0, digits, 19), shown.copy(0, 30, digits, 19));

        WindowSet windows(Today2009);
        for (FlatEdit* field : programform->findChildren<FlatEdit*>())
            QVERIFY2(field->cursorPosition() == 0, qPrintable(field->objectName()));
    }

    // Tab shows every field the same way, all its text selected; a field that loses the focus keeps no
    // highlighted selection, so one field at a time looks selected.
    void focusLooksTheSameInEveryField() {
        WindowSet windows(Today2009);
        QWidget* previous = nullptr;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (auto* field = qobject_cast<FlatEdit*>(focused))
                QVERIFY2(field->selectedText() == field->text(), qPrintable(field->objectName()));
            for (const FlatEdit* field : programform->findChildren<FlatEdit*>()) {
                if (field != focused)
                    QVERIFY2(!field->hasSelectedText(), qPrintable(field->objectName()));
            }
            previous = focused;
        }
        QVERIFY(previous);

        // The edit menu of another field: the focused field's selection is put away until the focus comes
        // back to it.
        FlatEdit* black = programform->EDITBLACK;
        black->setFocus(Qt::TabFocusReason);
        QVERIFY(black->hasSelectedText());
        clickWindow(programform->EDITHARRIS->geometry().center(), Qt::RightButton);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QVERIFY(!black->hasSelectedText());
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(black->hasFocus());
        QCOMPARE(black->selectedText(), black->text());
    }

private:
    // Waits until every expected box was answered; ends at once when one nobody expected appeared.
    bool boxesAnswered() {
        return QTest::qWaitFor(
                   [this] { return answers_.allAnswered() || !answers_.unexpected().isEmpty(); }) &&
               answers_.unexpected().isEmpty();
    }

    ModalAnswerer answers_;
    QString stoppedIn_;
};

QTEST_MAIN(TestInputPaths)
#include "tst_input_paths.moc"
