#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class QDialog;
class QWidget;

// Watches for modal boxes while a test runs. Each expected box is answered in turn by one of these answers:
// the text of the button to click ("&Oui", "&Non", "OK"), "Escape" or "Enter" pressed in the box, or "Close"
// for the box's window closed. Once the expected answers run out, a chooser set with answerWith() picks the
// answer of each further box at run time; without one, a box nobody expected is recorded and closed, so a
// test fails instead of hanging. A box still open a few polls after its answer is recorded as unexpected,
// reported, and closed.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
        QString escapeButton;
        QString answer;  // how it was answered
        QString clicked; // the button that ended it, empty when none did
    };
    // Picks the answer of a box; the box as it shows and what was read from it.
    using Chooser = std::function<QString(QMessageBox& box, const Seen& seen)>;
    // Handles a modal window that is no box; false when it is unknown, which is reported and closed.
    using OtherModal = std::function<bool(QWidget& window)>;

    explicit ModalAnswerer(std::chrono::milliseconds interval = std::chrono::milliseconds(10));
    ~ModalAnswerer() override;

    // Whether an answerer is watching now.
    static bool anyWatching();

    void expect(const QString& answer);
    void answerWith(Chooser chooser) { chooser_ = std::move(chooser); }
    // Without a handler, modal windows other than boxes are left alone: they are the test's own.
    void handleOtherModals(OtherModal handler) { otherModal_ = std::move(handler); }

    bool allAnswered() const { return expected_.isEmpty(); }
    const QList<Seen>& seen() const { return seen_; }
    const QList<Seen>& unexpected() const { return unexpected_; }
    // Boxes that stayed open after their answer, unknown modal windows.
    const QStringList& problems() const { return problems_; }
    void clear();

signals:
    // Right after a box was answered, while its loop still runs.
    void answered(const ModalAnswerer::Seen& box);
    void problemFound(const QString& problem);

private:
    void poll();
    void answer(QMessageBox& box, Seen seen, const QString& answer);
    void report(const QString& problem);

    QTimer timer_;
    QStringList expected_;
    Chooser chooser_;
    OtherModal otherModal_;
    QList<Seen> seen_;
    QList<Seen> unexpected_;
    QStringList problems_;
    // The box last answered, and how many polls have found it still open since.
    QPointer<QMessageBox> lastAnswered_;
    int pollsSinceAnswer_ = 0;
};

// Guards a whole test against a box nobody answers, as WindowSet does for every test that makes the
// windows: while no ModalAnswerer watches, a box that stays open through `polls` of its polls, 100 ms
// apart, fails the test (QTest::qFail) and is closed, so a fault that opens a box a test did not expect
// ends in seconds instead of at the watchdog. The polls are counted, not timed: a test's own handling of
// a box gets many turns of the event loop before the guard acts, however busy the machine.
class UnansweredBoxGuard : public QObject {
    Q_OBJECT
public:
    explicit UnansweredBoxGuard(int polls = 10);

    const QStringList& problems() const { return problems_; }

private:
    void poll();

    QTimer timer_;
    int pollsBeforeClosing_;
    QPointer<QMessageBox> watched_;
    int polls_ = 0;
    QStringList problems_;
};

// What came of opening a window with runModal.
struct ModalRun {
    int result = -1; // what exec() returned
    bool watchdogFired = false;
};

// exec()'s result for a window that was still open once the test's actions were done.
constexpr int leftOpen = 42;

// Opens `window` modally and runs `during` once from inside its modal loop, as a person acting on the open
// window. A window still open once `during` returns is closed with leftOpen, and a watchdog rejects one that
// is still open after `timeout`, so a failing test never hangs. Boxes the window opens are a
// ModalAnswerer's to answer.
ModalRun runModal(QDialog& window, const std::function<void()>& during,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
