// The main window driven as a user drives it: clicks, right-clicks and wheel turns go through the window
// as the desktop delivers them, so each control's own handling of them (or its lack of it) counts.
#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/SpinEditInteger.h"
#include "testing/ModalAnswerer.h"
#include "testing/PrintedPage.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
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
public:
    explicit TestInputPaths(WindowPrinter& printer) : printer_(printer) {}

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
        // Framed in the fields' border colour on its four sides.
        const QColor border(160, 149, 131);
        for (const QPoint at : {QPoint(look.width() / 2, 0), QPoint(look.width() / 2, look.height() - 1),
                                QPoint(0, look.height() / 2), QPoint(look.width() - 1, look.height() / 2)})
            QCOMPARE(look.pixelColor(at), border);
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

    // A line break, a tab, a NUL or another control pasted or composed into a one-line field becomes a blank
    // where it stands: the field, the texts the page is handed and the printed page read the same line. The
    // date field's mask takes digits only, so there they never arrive at all.
    void controlCharactersBecomeBlanks_data() {
        QTest::addColumn<int>("field"); // among the page's value fields: 0 Nom, 1 Prénom, 2 Date de naissance
        QTest::addColumn<bool>("composed"); // through an input method instead of the clipboard
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* tag, int field, bool composed, const QString& given,
                            const QString& expected) {
            QTest::newRow(tag) << field << composed << given << expected;
        };
        const QString nul(QChar(0));
        row("Nom, line break", 0, false, QStringLiteral("DUPONT\nMARTIN"), QStringLiteral("DUPONT MARTIN"));
        row("Nom, tab and NUL, capitals", 0, false, "du\tpont" + nul + "x", QStringLiteral("DU PONT X"));
        row("Prénom, line break first", 1, false, QStringLiteral("\nDURAND"), QStringLiteral(" DURAND"));
        row("Prénom, CR LF, tab, NUL", 1, false, "Anne\r\nMarie\tJo" + nul,
            QStringLiteral("Anne  Marie Jo "));
        row("Prénom, composed", 1, true, QStringLiteral("Zoé\nLou"), QStringLiteral("Zoé Lou"));
        // Unicode's own line and paragraph separators, DEL and a C1 control (NEL, the next line of EBCDIC
        // texts) break or vanish on the page as the ASCII controls do.
        row("Nom, line and paragraph separators", 0, false, QStringLiteral("dupont\u2028martin\u2029x"),
            QStringLiteral("DUPONT MARTIN X"));
        row("Prénom, DEL and NEL", 1, false, QStringLiteral("Anne\u007fMarie\u0085Jo"),
            QStringLiteral("Anne Marie Jo"));
        row("Prénom, composed paragraph separator and NEL", 1, true, QStringLiteral("Zoé\u2029Lou\u0085"),
            QStringLiteral("Zoé Lou "));
        row("birth date", 2, false, QStringLiteral("01\n02\t1990"), QStringLiteral("01/02/1990"));
    }
    void controlCharactersBecomeBlanks() {
        QFETCH(int, field);
        QFETCH(bool, composed);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        WindowSet windows(Today2009);
        FlatEdit* const fields[] = {programform->EditNOM, programform->EditPRENOM,
                                    programform->EditNAISSANCE};
        FlatEdit* edit = fields[field];
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        if (composed) {
            QInputMethodEvent event(QString(), {});
            event.setCommitString(given);
            QApplication::sendEvent(edit, &event);
        } else {
            QApplication::clipboard()->setText(given);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        const auto* date = qobject_cast<FlatMaskEdit*>(edit);
        QCOMPARE(date ? date->fieldText() : edit->text(), expected);
        QCOMPARE(edit->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')), expected);
        QCOMPARE(printedWindowTexts().at(field), expected);

        const QList<pagetext::PageWord> page = printer_.print(answers_, QStringLiteral("page-pasted"));
        QVERIFY(!page.isEmpty());
        const solvaren::ReportElement* printed[] = {QuickReportImage->QRLabel2, QuickReportImage->QRLabel3,
                                                    QuickReportImage->QRLabel4};
        QCOMPARE(printed[field]->caption(), expected);
        QCOMPARE(printedIn(page, printed[field]), expected.simplified());
    }

private:
    // Waits until every expected box was answered; ends at once when one nobody expected appeared.
    bool boxesAnswered() {
        return QTest::qWaitFor(
                   [this] { return answers_.allAnswered() || !answers_.unexpected().isEmpty(); }) &&
               answers_.unexpected().isEmpty();
    }

    ModalAnswerer answers_;
    WindowPrinter& printer_;
    QString stoppedIn_;
};

int main(int argc, char* argv[]) {
    QTEST_SET_MAIN_SOURCE_PATH
    return runWithWindowPrinter<TestInputPaths>(argc, argv);
}
#include "tst_input_paths.moc"
