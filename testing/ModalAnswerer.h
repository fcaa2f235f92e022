#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class QDialog;

// Watches for modal boxes while a test runs. Each expected box is answered by clicking the button with the
// given text ("&Oui", "&Non", "OK") or, for "Escape", by pressing Escape. A box nobody expected is recorded
// and closed, so a test fails instead of hanging.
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
    };

    ModalAnswerer();

    void expect(const QString& answer);
    bool allAnswered() const { return expected_.isEmpty(); }
    const QList<Seen>& seen() const { return seen_; }
    const QList<Seen>& unexpected() const { return unexpected_; }
    void clear();

private:
    void poll();

    QTimer timer_;
    QStringList expected_;
    QList<Seen> seen_;
    QList<Seen> unexpected_;
};

// What came of opening a window with RunModal.
struct ModalRun {
    int result = -1; // what exec() returned
    bool watchdogFired = false;
};

// exec()'s result for a window that was still open once the test's actions were done.
constexpr int LeftOpen = 42;

// Opens `window` modally and runs `during` once from inside its modal loop, as a person acting on the open
// window. A window still open once `during` returns is closed with LeftOpen, and a watchdog rejects one that
// is still open after `timeout`, so a failing test never hangs. Boxes the window opens are a
// ModalAnswerer's to answer.
ModalRun RunModal(QDialog& window, const std::function<void()>& during,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
