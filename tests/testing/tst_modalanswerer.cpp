// The helper every window test answers its boxes with: a fault here lets a test pass on a box it never
// looked at, or hang on one nobody closes.

#include "testing/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A yes/no question as the program asks it, shown in its own modal loop.
int askQuestion(QMessageBox* box = nullptr) {
    QMessageBox own(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Vraiment ?"),
                    QMessageBox::Yes | QMessageBox::No);
    QMessageBox& shown = box ? *box : own;
    shown.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
    shown.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
    shown.setDefaultButton(QMessageBox::Yes);
    shown.setEscapeButton(QMessageBox::No);
    return shown.exec();
}

// A box whose buttons do nothing, as a broken box would; only being rejected closes it.
class StubbornBox : public QMessageBox {
public:
    StubbornBox()
        : QMessageBox(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Encore ?"),
                      QMessageBox::Yes | QMessageBox::No) {
        if (auto* buttons = findChild<QDialogButtonBox*>())
            disconnect(buttons, nullptr, this, nullptr);
    }
};

} // namespace

class TestModalAnswerer : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void expectedAnswersComeBeforeTheChooser();
    void unexpectedBoxIsRecordedAndClosed();
    void boxThatStaysOpenIsReported();
    void otherModalWindows();
    void guardLeavesBoxesToAnAnswerer();
    void guardClosesABoxNobodyAnswersAndFails();
};

void TestModalAnswerer::answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("chosen"); // by the chooser at run time rather than expected beforehand
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("result");

    QTest::newRow("button") << QStringLiteral("&Non") << false << QStringLiteral("&Non")
                            << int(QMessageBox::No);
    QTest::newRow("Escape") << QStringLiteral("Escape") << false << QStringLiteral("&Non")
                            << int(QMessageBox::No);
    QTest::newRow("Enter") << QStringLiteral("Enter") << false << QStringLiteral("&Oui")
                           << int(QMessageBox::Yes);
    QTest::newRow("Close") << QStringLiteral("Close") << false << QStringLiteral("&Non")
                           << int(QMessageBox::No);
    QTest::newRow("chosen button") << QStringLiteral("&Oui") << true << QStringLiteral("&Oui")
                                   << int(QMessageBox::Yes);
    QTest::newRow("chosen Escape") << QStringLiteral("Escape") << true << QStringLiteral("&Non")
                                   << int(QMessageBox::No);
}

