#pragma once

// The start-up benchmark's builds end once their window has been painted for the first time. They print
// the moment that paint was complete on the monotonic clock the benchmark driver reads too, then quit.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(QObject& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The filter sees the window's paint before the window; the timer fires after the children have
            // been painted and the whole has gone to the screen.
            QTimer::singleShot(0, this, &QuitAfterFirstPaint::finish);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf(
            "first-paint-ns %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool painted_ = false;
};
