/*
 * Drives the main window of a patient calculation program as a user would and checks fields,
 * results, charts, message boxes and drawing. Each test builds its own set of windows with a fixed
 * date, then works through the global window pointer while that set lives. Message boxes are
 * answered by one shared helper: the expected answer is registered before the action that opens
 * the box, and what was seen is examined afterwards. The helper is emptied before each test, and a
 * box nobody expected fails the test when it ends. Texts and numbers are compared exactly,
 * including the decimal comma.
 */
#include "core/conversions.h"
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace solvaren;

using namespace std::chrono;

namespace {

// A fixed date keeps the ages and so the results constant. The sample patient, born in 1978, is 31
// on this day.
constexpr year_month_day today2009{year{2009}, month{6}, day{15}};
// The trailing blanks belong to the text: 43 characters and 11 blanks give the length of 54 that
// the quit test checks.
const QString quitQuestion = QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");

// The order is the three base values and then the three needs, as in sampleResults2009, because
// the lists are compared position by position.
QStringList resultTexts() {
    return {programform->EDITBLACK->text(),   programform->EDITHARRIS->text(),
            programform->EDITROZA->text(),    programform->EDITBESOIN1->text(),
            programform->EDITBESOIN2->text(), programform->EDITBESOIN3->text()};
}

// The last three values are the first three times 1.56, the factor at the sample's activity level:
// 1601,483 * 1.56 = 2498,31348.
const QStringList sampleResults2009{QStringLiteral("1601,66693208208"), QStringLiteral("1601,483"),
                                    QStringLiteral("1598,609"),         QStringLiteral("2498,60041404804"),
                                    QStringLiteral("2498,31348"),       QStringLiteral("2493,83004")};

// Takes the bar heights of the first series in drawing order and drops labels and colours. The
// chart must already have a series.
std::vector<double> values(const BarChart* chart) {
    std::vector<double> values;
    for (const BarPoint& p : chart->series().at(0).points)
        values.push_back(p.value);
    return values;
}

// Aims at the middle of the widget, so the press and the release both fall inside it.
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

// Picks another item the way a user does, with the keyboard on the closed list.
void pickWithKeyboard(FlatComboBox* list, int index) {
    // When the list already stands at the wanted index it only gets the focus and no key is sent.
    // Otherwise the loops end only on reaching the index, so it must be that of an existing item.
    // Items on the way are selected too, each with whatever a selection sets off.
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}

// Types a text as keystrokes, accented letters included.
void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what an edit
        // field inserts, so no key has to exist for the letter.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Counts the presses and releases that reach a widget.
class PressCounter : public QObject {
public:
    // The counter watches as an event filter, so it sees events before the target handles them,
    // including those passed up from a child. It must be destroyed before or with the windows it
    // is used on, as a local declared after them is.
    explicit PressCounter(QWidget* target) { target->installEventFilter(this); }
    int presses = 0, releases = 0, wheels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A comparison counts as 0 or 1, so each event raises at most one counter. Wheel turns are
        // counted here as well.
        presses += event->type() == QEvent::MouseButtonPress;
        releases += event->type() == QEvent::MouseButtonRelease;
        wheels += event->type() == QEvent::Wheel;
        // Returning false lets the event go on to the widget, so counting doesn't change the
        // behaviour under test.
        return false;
    }
};

} // namespace

