#pragma once

// The floor the start-up and the calculation are measured against: a frameless window of the main
// window's size holding as many plain Qt widgets as it does, and two widgets painting three gradient bars
// each, with none of the program's own controls, artwork, translations or formatting.

#include <QWidget>

#include <array>

class QLineEdit;

class GradientBars : public QWidget {
public:
    explicit GradientBars(QWidget* parent = nullptr);
    void setValues(const std::array<double, 3>& values);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<double, 3> values_{1.0, 1.0, 1.0};
};

class FloorWindow : public QWidget {
public:
    FloorWindow();

    // The floor of one calculation: reads the entry fields, writes six numbers into the result fields and
    // repaints both bar widgets at once.
    void calculate();

    const std::array<GradientBars*, 2>& bars() const { return bars_; }

    static constexpr int plainWidgets = 72;

private:
    std::array<QLineEdit*, 6> entries_{};
    std::array<QLineEdit*, 6> results_{};
    std::array<GradientBars*, 2> bars_{};
};
