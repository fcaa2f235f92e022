#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/shell.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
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
    void boxesDrawInAProportionalFace_data();
    void boxesDrawInAProportionalFace();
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

// The boxes take the desktop's font, unless it is fixed-pitch: a Debian system holding only the package's
// fonts answers "sans-serif" with Liberation Mono, and the boxes then draw in Liberation Sans, at the
// desktop's size.
void TestFailureBox::boxesDrawInAProportionalFace_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<bool>("confirmation");
    QTest::newRow("fixed-pitch desktop, error box")
        << QStringLiteral("Liberation Mono") << QStringLiteral("Liberation Sans") << false;
    QTest::newRow("fixed-pitch desktop, confirmation")
        << QStringLiteral("Liberation Mono") << QStringLiteral("Liberation Sans") << true;
    QTest::newRow("proportional desktop kept")
        << QStringLiteral("Liberation Serif") << QStringLiteral("Liberation Serif") << true;
    // As the desktop hands it: run once more (ui.tst_failure_box.liberation_only) on the fonts of a system
    // that holds only the package's, where it is Liberation Mono.
    QTest::newRow("the desktop's own font") << QString() << QString() << true;
}

void TestFailureBox::boxesDrawInAProportionalFace() {
    QFETCH(QString, desktop);
    QFETCH(QString, drawn);
    QFETCH(bool, confirmation);
    if (!desktop.isEmpty() && !QFontDatabase::families().contains(desktop))
        QSKIP(qPrintable(desktop + QStringLiteral(" is not installed")));
    const QFont before = QApplication::font();
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    int desktopSize = QFontInfo(before).pointSize();
    if (!desktop.isEmpty()) {
        QFont face(desktop);
        face.setPointSize(11);
        QApplication::setFont(face);
        desktopSize = 11;
    } else if (QFontInfo(before).fixedPitch()) {
        drawn = QStringLiteral("Liberation Sans");
    }

    QString family;
    bool fixedPitch = true;
    int pointSize = 0;
    ModalAnswerer answerer;
    answerer.answerWith([&](QMessageBox& box, const ModalAnswerer::Seen&) {
        const QFontInfo info(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font());
        family = info.family();
        fixedPitch = info.fixedPitch();
        pointSize = info.pointSize();
        box.grab().save(testOutputPath(QStringLiteral("box-%1.png")
                                           .arg(QFontInfo(QApplication::font()).family())
                                           .remove(QLatin1Char(' '))));
        return confirmation ? QStringLiteral("&Non") : QStringLiteral("OK");
    });
    if (confirmation)
        QVERIFY(!solvaren::confirm(QStringLiteral("Imprimer le contenu de la fiche en cours ?         ")));
    else
        solvaren::showFailureBox(QStringLiteral("Division par zéro en virgule flottante"));
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    if (!drawn.isEmpty())
        QCOMPARE(family, drawn);
    QVERIFY2(!fixedPitch, qPrintable(family));
    QCOMPARE(pointSize, desktopSize);
    qInfo("the desktop's font: %s; the box's: %s", qPrintable(QFontInfo(QApplication::font()).family()),
          qPrintable(family));
}

QTEST_MAIN(TestFailureBox)
#include "tst_failure_box.moc"
