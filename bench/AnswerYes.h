#pragma once

// Answers the print command's confirmation with Oui the moment the box shows, and notes that moment: the
// print time is counted from the answer.

#include "bench/Measure.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <optional>

class AnswerYes : public QObject {
public:
    // Watches for the next box until disarm().
    void arm() {
        armed_ = true;
        answeredAt_.reset();
        QTimer::singleShot(0, this, &AnswerYes::poll);
    }
    void disarm() { armed_ = false; }
    const std::optional<bench::Clock::time_point>& answeredAt() const { return answeredAt_; }

private:
    void poll() {
        if (!armed_)
            return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(0, this, &AnswerYes::poll);
            return;
        }
        armed_ = false;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QLatin1String("&Oui")) {
                answeredAt_ = bench::Clock::now();
                button->click();
                return;
            }
        }
        box->reject();
    }

    bool armed_ = false;
    std::optional<bench::Clock::time_point> answeredAt_;
};
