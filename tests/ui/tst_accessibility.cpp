// What a screen reader is given by the windows' accessible interfaces, read through Qt's accessibility
// API as the AT-SPI bridge reads it.

#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/FormulaLabel.h"
#include "controls/HeaderBand.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "controls/TextFader.h"
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "ui/ReferenceWindow.h"
#include "ui/formules.h"
#include "ui/programme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace solvaren;

using namespace std::chrono;

namespace {

// The windows take this fixed day as today, so the figures expected below do not drift with the
// real clock: a subject born on 22/03/1978 is 31 on it.
constexpr year_month_day Today2009{year{2009}, month{6}, day{15}};

// Qt keeps the interface in its own cache and owns it, so callers never delete it. The result is
// null for an object that has no interface, and most callers here use it without a check.
QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Looks at direct children only and returns the first whose accessible name matches exactly, or
// null. Names are in the interface language, such as "Augmenter", so a changed wording shows up
// here as a null child.
QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        // A child index may give no interface; it is passed over here, while treeOf reports it as
        // a problem.
        if (QAccessibleInterface* child = parent->child(i); child && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Every object the window's tree holds; problems gets each child that does not know its place.
QList<QObject*> treeOf(QAccessibleInterface* node, QStringList& problems) {
    // The node itself opens the list, so the sizes compared later count the window as one object.
    QList<QObject*> found{node->object()};
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child) {
            // A missing child is noted by index and parent name, then skipped, since the recursion
            // would dereference it.
            problems.append(
                QStringLiteral("child %1 of %2 is missing").arg(i).arg(node->text(QAccessible::Name)));
            continue;
        }
        // The tree must read the same both ways: the parent finds the child at the index it was
        // fetched from, and the child names that same parent. A reader that walks up and then
        // sideways would otherwise lose its place.
        if (node->indexOfChild(child) != i || child->parent() != node)
            problems.append(child->text(QAccessible::Name));
        // Depth first, parents before their children, with one shared problems list for the whole
        // walk.
        found += treeOf(child, problems);
    }
    return found;
}

// The last notification a window has shown a screen reader: its announcer's name.
QString announced(QWidget* window) {
    QAccessibleInterface* face = of(window);
    // Searches from the last child backwards, so that if several children had the notification
    // role the last one would be read.
    for (int i = face->childCount() - 1; i >= 0; --i) {
        if (QAccessibleInterface* child = face->child(i); child && child->role() == QAccessible::Notification)
            return child->text(QAccessible::Name);
    }
    // A text no announcer gives, so a window without an announcer is told apart from one whose
    // announcer has said nothing, which returns an empty string.
    return QStringLiteral("(no announcer)");
}

