#include "testing/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

void ModalAnswerer::expect(const QString& answer) {
    expected_.append(answer);
}

void ModalAnswerer::clear() {
    expected_.clear();
    seen_.clear();
    unexpected_.clear();
}

void ModalAnswerer::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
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

    if (expected_.isEmpty()) {
        unexpected_.append(seen);
        box->reject();
        return;
    }
    seen_.append(seen);
    const QString answer = expected_.takeFirst();
    if (answer == QLatin1String("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == answer) {
            button->click();
            return;
        }
    }
    unexpected_.append(seen);
    box->reject();
}

ModalRun RunModal(QDialog& window, const std::function<void()>& during, std::chrono::milliseconds timeout) {
    ModalRun run;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, &window, [&] {
        during();
        if (window.isVisible())
            window.done(LeftOpen);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &window, [&] {
        run.watchdogFired = true;
        window.reject();
    });
    start.start(0);
    watchdog.start(timeout);
    run.result = window.exec();
    return run;
}
