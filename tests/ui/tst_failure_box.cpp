#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/shell.h"

#include <QMessageBox>
#include <QTest>

// The error box adds a full stop to a message whose last character sorts after the full stop. The order
// is that of the UTF-16 code units (QChar's own comparison), not the locale's collation: every letter,
// accented or not, digits and "/" come after "."; a blank, ")", "," and "-" come before it.
class TestFailureBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }

    void fullStop_data();
    void fullStop();
};

void TestFailureBox::fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    const auto row = [](const char* name, const QString& message, const QString& shown) {
        QTest::newRow(name) << message << shown;
    };
    row("letter", QStringLiteral("abc"), QStringLiteral("abc."));
    row("full stop", QStringLiteral("fin."), QStringLiteral("fin."));
    row("parenthesis", QStringLiteral("x)"), QStringLiteral("x)"));
    row("blank", QStringLiteral("x "), QStringLiteral("x "));
    row("accented letter", QStringLiteral("imprimé"), QStringLiteral("imprimé."));
    row("empty", QString(), QString());
    // The neighbours of the full stop: "-" just before it, "/" just after.
    row("hyphen", QStringLiteral("x-"), QStringLiteral("x-"));
    row("slash", QStringLiteral("x/"), QStringLiteral("x/."));
    row("digit", QStringLiteral("12"), QStringLiteral("12."));
    // Beyond the first plane the last unit is a low surrogate, after "." as the character itself is.
    row("emoji", QStringLiteral("x\U0001F600"), QStringLiteral("x\U0001F600."));
    row("lone full stop", QStringLiteral("."), QStringLiteral("."));
    row("division by zero", QStringLiteral("Division par zéro en virgule flottante"),
        QStringLiteral("Division par zéro en virgule flottante."));
}

void TestFailureBox::fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);

    QCOMPARE(solvaren::failureBoxText(message), shown);

    ModalAnswerer answerer;
    answerer.expect(QStringLiteral("OK"));
    solvaren::showFailureBox(message);
    QVERIFY(answerer.allAnswered());
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(answerer.seen().size(), 1);
    const ModalAnswerer::Seen& box = answerer.seen().front();
    QCOMPARE(box.text, shown);
    QCOMPARE(box.title, solvaren::applicationTitle);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
}

QTEST_MAIN(TestFailureBox)
#include "tst_failure_box.moc"