// The test functions share only the box helper and the global windows that each of them builds
// anew, so they can run alone or in any order.
class TestProgramme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }
    void init() { answers_.clear(); }
    // This runs after every test function and every data row, so a test that must cause no message
    // needs no check of its own. It only has to wait long enough for a late box to appear.
    void cleanup() { QVERIFY2(answers_.unexpected().isEmpty(), "an unexpected box appeared"); }

    // Checks the state before any input: the sample patient is filled in, the examination date is
    // today and the results are already calculated.
    void startUpShowsTheSamplePatientCalculated() {
        WindowSet windows(today2009);
        QCOMPARE(answers_.unexpected().size(), 0);
        QCOMPARE(programform->EditNOM->text(), QStringLiteral("METABOLISME"));
        QCOMPARE(programform->EditPRENOM->text(), QStringLiteral("Dodezuve"));
        QCOMPARE(programform->EditNAISSANCE->fieldText(), QStringLiteral("22/03/1978"));
        QCOMPARE(programform->EditEXAMEN->fieldText(), QStringLiteral("15/06/2009"));
        QCOMPARE(programform->COMBOSEX->text(), QStringLiteral("Masculin"));
        QCOMPARE(programform->COMBONAP->text(), QStringLiteral("Modérée"));
        QCOMPARE(programform->EDITTAILLE->text(), QStringLiteral("170"));
        QCOMPARE(programform->EDITPOIDS->text(), QStringLiteral("65"));
        QCOMPARE(resultTexts(), sampleResults2009);
        QCOMPARE(programform->Chart1->series().at(0).points.size(), std::size_t{3});
        QCOMPARE(programform->metabolicInputs().age, 31);
        // No entry field shows a caret: the first chart holds the focus.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(programform->Chart1));
        QVERIFY(programform->isVisible());
        QCOMPARE(programform->size(), QSize(769, 566));
        QVERIFY(programform->windowFlags() & Qt::FramelessWindowHint);
        // The desktop names the program by the application title; the window's caption is never drawn.
        QCOMPARE(programform->windowHandle()->title(), QStringLiteral("SOLVAREN Version 1.0 "));
        QCOMPARE(programform->windowTitle(), QStringLiteral(" SOLVAREN (Version 1.0 - 2009)"));
        // The window makes its fields with its own face as the application's font and gives the desktop's
        // back: the boxes and the edit menu draw in it.
        QCOMPARE(QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QCOMPARE(programform->EditNOM->font(), programform->font());
    }

    void aFailureAtTheFirstShowReachesTheErrorBoxOnce() {
        // Today in the birth year: age 0. The first show calculates once, and its failure is boxed while the
        // window shows and the result fields stay empty.
        answers_.expect(QStringLiteral("OK"));
        // The second argument keeps the set from showing the main window, so the first show
        // happens below, after the timer is in place.
        WindowSet windows(year_month_day{year{1978}, month{12}, day{1}}, false);
        bool visibleWhileBoxed = false;
        // The timer is set before show() so that its check can run inside the event loop of the
        // box. Code placed after show() could run only when the box is gone.
        QTimer::singleShot(0, [&] { visibleWhileBoxed = programform->isVisible(); });
        programform->show();
        QTRY_VERIFY(answers_.allAnswered());
        // The pause gives a second box time to appear before the count of one is checked.
        QTest::qWait(50);
        QCOMPARE(answers_.seen().size(), 1);
        const ModalAnswerer::Seen box = answers_.seen().first();
        QCOMPARE(box.text, QStringLiteral("Division par zéro en virgule flottante."));
        QCOMPARE(box.title, QStringLiteral("SOLVAREN Version 1.0 "));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(visibleWhileBoxed);
        QVERIFY(programform->isVisible());
        QCOMPARE(resultTexts(), QStringList(6, QString()));
        // After a failed first calculation the series has no points at all, unlike the three zero
        // bars that a new patient leaves.
        QVERIFY(programform->Chart1->series().at(0).points.empty());
    }

    // Checks what the reset changes and what it leaves alone: the names, the birth date, the
    // measures, the activity level and the results go back, while the sex and the examination date
    // stay.
    void newPatient() {
        WindowSet windows(today2009);
        // Both lists are moved off their starting items first. Without that, a level put back to
        // "Modérée" and a sex left at "Féminin" would look the same as lists nobody touched.
        programform->COMBONAP->setCurrentIndex(3);
        programform->COMBOSEX->setCurrentIndex(1);
        click(programform->Image5);
        QCOMPARE(programform->EditNOM->text(), QString());
        QCOMPARE(programform->EditPRENOM->text(), QString());
        QCOMPARE(programform->EditNAISSANCE->fieldText(), QStringLiteral("  /  /    "));
        QCOMPARE(programform->EDITTAILLE->text(), QStringLiteral("150"));
        QCOMPARE(programform->EDITPOIDS->text(), QStringLiteral("50"));
        QCOMPARE(programform->COMBONAP->text(), QStringLiteral("Modérée"));
        QCOMPARE(programform->COMBOSEX->text(), QStringLiteral("Féminin"));
        QCOMPARE(programform->EditEXAMEN->fieldText(), QStringLiteral("15/06/2009"));
        QCOMPARE(resultTexts(), QStringList(6, QString()));
        // The stored results must be cleared too, not just the fields that show them.
        QCOMPARE(programform->metabolicResults(), solvaren::MetabolicResults{});
        QCOMPARE(programform->metabolicInputs().age, 31); // kept until the next calculation
        // Both charts keep their three named and coloured bars at height 0, so the labels stay
        // under an empty chart.
        for (const BarChart* chart : {programform->Chart1, programform->Chart2}) {
            const BarSeries& series = chart->series().at(0);
            QCOMPARE(series.points.size(), std::size_t{3});
            QCOMPARE(series.points[0], (BarPoint{0.0, QStringLiteral("BLACK"), QColor(168, 0, 0)}));
            QCOMPARE(series.points[1], (BarPoint{0.0, QStringLiteral("HARRIS"), QColor(255, 128, 0)}));
            QCOMPARE(series.points[2], (BarPoint{0.0, QStringLiteral("ROZA"), QColor(255, 128, 128)}));
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(programform->EditNOM));

        // With the birth date still empty, neither "Calculer" nor another level changes anything.
        click(programform->Image10);
        pickWithKeyboard(programform->COMBONAP, 2);
        QCOMPARE(resultTexts(), QStringList(6, QString()));
        QCOMPARE(values(programform->Chart1), (std::vector<double>{0, 0, 0}));

        // Leaving the emptied date field untouched gives no message.
        programform->EditNAISSANCE->setFocus();
        QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Tab);
        // A message that came late would appear within this pause and then fail the check in
        // cleanup.
        QTest::qWait(50);
    }

    // Changing the sex or the height alone leaves the old results on show, and choosing another
    // level calculates with all entries as they then stand, so the earlier changes count from that
    // moment.
    void onlyTheActivityLevelRecalculatesAtOnce() {
        WindowSet windows(today2009);
        pickWithKeyboard(programform->COMBOSEX, 1);
        QTest::mouseClick(programform->EDITTAILLE->upButton(), Qt::LeftButton);
        QCOMPARE(programform->EDITTAILLE->text(), QStringLiteral("171"));
        QCOMPARE(resultTexts(), sampleResults2009);

        pickWithKeyboard(programform->COMBONAP, 1); // same level: no change
        QCOMPARE(resultTexts(), sampleResults2009);
        // The keyboard passes level 2 on its way from 1 to 3. The values checked below must be
        // those of the last step.
        pickWithKeyboard(programform->COMBONAP, 3);
        QCOMPARE(programform->COMBONAP->text(), QStringLiteral("Intense"));
        // All current entries: a woman of 171 cm, 65 kg, age 31, CAP 1.82.
        solvaren::MetabolicInputs in;
        in.heightCm = 171;
        in.weightKg = 65;
        in.age = 31;
        in.cap = 1.82;
        in.sex = solvaren::PatientSex::Feminin;
        solvaren::MetabolicResults expected;
        // The expected values come from the program's own calculation function, so this checks
        // that the window collects the right inputs. The fixed sample texts are what pin the
        // numbers themselves.
        solvaren::ComputeMetabolicResults(in, expected);
        QCOMPARE(programform->metabolicResults(), expected);
        QCOMPARE(programform->EDITBESOIN2->text(),
                 QString::fromStdString(solvaren::FloatToStr(expected.needHarris, {})));

        // Calculating twice leaves three points in each series, not six.
        click(programform->Image10);
        click(programform->Image10);
        QCOMPARE(programform->Chart1->series().size(), std::size_t{1});
        QCOMPARE(programform->Chart1->series().at(0).points.size(), std::size_t{3});
        QCOMPARE(programform->Chart2->series().at(0).points.size(), std::size_t{3});
        // The second chart shows the three needs, in the same order as their fields.
        QCOMPARE(values(programform->Chart2),
                 (std::vector<double>{expected.needBlack, expected.needHarris, expected.needRoza}));
    }

    // Both failures leave the earlier results in their fields: an age of 0, which ends in a
    // division by zero, and a text that is no date.
    void aBirthDateInTheCurrentYearIsBoxedAndChangesNothing() {
        WindowSet windows(today2009);
        // The examination is also in 2009, so the age comes out as 0.
        programform->EditNAISSANCE->setFieldText(QStringLiteral("01/01/2009"));
        answers_.expect(QStringLiteral("OK"));
        click(programform->Image10);
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(answers_.seen().first().text, QStringLiteral("Division par zéro en virgule flottante."));
        QCOMPARE(resultTexts(), sampleResults2009);

        // February never has 31 days, so the text is complete and of the right form but names no
        // day.
        programform->EditNAISSANCE->setFieldText(QStringLiteral("31/02/1978"));
        answers_.expect(QStringLiteral("OK"));
        click(programform->Image10);
        QTRY_VERIFY(answers_.allAnswered());
        // The helper keeps every box seen in this test, so the second message is the last one,
        // while the first is still at the front.
        QCOMPARE(answers_.seen().last().text, QStringLiteral("'31/02/1978' n'est pas une date correcte."));
        QCOMPARE(resultTexts(), sampleResults2009);
    }

    void fieldsBehaveAsTheirKinds() {
        WindowSet windows(today2009);
        programform->EditNOM->setFocus();
        // Moves the caret to the end without selecting, so the typed letters are added and replace
        // nothing.
        programform->EditNOM->end(false);
        type(programform->EditNOM, QStringLiteral("éa b"));
        // This field turns input into capitals, accented letters included, while the first-name
        // field below keeps it as typed.
        QCOMPARE(programform->EditNOM->text(), QStringLiteral("METABOLISMEÉA B"));
        programform->EditPRENOM->setFocus();
        programform->EditPRENOM->end(false);
        QTest::keyClicks(programform->EditPRENOM, QStringLiteral("ab"));
        QCOMPARE(programform->EditPRENOM->text(), QStringLiteral("Dodezuveab"));

        // The spin fields stop at their limits and never take the focus.
        for (int i = 0; i < 90; ++i)
            QTest::mouseClick(programform->EDITTAILLE->upButton(), Qt::LeftButton);
        QCOMPARE(programform->EDITTAILLE->text(), QStringLiteral("250"));
        // From 65, seventy steps down would give -5, so the field must stop at its lower limit of
        // 1.
        for (int i = 0; i < 70; ++i)
            QTest::mouseClick(programform->EDITPOIDS->downButton(), Qt::LeftButton);
        QCOMPARE(programform->EDITPOIDS->text(), QStringLiteral("1"));
        QVERIFY(!programform->EDITTAILLE->hasFocus() && !programform->EDITPOIDS->hasFocus());

        // The examination date can be neither typed in nor clicked into.
        programform->EditPRENOM->setFocus();
        QTest::mouseClick(programform->EditEXAMEN, Qt::LeftButton);
        QVERIFY(!programform->EditEXAMEN->hasFocus());
        QTest::keyClicks(programform->EditEXAMEN, QStringLiteral("01012000"));
        QCOMPARE(programform->EditEXAMEN->fieldText(), QStringLiteral("15/06/2009"));
    }

    // Starts from the chart that has the focus at start-up and follows Tab through twelve fields
    // and back to the first. The spin fields are not in the list, and the chart is not visited
    // again on the way round. The read-only examination date and the result fields do take their
    // turn, though a click can't give the date the focus.
    void tabOrder() {
        WindowSet windows(today2009);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(programform->Chart1));
        const QList<QWidget*> expected{
            programform->EditNOM,    programform->EditPRENOM,  programform->EditNAISSANCE,
            programform->EditEXAMEN, programform->EDITBLACK,   programform->EDITHARRIS,
            programform->EDITROZA,   programform->EDITBESOIN1, programform->EDITBESOIN2,
            programform->COMBOSEX,   programform->COMBONAP,    programform->EDITBESOIN3,
            programform->EditNOM};
        for (QWidget* next : expected) {
            // The key goes to whatever has the focus now, so a wrong step shows at the first field
            // that differs.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // Deleting the date by hand and pressing Tab brings up the message and holds the focus in the
    // field. Escape then restores the date that was there before.
    void anIncompleteBirthDateIsReportedOnLeaving() {
        WindowSet windows(today2009);
        FlatMaskEdit* date = programform->EditNAISSANCE;
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        // The answer is registered before the key because Tab is what makes the field check its
        // content and open the box.
        answers_.expect(QStringLiteral("OK"));
        QTest::keyClick(date, Qt::Key_Tab);
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(
            answers_.seen().first().text,
            QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications."));
        QCOMPARE(answers_.seen().first().title, QStringLiteral("SOLVAREN Version 1.0 "));
        // The field kept the focus (offscreen, the window must be activated again after the box).
        QCOMPARE(programform->focusWidget(), static_cast<QWidget*>(date));
        programform->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(programform));
        QTRY_VERIFY(date->hasFocus());
        QTest::keyClick(date, Qt::Key_Escape);
        QCOMPARE(date->fieldText(), QStringLiteral("22/03/1978"));
    }

    // The answers are the button captions with their ampersands, or the Escape key, which must
    // count as "&Non". The last column is how many end requests the row should add.
    void quitAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("rightClick");
        QTest::addColumn<int>("ends");
        QTest::newRow("picture, Oui") << QStringLiteral("&Oui") << false << 1;
        QTest::newRow("picture, Non") << QStringLiteral("&Non") << false << 0;
        QTest::newRow("picture, Escape") << QStringLiteral("Escape") << false << 0;
        QTest::newRow("right-click, Oui") << QStringLiteral("&Oui") << true << 1;
        QTest::newRow("right-click, Non") << QStringLiteral("&Non") << true << 0;
    }

    void quitAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, rightClick);
        QFETCH(int, ends);
        WindowSet windows(today2009);
        // The counter runs on across tests, so only the difference from this starting value says
        // anything.
        const int before = solvaren::terminationRequestCount();
        answers_.expect(answer);
        if (rightClick) {
            // An event sent by hand needs the position both within the window and on the screen.
            // The point lies on the window itself, away from the quit picture's own click.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(700, 300),
                                    programform->mapToGlobal(QPoint(700, 300)));
            QApplication::sendEvent(programform, &event);
        } else {
            click(programform->Image8);
        }
        QTRY_VERIFY(answers_.allAnswered());
        const ModalAnswerer::Seen box = answers_.seen().first();
        QCOMPARE(box.text, quitQuestion);
        QCOMPARE(box.text.size(), 54);
        QCOMPARE(box.title, QStringLiteral("Confirmation"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));
        // Return would choose "&Oui" and Escape "&Non", so the two keys give opposite answers.
        QCOMPARE(box.defaultButton, QStringLiteral("&Oui"));
        QCOMPARE(box.escapeButton, QStringLiteral("&Non"));
        QCOMPARE(solvaren::terminationRequestCount() - before, ends);
        QCOMPARE(resultTexts(), sampleResults2009);
    }

    void onlyTheMainWindowEndsTheProgram() {
        WindowSet windows(today2009);
        const int before = solvaren::terminationRequestCount();
        // Closing a reference window goes back to the main window.
        for (auto open : {&Tprogramform::Image2Click, &Tprogramform::Image7Click}) {
            QTimer::singleShot(50, [] {
                QWidget* modal = QApplication::activeModalWidget();
                // Here QVERIFY leaves only the lambda, not the test function, but the failure is
                // still recorded.
                QVERIFY(modal);
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 200),
                                        modal->mapToGlobal(QPoint(10, 200)));
                QApplication::sendEvent(modal, &event);
            });
            (programform->*open)();
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
        QCOMPARE(solvaren::terminationRequestCount(), before);
        QVERIFY(programform->isVisible());
        // Closed by the system, the main window ends the program at once, without a question.
        programform->close();
        QCOMPARE(solvaren::terminationRequestCount(), before + 1);
    }

    // First measures every caption against its label, then the order of the pieces in each
    // composed line, and last the blank columns between words in a picture of the window, since
    // text widths alone don't show where the ink begins.
    void captionsFitTheirBoxes() {
        WindowSet windows(today2009);
        // The bold labels laid over "Formule de ... et ..." show their first name only.
        const QStringList firstNameOnly{QStringLiteral("Label22"), QStringLiteral("Label23"),
                                        QStringLiteral("Label35"), QStringLiteral("Label10")};
        for (QWidget* window : std::initializer_list<QWidget*>{programform, FormuleForm, ProposForm}) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                const QString text = label->text();
                const int width = label->fontMetrics().horizontalAdvance(text);
                const QString where = window->objectName() + QLatin1Char('.') + label->objectName();
                if (window == programform && firstNameOnly.contains(label->objectName())) {
                    const QString first = text.section(QLatin1Char(' '), 0, 0);
                    QVERIFY2(label->fontMetrics().horizontalAdvance(first) <= label->width(),
                             qPrintable(where));
                    // The label must be too narrow for the first name plus " e", so the bold text
                    // is cut before its own "et" and the one in the line underneath shows.
                    QVERIFY2(label->fontMetrics().horizontalAdvance(first + QStringLiteral(" e")) >
                                 label->width(),
                             qPrintable(where));
                    continue;
                }
                QVERIFY2(width <= label->width(), qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                                                 .arg(where, text)
                                                                 .arg(width)
                                                                 .arg(label->width())));
            }
        }
        // Each composed line reads as one sentence: the second name starts after "et" and ends before the
        // unit.
        const auto right = [](const char* name) {
            const auto* label = programform->findChild<QLabel*>(QLatin1String(name));
            return label->x() + label->fontMetrics().horizontalAdvance(label->text().trimmed());
        };
        const auto left = [](const char* name) {
            return programform->findChild<QLabel*>(QLatin1String(name))->x();
        };
        // A unit label is written against its right edge, so its text starts at that edge less the
        // text's width.
        const auto unitLeft = [](const char* name) {
            const auto* label = programform->findChild<QLabel*>(QLatin1String(name));
            return label->x() + label->width() - label->fontMetrics().horizontalAdvance(label->text());
        };
        QVERIFY(right("Label13") < left("Label1") && right("Label1") < unitLeft("Label16"));
        QVERIFY(right("Label37") < left("Label36") && right("Label36") < unitLeft("Label9"));
        QVERIFY(right("Label20") < left("Label24") && right("Label24") < unitLeft("Label8"));

        // As a person sees the lines: the blank columns between "de" and each bold first name are as many
        // in every line, and the first name stands apart from the "et" after it.
        const QImage image = programform->grab().toImage();
        // A column has ink when one of its 20 pixels from the label's top has red, green and blue
        // all above 200. The window colour of 77, 77, 57 is far below that, so only light
        // lettering counts.
        const auto inked = [&image](int x, int top) {
            for (int y = top; y < top + 20; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                    return true;
            }
            return false;
        };
        QList<int> gapsBeforeName;
        for (const char* name : {"Label21", "Label22", "Label23", "Label31", "Label35", "Label10"}) {
            const auto* label = programform->findChild<QLabel*>(QLatin1String(name));
            int start = label->x();
            // Finds the first column of the bold name, then counts leftwards to the end of the
            // word before it. With the name starting at 200 and ink at 195, columns 199 to 196 are
            // blank and the gap is 4. The scans stop only at ink, so each label needs visible
            // light text.
            while (!inked(start, label->y()))
                ++start;
            int gap = 0;
            while (!inked(start - 1 - gap, label->y()))
                ++gap;
            gapsBeforeName.append(gap);
            // Only the names followed by "et" need the check on their right. It goes back from the
            // label's edge to the last column of the name and counts the blank ones after it.
            if (label->text().contains(QLatin1String(" et "))) {
                int end = label->x() + label->width() - 1;
                while (!inked(end, label->y()))
                    --end;
                int after = 0;
                while (!inked(end + 1 + after, label->y()))
                    ++after;
                QVERIFY2(after >= 2,
                         qPrintable(QStringLiteral("%1: %2 px before \"et\"").arg(name).arg(after)));
            }
        }
        // Every gap is compared with the first, so the six lines must agree exactly, whatever the
        // font makes the common value, as long as it is at least 3.
        QCOMPARE(gapsBeforeName, QList<int>(6, gapsBeforeName.first()));
        QVERIFY(gapsBeforeName.first() >= 3);
    }

    void captionsDoNothing() {
        WindowSet windows(today2009);
        auto* caption = programform->findChild<QLabel*>(QStringLiteral("Label30"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Nouveau"));
        // The picture for a new patient would clear the name. Its caption must not, so the sample
        // name has to survive the click.
        click(caption);
        QCOMPARE(programform->EditNOM->text(), QStringLiteral("METABOLISME"));
    }

    void chartPressesInjectOneClickAndWheelTurnsGoNowhere() {
        WindowSet windows(today2009);
        PressCounter onChart(programform->Chart1);
        PressCounter onWindow(programform);
        const QPoint inside = programform->Chart1->rect().center();
        // The pointer is put over the chart so that a click injected at the pointer's position
        // lands there too.
        QCursor::setPos(programform->Chart1->mapToGlobal(inside));
        // The middle button is pressed, which keeps the test's own press apart from the left one
        // that the chart injects.
        QTest::mousePress(programform->Chart1, Qt::MiddleButton, Qt::NoModifier, inside);
        QTest::mouseRelease(programform->Chart1, Qt::MiddleButton, Qt::NoModifier, inside);
        // The injected events come through the event loop, so they need this time, which also lets
        // any surplus ones show up in the counts.
        QTest::qWait(50);
        // The press itself, then the injected left press and release, and nothing more.
        QCOMPARE(onChart.presses, 2);
        QCOMPARE(onChart.releases, 2);

        // One notch of the wheel is 120. Qt offers an unaccepted wheel event to the parent next,
        // so acceptance by the chart is what keeps the window's count at 0.
        QWheelEvent wheel(QPointF(inside), QPointF(programform->Chart1->mapToGlobal(inside)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(programform->Chart1, &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(onWindow.wheels, 0);
        QCOMPARE(resultTexts(), sampleResults2009);
    }

    void windowLooksAsDescribed() {
        WindowSet windows(today2009);
        const QImage image = programform->grab().toImage();
        // The picture is also saved, so that a person can look at it when one of the pixel checks
        // fails.
        QVERIFY(image.save(testOutputPath(QStringLiteral("programme.png"))));
        const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
        QCOMPARE(at(5, 5), QColor(255, 209, 87)); // header band
        QCOMPARE(at(700, 90), QColor(255, 209, 87));
        QCOMPARE(at(5, 300), QColor(77, 77, 57)); // window
        QCOMPARE(at(380, 560), QColor(77, 77, 57));
        int white = 0; // the result fields' face, around the digits
        // The area is 101 by 17 pixels, 1717 in all, and more than 1717 * 2 / 3 = 1144 must be
        // white. The rest is left for the digits.
        for (int y = 332; y < 349; ++y)
            for (int x = 250; x < 351; ++x)
                white += at(x, y) == QColor(Qt::white);
        QVERIFY2(white > 101 * 17 * 2 / 3, qPrintable(QString::number(white)));
        // The bars in their colours, somewhere in each chart's plot area.
        for (const BarChart* chart : {programform->Chart1, programform->Chart2}) {
            // Cuts 40 pixels off the top and bottom of the chart. The geometry is relative to the
            // parent and is used here directly as image coordinates, so the charts must sit
            // directly on the window.
            const QRect area(chart->geometry().adjusted(0, 40, 0, -40));
            QSet<QRgb> seen;
            // The colours are gathered without their alpha byte, and the bars are looked for in
            // the set, so their exact place and height don't matter.
            for (int y = area.top(); y < area.bottom(); ++y)
                for (int x = area.left(); x < area.right(); ++x)
                    seen.insert(image.pixel(x, y) & 0xFFFFFF);
            for (const QColor& c : {QColor(168, 0, 0), QColor(255, 128, 0), QColor(255, 128, 128)})
                QVERIFY2(seen.contains(c.rgb() & 0xFFFFFF), qPrintable(c.name()));
            // The labels under the bars stay above the footer.
            int lettering = 0;
            // Counts light pixels in the 14 rows from 486 to 499. Labels that slid down behind the
            // footer would leave too few of them.
            for (int y = 486; y < 500; ++y)
                for (int x = chart->x(); x < chart->x() + chart->width(); ++x)
                    lettering += qGray(image.pixel(x, y)) > 200;
            QVERIFY2(lettering > 40, qPrintable(QString::number(lettering)));
        }
    }

private:
    // Lives as long as the test object and so outlasts each test's windows, which is why init()
    // has to empty it between tests.
    ModalAnswerer answers_;
};

QTEST_MAIN(TestProgramme)
#include "tst_programme.moc"