void TestModalAnswerer::answers() {
    QFETCH(QString, answer);
    QFETCH(bool, chosen);
    QFETCH(QString, clicked);
    QFETCH(int, result);

    ModalAnswerer answerer;
    QList<ModalAnswerer::Seen> offered;
    if (chosen) {
        answerer.answerWith([&](QMessageBox&, const ModalAnswerer::Seen& seen) {
            offered.append(seen);
            return answer;
        });
    } else {
        answerer.expect(answer);
    }
    QList<ModalAnswerer::Seen> reported;
    connect(&answerer, &ModalAnswerer::answered, this,
            [&reported](const ModalAnswerer::Seen& seen) { reported.append(seen); });

    QCOMPARE(askQuestion(), result);
    QCOMPARE(answerer.seen().size(), 1);
    const ModalAnswerer::Seen& seen = answerer.seen().first();
    QCOMPARE(seen.title, QStringLiteral("Confirmation"));
    QCOMPARE(seen.text, QStringLiteral("Vraiment ?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));
    QCOMPARE(seen.defaultButton, QStringLiteral("&Oui"));
    QCOMPARE(seen.escapeButton, QStringLiteral("&Non"));
    QCOMPARE(seen.answer, answer);
    QCOMPARE(seen.clicked, clicked);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().clicked, clicked);
    // The chooser sees the box before it is answered.
    QCOMPARE(offered.size(), chosen ? 1 : 0);
    if (chosen)
        QVERIFY(offered.first().clicked.isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY(answerer.problems().isEmpty());
}

void TestModalAnswerer::expectedAnswersComeBeforeTheChooser() {
    ModalAnswerer answerer;
    int chosen = 0;
    answerer.answerWith([&chosen](QMessageBox&, const ModalAnswerer::Seen&) {
        ++chosen;
        return QStringLiteral("&Oui");
    });
    answerer.expect(QStringLiteral("&Non"));
    QCOMPARE(askQuestion(), int(QMessageBox::No));
    QCOMPARE(chosen, 0);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(askQuestion(), int(QMessageBox::Yes));
    QCOMPARE(chosen, 1);
}

void TestModalAnswerer::unexpectedBoxIsRecordedAndClosed() {
    ModalAnswerer answerer;
    QVERIFY(askQuestion() != int(QMessageBox::Yes)); // closed, not answered
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(answerer.unexpected().size(), 1);
    QCOMPARE(answerer.unexpected().first().text, QStringLiteral("Vraiment ?"));

    // An answer that names no button of the box is no answer.
    answerer.clear();
    answerer.expect(QStringLiteral("&Peut-être"));
    QVERIFY(askQuestion() != int(QMessageBox::Yes));
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(answerer.unexpected().size(), 1);
}

void TestModalAnswerer::boxThatStaysOpenIsReported() {
    ModalAnswerer answerer;
    answerer.expect(QStringLiteral("&Oui"));
    QStringList reported;
    connect(&answerer, &ModalAnswerer::problemFound, this,
            [&reported](const QString& problem) { reported.append(problem); });
    StubbornBox box;
    // Answered once, never answered again: it is reported and closed instead.
    askQuestion(&box);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().clicked.isEmpty());
    QCOMPARE(answerer.unexpected().size(), 1);
    QCOMPARE(answerer.problems(),
             QStringList{QStringLiteral("the box \"Encore ?\" stays open after its answer")});
    QCOMPARE(reported, answerer.problems());
}

void TestModalAnswerer::otherModalWindows() {
    ModalAnswerer answerer;
    // Without a handler a modal window that is no box is the test's own: left alone.
    {
        QDialog window;
        const ModalRun run = runModal(window, [] { QTest::qWait(100); });
        QCOMPARE(run.result, leftOpen);
        QVERIFY(answerer.problems().isEmpty());
    }
    // With one, the windows it takes are its own; any other is reported and closed.
    QDialog known;
    QList<QWidget*> handled;
    answerer.handleOtherModals([&](QWidget& window) {
        if (&window != &known)
            return false;
        handled.append(&window);
        known.accept();
        return true;
    });
    QCOMPARE(known.exec(), int(QDialog::Accepted));
    QCOMPARE(handled, QList<QWidget*>{&known});
    QVERIFY(answerer.problems().isEmpty());

    QDialog unknown;
    unknown.setWindowTitle(QStringLiteral("Inconnue"));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &unknown, [&unknown] { unknown.done(leftOpen); });
    watchdog.start(10000);
    QCOMPARE(unknown.exec(), int(QDialog::Rejected));
    QCOMPARE(answerer.problems(),
             QStringList{QStringLiteral("an unknown modal window QDialog \"Inconnue\"")});
}

// While an answerer watches, the guard leaves every box to it, even one the answerer's test takes its time
// with.
void TestModalAnswerer::guardLeavesBoxesToAnAnswerer() {
    UnansweredBoxGuard guard(2);
    ModalAnswerer answerer;
    answerer.answerWith([](QMessageBox&, const ModalAnswerer::Seen&) {
        QTest::qWait(500);
        return QStringLiteral("&Non");
    });
    QCOMPARE(askQuestion(), int(QMessageBox::No));
    QVERIFY(guard.problems().isEmpty());
}

// With no answerer, a box left open fails the test and is closed after the guard's polls, here two of
// 100 ms; the failure is the one expected.
void TestModalAnswerer::guardClosesABoxNobodyAnswersAndFails() {
    UnansweredBoxGuard guard(2);
    StubbornBox box;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &box, [&box] { box.done(leftOpen); });
    watchdog.start(10000);
    QElapsedTimer clock;
    clock.start();
    QEXPECT_FAIL("", "the guard fails the test on the box nobody answered", Continue);
    const int result = box.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(guard.problems(),
             QStringList{QStringLiteral("a box nobody answered: \"Confirmation\", \"Encore ?\"")});
}

QTEST_MAIN(TestModalAnswerer)
#include "tst_modalanswerer.moc"
