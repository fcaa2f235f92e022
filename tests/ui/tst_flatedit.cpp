#include "testing/WindowSet.h"
#include "ui/controls/FlatEdit.h"
#include "ui/controls/FlatMaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

using namespace solvaren;

namespace {

// Types any text, accents included, one key press per character.
void type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const QChar upper = c.toUpper();
        const auto key =
            upper.unicode() < 0x80 && upper.isLetterOrNumber() ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestFlatEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void upperCaseTyping_data();
    void upperCaseTyping();
    void upperCaseKeepsCaretAndTakesPastes();
    void displayOnlyTakesNoInputMethodText();
};

void TestFlatEdit::initTestCase() {
    initializeTestApplication();
}

void TestFlatEdit::upperCaseTyping_data() {
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << true << "dupont"
                          << "DUPONT";
    QTest::newRow("mixed with accents") << true << "Jean-éric d'Ô"
                                        << "JEAN-ÉRIC D'Ô";
    QTest::newRow("sharp s stays one letter") << true << "straße"
                                              << "STRAßE";
    QTest::newRow("first name keeps its case") << false << "Dodezuve"
                                               << "Dodezuve";
}

void TestFlatEdit::upperCaseTyping() {
    QFETCH(bool, upper);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FlatEdit edit;
    edit.setUpperCase(upper);
    type(&edit, typed);
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.cursorPosition(), expected.size());
}

void TestFlatEdit::upperCaseKeepsCaretAndTakesPastes() {
    FlatEdit edit;
    edit.setUpperCase(true);
    QTest::keyClicks(&edit, "ab");
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "x");
    QCOMPARE(edit.text(), QStringLiteral("AXB"));
    QCOMPARE(edit.cursorPosition(), 2);

    // Typing went in as capitals, so undo steps back through the typed letters.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AB"));

    QApplication::clipboard()->setText(QStringLiteral("martin"));
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AMARTINB"));
    QCOMPARE(edit.cursorPosition(), 7);
}

// A compose key or an input method must not write into a read-only field, while an editable one takes it.
void TestFlatEdit::displayOnlyTakesNoInputMethodText() {
    FlatEdit result;
    result.setText(QStringLiteral("1601,483"));
    result.setDisplayOnly(true);
    FlatMaskEdit date;
    date.setEditMask(QStringLiteral("!99/99/0000;1;_"));
    date.setFieldText(QStringLiteral("20/01/2018"));
    date.setDisplayOnly(true);
    FlatEdit name;
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{&result, &date, &name}) {
        const QString before = field->text();
        QInputMethodEvent event(QString(), {});
        event.setCommitString(QStringLiteral("1ê"));
        QApplication::sendEvent(field, &event);
        const bool editable = field == &name;
        QCOMPARE(field->inputMethodQuery(Qt::ImEnabled).toBool(), editable);
        QCOMPARE(field->text() != before, editable);
    }
}

QTEST_MAIN(TestFlatEdit)
#include "tst_flatedit.moc"