// Runs the action a screen reader would run. The effect comes later, from the event loop, so
// callers wait for it with QTRY_ macros or a fixed pause.
void press(QAccessibleInterface* button) {
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller goes
    // on to the next statement.
    QVERIFY(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

// Each test builds its own WindowSet before it touches programform, FormuleForm or ProposForm,
// then compares what the accessible interfaces say with what the widgets hold. Changes that pass
// through the event loop are polled for; where nothing must happen, the test waits a fixed time
// and looks again. Confirmation boxes go through answers_, which must be told of a box before the
// step that raises it, because cleanup() fails a test after which an unexpected box is on record.
class TestAccessibility : public QObject {
    Q_OBJECT

public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it must stay a slot that takes a
    // QUrl. It is public because Qt Test runs the private slots as tests.
    void catchUrl(const QUrl& url) { openedUrls_.append(url.toString()); }

private slots:
    // Qt Test calls this once, before the first test, so the application is set up before a window
    // exists.
    void initTestCase() { initializeTestApplication(); }
    // Runs after each test and each data row, so a stray box is blamed on the row that raised it.
    void cleanup() { QVERIFY2(answers_.unexpected().isEmpty(), "an unexpected box appeared"); }

    void commandPicturesArePushButtonsThatRunTheirCommand() {
        WindowSet windows(Today2009);
        // Each picture is paired with the caption it must be named by, since a picture has no text
        // of its own to read.
        const QList<QPair<PictureBox*, QString>> commands{{programform->Image5, QStringLiteral("Nouveau")},
                                                          {programform->Image10, QStringLiteral("Calculer")},
                                                          {programform->Image11, QStringLiteral("Imprimer")},
                                                          {programform->Image2, QStringLiteral("Formules")},
                                                          {programform->Image7, QStringLiteral("A propos")},
                                                          {programform->Image8, QStringLiteral("Quitter")}};
        for (const auto& [picture, caption] : commands) {
            QAccessibleInterface* button = of(picture);
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), caption);
            // Press is the one action on offer; a focus action in the list would contradict the
            // state checked next.
            QCOMPARE(button->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            // Mouse-driven on screen: pressing it through the screen reader does not move the focus.
            QVERIFY(!button->state().focusable);
        }

        // Calculer runs the calculation once, after the screen reader's call has returned.
        QSignalSpy clicks(programform->Image10, &PictureBox::clicked);
        // Setting the field does not calculate. The old result therefore still stands when it is
        // saved in the next line, and only the press can change it.
        programform->EDITPOIDS->setValue(80);
        const QString before = programform->EDITBLACK->text();
        press(of(programform->Image10));
        // Still zero straight after the call: the click is deferred, so a command that opens a
        // modal box cannot hold up the screen reader's request.
        QCOMPARE(clicks.size(), 0);
        QTRY_COMPARE(clicks.size(), 1);
        QVERIFY(programform->EDITBLACK->text() != before);
        // The inputs used by the calculation now hold 80, which shows that it read the field and
        // did not just redraw.
        QCOMPARE(programform->metabolicInputs().weightKg, 80);

        // Imprimer asks first, as a click does.
        answers_.expect(QStringLiteral("&Non"));
        // The answer is registered before the press, because the box is modal and must find its
        // answer waiting.
        press(of(programform->Image11));
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(answers_.seen().first().text,
                 QStringLiteral("Imprimer le contenu de la fiche en cours ?         "));

        // Nouveau empties the result fields, so an empty BLACK field is the sign that the deferred
        // press has run.
        press(of(programform->Image5));
        QTRY_COMPARE(programform->EDITBLACK->text(), QString());
    }

    void windowsLeaveOutDecorationAndLineFragments() {
        WindowSet windows(Today2009);
        // One list gathers the misplaced children of all three windows and is checked once, at the
        // end of the test.
        QStringList problems;
        const QList<QObject*> main = treeOf(of(programform), problems);
        QCOMPARE(of(programform)->role(), QAccessible::Window);
        // The pieces of the result lines, the captions under the commands and the units the spin fields
        // say themselves.
        for (const char* name : {"Label17", "Label13", "Label1", "Label24", "Label41", "Label28", "Label30",
                                 "Label26", "Label6", "Label7"})
            QVERIFY2(!main.contains(programform->findChild<QLabel*>(QLatin1String(name))), name);
        // Each result line reads as its formula's whole name, then its result and its unit.
        for (const auto& [name, said] : {std::pair{"Label21", u"Formule de BLACK"},
                                         std::pair{"Label22", u"Formule de HARRIS et BENEDICT"},
                                         std::pair{"Label10", u"Formule de ROZA et SHIZGAL"}}) {
            // The label is found by object name, so renaming the widget breaks this lookup even
            // when the spoken text is unchanged.
            auto* label = programform->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(main.contains(label), name);
            QCOMPARE(of(label)->text(QAccessible::Name), QString::fromUtf16(said));
        }
        QVERIFY(main.contains(programform->findChild<QLabel*>(QStringLiteral("Label5"))));
        for (QObject* decoration :
             {static_cast<QObject*>(programform->Image3), static_cast<QObject*>(programform->Image1),
              static_cast<QObject*>(programform->GradPan1)})
            QVERIFY(!main.contains(decoration));
        // What names the entries stays.
        for (const char* name : {"Label3", "Label33", "Label14", "Label11"})
            QVERIFY2(main.contains(programform->findChild<QLabel*>(QLatin1String(name))), name);
        // The commands and the link must stay in the tree although the decorative pictures around
        // them are left out.
        QVERIFY(main.contains(programform->Image10));
        QVERIFY(main.contains(programform->AsUrlLabel3));

        const QList<QObject*> sheet = treeOf(of(FormuleForm), problems);
        QCOMPARE(of(FormuleForm)->role(), QAccessible::Dialog);
        QVERIFY(!sheet.contains(FormuleForm->Image1) && !sheet.contains(FormuleForm->Image2));
        // The window, its labels, its two formula lines, its announcer; the About window's credits are one
        // label.
        QCOMPARE(sheet.size(), 1 + 24 + 2 + 1);
        const QList<QObject*> about = treeOf(of(ProposForm), problems);
        QVERIFY(!about.contains(ProposForm->Image1) && !about.contains(ProposForm->Image2));
        // Eight objects, the window and its announcer included; a new label or link in the About
        // window changes the sum.
        QCOMPARE(about.size(), 1 + 3 + 1 + 2 + 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
    }

    void fieldsAreNamedByTheirLabels_data() {
        QTest::addColumn<QString>("field");
        // The role travels as an int and is compared as an int, so a mismatch is reported as two
        // numbers.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "EditNOM" << int(QAccessible::EditableText) << "Nom"
                              << "METABOLISME";
        QTest::newRow("birth date") << "EditNAISSANCE" << int(QAccessible::EditableText)
                                    << "Date de naissance"
                                    << "22/03/1978";
        QTest::newRow("sex") << "COMBOSEX" << int(QAccessible::ComboBox) << "Sexe du sujet"
                             << "Masculin";
        QTest::newRow("activity") << "COMBONAP" << int(QAccessible::ComboBox) << "Niveau d' activité physique"
                                  << "Modérée";
        // The unit is part of the value read out, which is why the separate unit labels can be
        // left out of the tree.
        QTest::newRow("height") << "EDITTAILLE" << int(QAccessible::SpinBox) << "Taille"
                                << "170 cm";
        QTest::newRow("weight") << "EDITPOIDS" << int(QAccessible::SpinBox) << "Poids corporel"
                                << "65 kg";
        // A result field has a long name that gives the quantity, the formula and the unit, since
        // the caption beside it alone would not tell which of the figures it is.
        QTest::newRow("a result") << "EDITHARRIS" << int(QAccessible::EditableText)
                                  << "Métabolisme de base, formule de HARRIS et BENEDICT (kcal)"
                                  << "1601,483";
    }

    void fieldsAreNamedByTheirLabels() {
        QFETCH(QString, field);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, value);
        WindowSet windows(Today2009);
        // The data rows hold object names, so one body serves edits, combo boxes and spin fields
        // alike.
        QAccessibleInterface* face = of(programform->findChild<QWidget*>(field));
        QVERIFY(face);
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), name);
        QAccessibleTextInterface* text = face->textInterface();
        // The text interface is preferred, as it gives what is displayed, unit included; the Value
        // text stands in for a field without one.
        const QString shown = text ? text->text(0, text->characterCount()) : face->text(QAccessible::Value);
        QCOMPARE(shown, value);
        // A flat review places the text by its characters: each lies inside the field, left to right.
        QVERIFY(text);
        const QRect box = face->rect();
        // Starts at the field's left edge and moves on with each character. An equal left edge is
        // accepted, so a character of no width does not fail the row.
        int left = box.left();
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect character = text->characterRect(i);
            QVERIFY2(box.contains(character), qPrintable(QString::number(i)));
            QVERIFY(character.left() >= left);
            left = character.left();
        }
    }

    void spinButtonsStepTheirField() {
        WindowSet windows(Today2009);
        SpinEditInteger* weight = programform->EDITPOIDS;
        QAccessibleInterface* field = of(weight);
        // The two step buttons are the field's only accessible children; the text is read from the
        // field itself.
        QCOMPARE(field->childCount(), 2);
        QAccessibleInterface* up = childNamed(field, QStringLiteral("Augmenter"));
        QAccessibleInterface* down = childNamed(field, QStringLiteral("Diminuer"));
        QVERIFY(up && down);
        // Both buttons bear the same names in each spin field, so the description says which field
        // they step.
        QCOMPARE(up->text(QAccessible::Description), QStringLiteral("Poids corporel"));
        QCOMPARE(down->text(QAccessible::Description), QStringLiteral("Poids corporel"));
        QCOMPARE(field->valueInterface()->minimumValue().toInt(), 1);
        QCOMPARE(field->valueInterface()->maximumValue().toInt(), 200);

        // The weight starts at 65 and goes 66, 67, 66, 65. Each press waits for the new value and
        // then for the button to come up, so that the next one counts as a press of its own.
        press(up);
        QTRY_COMPARE(weight->value(), 66);
        QTRY_VERIFY(!weight->upButton()->isDown());
        press(up);
        QTRY_COMPARE(weight->value(), 67);
        QTRY_VERIFY(!weight->upButton()->isDown());
        press(down);
        QTRY_COMPARE(weight->value(), 66);
        QTRY_VERIFY(!weight->downButton()->isDown());
        press(down);
        QTRY_COMPARE(weight->value(), 65);
        // The field's own actions step it as its buttons do; nothing sets it by number.
        field->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTRY_COMPARE(field->valueInterface()->currentValue().toInt(), 66);
        // The write is ignored: the value stays at the 66 reached by the step before.
        field->valueInterface()->setCurrentValue(150);
        QCOMPARE(weight->value(), 66);
        // At the upper limit a step must do nothing. As there is no change to wait for, the test
        // lets events run for 20 ms and looks again.
        weight->setValue(200);
        field->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTest::qWait(20);
        QCOMPARE(weight->value(), 200);
        // No calculation ran meanwhile.
        QCOMPARE(programform->metabolicInputs().weightKg, 65);
    }

    // Calculer, a level picked, Nouveau and a step of a spin field are told without moving the focus, each
    // as one notification once the event is handled.
    void changesAreAnnouncedWithoutTheFocus() {
        WindowSet windows(Today2009);
        const QString results = QStringLiteral("Métabolisme de base : BLACK 1\u202F601,67 kcal, HARRIS "
                                               "1\u202F601,48 kcal, ROZA 1\u202F598,61 kcal. "
                                               "Besoins énergétiques : BLACK 2\u202F498,6 kcal/j, HARRIS "
                                               "2\u202F498,31 kcal/j, ROZA 2\u202F493,83 kcal/j");
        QTRY_COMPARE(announced(programform), results);
        // Remembered so that the later checks can show the focus never moved while the changes
        // were announced.
        QWidget* focused = QApplication::focusWidget();

        // Going to 80 and back to 65 makes the announcement change twice. Calculating again at 65
        // alone would leave the same text and prove nothing.
        programform->EDITPOIDS->setValue(80);
        programform->Image10->click();
        QTRY_VERIFY(announced(programform) != results);
        programform->EDITPOIDS->setValue(65);
        programform->Image10->click();
        QTRY_COMPARE(announced(programform), results);
        QCOMPARE(QApplication::focusWidget(), focused);

        QTest::mouseClick(programform->EDITPOIDS->upButton(), Qt::LeftButton);
        // One step is told as label, new value and unit, here 65 to 66, and the results are not
        // repeated because no calculation ran.
        QTRY_COMPARE(announced(programform), QStringLiteral("Poids corporel 66 kg"));
        QCOMPARE(QApplication::focusWidget(), focused);
        programform->EDITPOIDS->setValue(65);

        // The level and the results it brings, said as one.
        programform->COMBONAP->setFocus();
        // Up picks the level listed just before "Modérée", where the field starts.
        QTest::keyClick(programform->COMBONAP, Qt::Key_Up);
        QCOMPARE(programform->COMBONAP->currentText(), QStringLiteral("Réduite"));
        // The base figure is still the one for 65 kg, as the weight was put back. Only the start
        // is compared, because the needs that follow change with the level.
        QTRY_VERIFY2(
            announced(programform)
                .startsWith(QStringLiteral("Réduite. Métabolisme de base : BLACK 1\u202F601,67 kcal")),
            qPrintable(announced(programform)));

        // The name field, emptied under the focus, says so first.
        programform->Image5->click();
        // Both parts must arrive in one notification: two in a row would leave only the second to
        // be read here.
        QTRY_COMPARE(announced(programform), QStringLiteral("Nom vide. Nouveau patient : résultats effacés"));
        QCOMPARE(QApplication::focusWidget(), programform->EditNOM);

        // Without a birth date nothing is calculated, and nothing new is said.
        programform->Image10->click();
        // Silence cannot be polled for, so the test gives a late announcement 50 ms to appear.
        QTest::qWait(50);
        QCOMPARE(announced(programform), QStringLiteral("Nom vide. Nouveau patient : résultats effacés"));

        // Escape in a date puts back the date it held when the focus came, and says it.
        programform->EditNAISSANCE->setFocus();
        // Nouveau left the date empty, so empty is what the field held when the focus came, and
        // Escape must return to that and not to the date just typed.
        QTest::keyClicks(programform->EditNAISSANCE, QStringLiteral("01021990"));
        QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Escape);
        QTRY_COMPARE(announced(programform), QStringLiteral("Date de naissance vide"));
    }

    // Orca clicks where a button is and, not seeing the pointer move, runs its press action too; the
    // clicks may arrive before or after the action. Whichever comes first, one step.
    void onePressThroughTheReaderIsOneStep() {
        WindowSet windows(Today2009);
        SpinEditInteger* weight = programform->EDITPOIDS;
        QAccessibleInterface* up = childNamed(of(weight), QStringLiteral("Augmenter"));

        // Click first, action second: 65 becomes 66, not 67.
        QTest::mouseClick(weight->upButton(), Qt::LeftButton);
        press(up);
        // Long enough for a second, unwanted step to show itself before the value is compared.
        QTest::qWait(150);
        QCOMPARE(weight->value(), 66);

        QAccessibleInterface* down = childNamed(of(weight), QStringLiteral("Diminuer"));
        // Action first, clicks second: the action takes 66 to 65, and both clicks that follow it
        // are taken as its echoes.
        press(down);
        QTRY_COMPARE(weight->value(), 65);
        QTRY_VERIFY(!weight->downButton()->isDown());
        QTest::mouseClick(weight->downButton(), Qt::LeftButton);
        QTest::mouseClick(weight->downButton(), Qt::LeftButton);
        QCOMPARE(weight->value(), 65);

        // The action ends a press begun by a click: the next press, however soon, counts.
        QTest::mouseClick(weight->upButton(), Qt::LeftButton);
        // Two pairs of click and action give two steps, 65 to 67. Counting each event would give
        // 69, and taking the second click as an echo of the first action would give 66.
        press(up);
        QTest::mouseClick(weight->upButton(), Qt::LeftButton);
        press(up);
        QTRY_COMPARE(weight->value(), 67);
        QTRY_VERIFY(!weight->upButton()->isDown());
        QTest::qWait(150);
        QCOMPARE(weight->value(), 67);
        // Back to the starting weight, so that the clicks without an action are counted from 65 as
        // well.
        weight->setValue(65);

        // Clicks alone, and presses alone, each count.
        QTest::mouseClick(weight->upButton(), Qt::LeftButton);
        QTest::mouseClick(weight->upButton(), Qt::LeftButton);
        QCOMPARE(weight->value(), 67);

        // A command runs once, however its press arrives.
        QSignalSpy calculations(programform->Image10, &PictureBox::clicked);
        QTest::mouseClick(programform->Image10, Qt::LeftButton);
        press(of(programform->Image10));
        QTest::qWait(50);
        QCOMPARE(calculations.size(), 1);

        // Orca's second try at the right-click that closed a reference window lands on the main window: it
        // asks no question. A right-click of its own, later, does.
        const qsizetype boxes = answers_.seen().size();
        FormuleForm->show();
        // A context menu event carries a position inside the widget and the same point on the
        // screen; both are given, as a real right-click would give them.
        QContextMenuEvent closing(QContextMenuEvent::Mouse, QPoint(10, 10),
                                  FormuleForm->mapToGlobal(QPoint(10, 10)));
        // sendEvent returns after the window has handled the event, so the window can be checked
        // for closing at once.
        QApplication::sendEvent(FormuleForm, &closing);
        QVERIFY(!FormuleForm->isVisible());
        QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(10, 10),
                                programform->mapToGlobal(QPoint(10, 10)));
        // Sent straight after the close, this must count as the same right-click, and no box may
        // be added.
        QApplication::sendEvent(programform, &again);
        QTest::qWait(50);
        QCOMPARE(answers_.seen().size(), boxes);
        // Lets enough time pass for the next right-click to stand on its own; a shorter pause
        // could have it taken for another echo.
        QTest::qWait(1500);
        answers_.expect(QStringLiteral("&Non"));
        QContextMenuEvent later(QContextMenuEvent::Mouse, QPoint(10, 10),
                                programform->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(programform, &later);
        QTRY_VERIFY(answers_.allAnswered());
    }

    void chartsDescribeTheirBarsAfterEachCalculation() {
        WindowSet windows(Today2009);
        // The interfaces are fetched once and read again after Nouveau, so the descriptions must
        // be worked out when asked for and not stored at creation.
        QAccessibleInterface* chart1 = of(programform->Chart1);
        QAccessibleInterface* chart2 = of(programform->Chart2);
        QCOMPARE(chart1->role(), QAccessible::Chart);
        QCOMPARE(chart1->text(QAccessible::Name), QStringLiteral("Métabolisme de base"));
        QCOMPARE(chart2->text(QAccessible::Name), QStringLiteral("Besoins énergétiques"));
        QCOMPARE(
            chart1->text(QAccessible::Description),
            QStringLiteral("BLACK 1\u202F601,67 kcal, HARRIS 1\u202F601,48 kcal, ROZA 1\u202F598,61 kcal"));
        QCOMPARE(chart2->text(QAccessible::Description),
                 QStringLiteral(
                     "BLACK 2\u202F498,6 kcal/j, HARRIS 2\u202F498,31 kcal/j, ROZA 2\u202F493,83 kcal/j"));
        // The handler is called directly, not through a press, so the charts can be read on the
        // next line without waiting.
        programform->Image5Click();
        // After Nouveau the bars are still described, each as 0: the description does not become
        // empty.
        QCOMPARE(chart1->text(QAccessible::Description),
                 QStringLiteral("BLACK 0 kcal, HARRIS 0 kcal, ROZA 0 kcal"));
    }

    // A screen reader calls the reference windows by human names, while their X11 titles stay; each window
    // takes the focus itself when it opens, so that the reader follows it there and presents it, and the
    // About window's links come after it on Tab, labelled by their texts, and open with Enter.
    void referenceWindowsAreFollowedAndNamed() {
        WindowSet windows(Today2009);
        QCOMPARE(of(FormuleForm)->text(QAccessible::Name), QStringLiteral("Formules"));
        QCOMPARE(FormuleForm->windowTitle(), QStringLiteral("FormuleForm"));
        QCOMPARE(of(ProposForm)->text(QAccessible::Name), QStringLiteral("A propos"));
        QCOMPARE(ProposForm->windowTitle(), QStringLiteral(" A propos"));

        for (QDialog* window : {static_cast<QDialog*>(FormuleForm), static_cast<QDialog*>(ProposForm)}) {
            window->show();
            // The focus belongs to the window itself and not to its first link, so the first Tab
            // below leads to that link.
            QCOMPARE(window->focusWidget(), window);
            // Each leaves its presentation to the reader, which would otherwise read the whole window twice.
            QCoreApplication::processEvents();
            // Empty means that the announcer exists and has said nothing; without one the text
            // would be "(no announcer)".
            QCOMPARE(announced(window), QString());
            QVERIFY(of(window)->state().focusable);
            window->setFocus();
            // The focus arrives only once the window is active, which the window system reports
            // later, hence the wait.
            QTRY_VERIFY(window->hasFocus());
            QVERIFY(of(window)->state().focused);
            // Done for the first window only: the About window is left open with the focus, which
            // is where the Tab steps start.
            if (window == FormuleForm)
                FormuleForm->PopupMenu1Popup();
        }

        // The pairs stand in Tab order, so swapping them fails the test even if each label is
        // right.
        const QList<QPair<LinkLabel*, QLabel*>> links{{ProposForm->AsUrlLabel3, ProposForm->Label4},
                                                      {ProposForm->AsUrlLabel2, ProposForm->Label1}};
        for (const auto& [link, label] : links) {
            // The key goes to whatever holds the focus now, so each turn continues from the link
            // reached by the last.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), link);
            const auto labelledBy = of(link)->relations(QAccessible::Label);
            QCOMPARE(labelledBy.size(), 1);
            QCOMPARE(labelledBy.first().first->object(), label);
        }
        // Both schemes are handed to catchUrl, so the links are recorded here and no mail program
        // or browser is started.
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "catchUrl");
        QTest::keyClick(ProposForm->AsUrlLabel2, Qt::Key_Return);
        // Space opens the link as Return does, so the same address is expected twice in the list.
        QTest::keyClick(ProposForm->AsUrlLabel2, Qt::Key_Space);
        // URL handlers are set for the whole process; left in place, they would go on catching
        // links opened by later tests.
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        QCOMPARE(openedUrls_, QStringList(2, QStringLiteral("mailto:veldrane@example.org")));
        // Neither key may close the window: Return in a dialog often does.
        QVERIFY(ProposForm->isVisible());
        ProposForm->PopupMenu1Popup();
    }

    void linksSayTheAddressTheyOpen() {
        WindowSet windows(Today2009);
        const QList<QPair<LinkLabel*, QString>> links{
            {programform->AsUrlLabel3, QStringLiteral("mailto:veldrane@example.org")},
            {ProposForm->AsUrlLabel3, QStringLiteral("https://www.veldrane.example.org")},
            {ProposForm->AsUrlLabel2, QStringLiteral("mailto:veldrane@example.org")}};
        for (const auto& [link, url] : links) {
            QAccessibleInterface* face = of(link);
            QCOMPARE(face->role(), QAccessible::Link);
            QCOMPARE(face->text(QAccessible::Name), link->currentLook().caption);
            QCOMPARE(face->text(QAccessible::Description), url);
            // interface_cast returns a void pointer, null when the interface is not offered, so it
            // is cast by hand and checked before use.
            auto* hyperlink = static_cast<QAccessibleHyperlinkInterface*>(
                face->interface_cast(QAccessible::HyperlinkInterface));
            QVERIFY(hyperlink && hyperlink->isValid());
            QCOMPARE(hyperlink->anchorTarget(), url);
            QVERIFY(face->state().linked);
        }
    }

    void formulaLinesReadAsSentences_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("said");
        // "$>" is said as "puissance" and the bare "$" that ends the raised part is silent: "Poids
        // $>0,48 $x" becomes "Poids puissance 0,48 x".
        QTest::newRow("the men's line")
            << "$Métabolisme Hommes = 1,083 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"
            << "Métabolisme Hommes = 1,083 x 239 x Poids puissance 0,48 x Taille puissance 0,50 x Age "
               "puissance "
               "- 0,13";
        // "$<" is said as "indice ", while "$!" and "$~" only change the face and leave no word,
        // so "H$<2$O" becomes "Hindice 2O".
        QTest::newRow("index, strong and symbol faces") << "H$<2$O $!fort $~a"
                                                        << "Hindice 2O fort a";
        QTest::newRow("no markup") << "plain"
                                   << "plain";
    }

    void formulaLinesReadAsSentences() {
        QFETCH(QString, caption);
        QFETCH(QString, said);
        WindowSet windows(Today2009, false);
        // Declared after the window set, so it is destroyed first and leaves its parent
        // FormuleForm while that window still exists.
        FormulaLabel label(FormuleForm);
        label.setCaption(caption);
        QCOMPARE(of(&label)->role(), QAccessible::StaticText);
        QCOMPARE(of(&label)->text(QAccessible::Name), said);
    }

    void fadingLineSaysItsLineAndAllLines() {
        WindowSet windows(Today2009);
        TextFader* fader = ProposForm->TextFader1;
        // The fader may have no line to show at first, so the test waits for one before it
        // compares names.
        QTRY_VERIFY(!fader->currentText().isEmpty());
        QAccessibleInterface* face = of(fader);
        QCOMPARE(face->text(QAccessible::Name), fader->currentText());
        // The description joins the lines with " ; ", so splitting it there must give the fader's
        // list back in the same order; a line that held this separator itself would come apart.
        QCOMPARE(face->text(QAccessible::Description).split(QStringLiteral(" ; ")), fader->lines());
    }

private:
    // Lives as long as the test object, so the boxes it has seen carry over from one test to the
    // next.
    ModalAnswerer answers_;
    // Filled by catchUrl in the order the links open, and never cleared; a second test that used
    // it would have to empty it first.
    QStringList openedUrls_;
};

// Supplies main() with the application object and runs the private slots in the order they are
// declared. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
