/*
 * Answers or closes modal message boxes from timer polls, which keep running because a modal box
 * spins the event loop. Each ModalAnswerer poll reads the active box into a Seen, takes the answer
 * from the queue, then from the chooser, and otherwise rejects the box. UnansweredBoxGuard polls
 * the same way but stands down while the shared count says an answerer exists. runModal uses
 * timers too, to act inside the dialog's loop and to end it.
 */
#include "testing/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// Polls a box may stay open after its answer before it counts as stuck: a click or key closes a box at once,
// but the loop it ran in may need a turn to unwind.
constexpr int stuckAfterPolls = 3;

// Answerers are made and polled on the GUI thread only.
int watchingAnswerers = 0;

} // namespace

// Counts as watching from here until destruction, even with no answer queued, so the guard leaves
// boxes alone all that time.
ModalAnswerer::ModalAnswerer(std::chrono::milliseconds interval) {
    ++watchingAnswerers;
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() {
    --watchingAnswerers;
}

bool ModalAnswerer::anyWatching() {
    return watchingAnswerers > 0;
}

UnansweredBoxGuard::UnansweredBoxGuard(int polls) : pollsBeforeClosing_(polls) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &UnansweredBoxGuard::poll);
    timer_.start();
}

void UnansweredBoxGuard::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || ModalAnswerer::anyWatching()) {
        watched_ = nullptr;
        return;
    }
    // The first sighting only notes the box. With polls at 10, the next ten sightings raise the
    // count to 10 and the eleventh poll in a row acts, about a second after the first.
    if (box != watched_) {
        watched_ = box;
        polls_ = 0;
        return;
    }
    if (++polls_ < pollsBeforeClosing_)
        return;
    const QString problem =
        QStringLiteral("a box nobody answered: \"%1\", \"%2\"").arg(box->windowTitle(), box->text());
    problems_.append(problem);
    watched_ = nullptr;
    // A benchmark's window set runs outside any test.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(problem));
    // qFail only records the failure and returns, so the box must still be closed for the test's
    // code to go on.
    box->reject();
}

void ModalAnswerer::expect(const QString& answer) {
    expected_.append(answer);
}

// The chooser, the handler for other modals and the box last answered stay as they are.
void ModalAnswerer::clear() {
    expected_.clear();
    seen_.clear();
    unexpected_.clear();
    problems_.clear();
}

void ModalAnswerer::report(const QString& problem) {
    problems_.append(problem);
    emit problemFound(problem);
}

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // Forgetting the box here lets the same object, shown again later, count as a new box.
    if (!modal || !modal->isVisible()) {
        lastAnswered_ = nullptr;
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        lastAnswered_ = nullptr;
        if (!otherModal_ || otherModal_(*modal))
            return;
        report(QStringLiteral("an unknown modal window %1 \"%2\"")
                   .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }

    Seen seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons.append(button->text());
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text();
    if (box->escapeButton())
        seen.escapeButton = box->escapeButton()->text();

    // Checked before the queue, so a box slow to close does not use up the next box's answer. With
    // a limit of 3, three further polls are tolerated and the fourth rejects it.
    if (box == lastAnswered_) {
        if (++pollsSinceAnswer_ > stuckAfterPolls) {
            lastAnswered_ = nullptr;
            unexpected_.append(seen);
            report(QStringLiteral("the box \"%1\" stays open after its answer").arg(seen.text));
            box->reject();
        }
        return;
    }
    // The answer leaves the queue before it is tried, so allAnswered() can be true even if no
    // button matched it.
    if (!expected_.isEmpty()) {
        answer(*box, seen, expected_.takeFirst());
        return;
    }
    if (chooser_) {
        answer(*box, seen, chooser_(*box, seen));
        return;
    }
    // Listed in unexpected() only: no problem is recorded and no signal is sent.
    unexpected_.append(seen);
    box->reject();
}

void ModalAnswerer::answer(QMessageBox& box, Seen seen, const QString& answer) {
    seen.answer = answer;
    QAbstractButton* button = nullptr;
    if (answer != QLatin1String("Escape") && answer != QLatin1String("Enter") &&
        answer != QLatin1String("Close")) {
        const QList<QAbstractButton*> buttons = box.buttons();
        // Texts must match exactly, with any ampersand. Without a match the box is recorded as
        // unexpected and rejected, and answered() is not emitted.
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&answer](QAbstractButton* b) { return b->text() == answer; });
        if (found == buttons.end()) {
            unexpected_.append(seen);
            box.reject();
            return;
        }
        button = *found;
    }
    // Recorded before the answer, which may run code that opens the next box.
    const qsizetype index = seen_.size();
    seen_.append(seen);
    lastAnswered_ = &box;
    pollsSinceAnswer_ = 0;
    // The answer may destroy the box, so it is touched afterwards only through this pointer.
    const QPointer<QMessageBox> alive(&box);
    if (button)
        button->click();
    else if (answer == QLatin1String("Escape"))
        QTest::keyClick(&box, Qt::Key_Escape);
    else if (answer == QLatin1String("Enter"))
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
    else
        box.close();
    if (alive && alive->clickedButton())
        seen_[index].clicked = alive->clickedButton()->text();
    // A copy, so a slot that calls clear() does not invalidate what it was given.
    const Seen done = seen_.at(index);
    emit answered(done);
}

ModalRun runModal(QDialog& window, const std::function<void()>& during, std::chrono::milliseconds timeout) {
    ModalRun run;
    QTimer start;
    start.setSingleShot(true);
    // The zero timer fires only once exec() runs its loop. A window that `during` already closed
    // keeps its own result, since leftOpen is set only while it is visible.
    QObject::connect(&start, &QTimer::timeout, &window, [&] {
        during();
        if (window.isVisible())
            window.done(leftOpen);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // This can also fire while `during` runs an event loop of its own, but not while it blocks
    // without one.
    QObject::connect(&watchdog, &QTimer::timeout, &window, [&] {
        run.watchdogFired = true;
        window.reject();
    });
    start.start(0);
    watchdog.start(timeout);
    run.result = window.exec();
    return run;
}
