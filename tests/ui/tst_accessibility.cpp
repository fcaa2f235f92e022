// What a screen reader is given by the windows' accessible interfaces, read through Qt's accessibility
// API as the AT-SPI bridge reads it.

#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/BarChart.h"
#include "controls/FlatEdit.h"
#include "controls/FormulaLabel.h"
#include "controls/HeaderBand.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "controls/TextFader.h"
#include "ui/formules.h"
#include "ui/programme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace solvaren;

using namespace std::chrono;

namespace {

constexpr year_month_day Today2009{year{2009}, month{6}, day{15}};

QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (QAccessibleInterface* child = parent->child(i); child && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Every object the window's tree holds; problems gets each child that does not know its place.
QList<QObject*> treeOf(QAccessibleInterface* node, QStringList& problems) {
    QList<QObject*> found{node->object()};
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child) {
            problems.append(
                QStringLiteral("child %1 of %2 is missing").arg(i).arg(node->text(QAccessible::Name)));
            continue;
        }
        if (node->indexOfChild(child) != i || child->parent() != node)
            problems.append(child->text(QAccessible::Name));
        found += treeOf(child, problems);
    }
    return found;
}

void press(QAccessibleInterface* button) {
    QVERIFY(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }
    void cleanup() { QVERIFY2(answers_.unexpected().isEmpty(), "an unexpected box appeared"); }

    void commandPicturesArePushButtonsThatRunTheirCommand() {
        WindowSet windows(Today2009);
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
            QCOMPARE(button->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            // Mouse-driven on screen: pressing it through the screen reader does not move the focus.
            QVERIFY(!button->state().focusable);
        }

        // Calculer runs the calculation once, after the screen reader's call has returned.
        QSignalSpy clicks(programform->Image10, &PictureBox::clicked);
        programform->EDITPOIDS->setValue(80);
        const QString before = programform->EDITBLACK->text();
        press(of(programform->Image10));
        QCOMPARE(clicks.size(), 0);
        QTRY_COMPARE(clicks.size(), 1);
        QVERIFY(programform->EDITBLACK->text() != before);
        QCOMPARE(programform->metabolicInputs().weightKg, 80);

        // Imprimer asks first, as a click does.
        answers_.expect(QStringLiteral("&Non"));
        press(of(programform->Image11));
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(answers_.seen().first().text,
                 QStringLiteral("Imprimer le contenu de la fiche en cours ?         "));

        press(of(programform->Image5));
        QTRY_COMPARE(programform->EDITBLACK->text(), QString());
    }

    void windowsLeaveOutDecorationAndLineFragments() {
        WindowSet windows(Today2009);
        QStringList problems;
        const QList<QObject*> main = treeOf(of(programform), problems);
        QCOMPARE(of(programform)->role(), QAccessible::Window);
        // The pieces of the result lines and the captions under the commands.
        for (const char* name : {"Label17", "Label21", "Label15", "Label13", "Label22", "Label1", "Label24",
                                 "Label41", "Label28", "Label5", "Label30", "Label26"})
            QVERIFY2(!main.contains(programform->findChild<QLabel*>(QLatin1String(name))), name);
        for (QObject* decoration :
             {static_cast<QObject*>(programform->Image3), static_cast<QObject*>(programform->Image1),
              static_cast<QObject*>(programform->GradPan1)})
            QVERIFY(!main.contains(decoration));
        // What names the entries stays.
        for (const char* name : {"Label3", "Label33", "Label14", "Label11"})
            QVERIFY2(main.contains(programform->findChild<QLabel*>(QLatin1String(name))), name);
        QVERIFY(main.contains(programform->Image10));
        QVERIFY(main.contains(programform->AsUrlLabel3));

        const QList<QObject*> sheet = treeOf(of(FormuleForm), problems);
        QCOMPARE(of(FormuleForm)->role(), QAccessible::Dialog);
        QVERIFY(!sheet.contains(FormuleForm->Image1) && !sheet.contains(FormuleForm->Image2));
        QCOMPARE(sheet.size(), 1 + 24 + 2);
        const QList<QObject*> about = treeOf(of(ProposForm), problems);
        QVERIFY(!about.contains(ProposForm->Image1) && !about.contains(ProposForm->Image2));
        QCOMPARE(about.size(), 1 + 5 + 1 + 2);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
    }

    void fieldsAreNamedByTheirLabels_data() {
        QTest::addColumn<QString>("field");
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
        QTest::newRow("height") << "EDITTAILLE" << int(QAccessible::SpinBox) << "Taille"
                                << "170";
        QTest::newRow("weight") << "EDITPOIDS" << int(QAccessible::SpinBox) << "Poids corporel"
                                << "65";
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
        QAccessibleInterface* face = of(programform->findChild<QWidget*>(field));
        QVERIFY(face);
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), name);
        QAccessibleTextInterface* text = face->textInterface();
        const QString shown = text ? text->text(0, text->characterCount()) : face->text(QAccessible::Value);
        QCOMPARE(shown, value);
    }

    void spinButtonsStepTheirField() {
        WindowSet windows(Today2009);
        SpinEditInteger* weight = programform->EDITPOIDS;
        QAccessibleInterface* field = of(weight);
        QCOMPARE(field->childCount(), 2);
        QAccessibleInterface* up = childNamed(field, QStringLiteral("Augmenter"));
        QAccessibleInterface* down = childNamed(field, QStringLiteral("Diminuer"));
        QVERIFY(up && down);
        QCOMPARE(up->text(QAccessible::Description), QStringLiteral("Poids corporel"));
        QCOMPARE(down->text(QAccessible::Description), QStringLiteral("Poids corporel"));
        QCOMPARE(field->valueInterface()->minimumValue().toInt(), 1);
        QCOMPARE(field->valueInterface()->maximumValue().toInt(), 200);

        press(up);
        QTRY_COMPARE(weight->value(), 66);
        QTRY_VERIFY(!weight->upButton()->isDown());
        press(down);
        QTRY_COMPARE(weight->value(), 65);
        // The field's own actions step it as its buttons do; nothing sets it by number.
        field->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTRY_COMPARE(field->valueInterface()->currentValue().toInt(), 66);
        field->valueInterface()->setCurrentValue(150);
        QCOMPARE(weight->value(), 66);
        weight->setValue(200);
        field->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTest::qWait(20);
        QCOMPARE(weight->value(), 200);
        // No calculation ran meanwhile.
        QCOMPARE(programform->metabolicInputs().weightKg, 65);
    }

    void chartsDescribeTheirBarsAfterEachCalculation() {
        WindowSet windows(Today2009);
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
        programform->Image5Click();
        QCOMPARE(chart1->text(QAccessible::Description),
                 QStringLiteral("BLACK 0 kcal, HARRIS 0 kcal, ROZA 0 kcal"));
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
        QTest::newRow("the men's line")
            << "$Métabolisme Hommes = 1,083 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"
            << "Métabolisme Hommes = 1,083 x 239 x Poids puissance 0,48 x Taille puissance 0,50 x Age "
               "puissance "
               "- 0,13";
        QTest::newRow("index, strong and symbol faces") << "H$<2$O $!fort $~a"
                                                        << "Hindice 2O fort a";
        QTest::newRow("no markup") << "plain"
                                   << "plain";
    }

    void formulaLinesReadAsSentences() {
        QFETCH(QString, caption);
        QFETCH(QString, said);
        WindowSet windows(Today2009, false);
        FormulaLabel label(FormuleForm);
        label.setCaption(caption);
        QCOMPARE(of(&label)->role(), QAccessible::StaticText);
        QCOMPARE(of(&label)->text(QAccessible::Name), said);
    }

    void fadingLineSaysItsLineAndAllLines() {
        WindowSet windows(Today2009);
        TextFader* fader = ProposForm->TextFader1;
        QTRY_VERIFY(!fader->currentText().isEmpty());
        QAccessibleInterface* face = of(fader);
        QCOMPARE(face->text(QAccessible::Name), fader->currentText());
        QCOMPARE(face->text(QAccessible::Description).split(QStringLiteral(" ; ")), fader->lines());
    }

private:
    ModalAnswerer answers_;
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
