#pragma once

#include "controls/Palette.h"

#include <QColor>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace solvaren {

class RefusedDrag;

// An integer field changed only with its up and down buttons: one step per click, clamped to the range,
// repeating while a button is held (first after 400 ms, then every 100 ms). It never takes the focus and
// cannot be typed in; a left press on its text starts a refused drag, a right-click opens the edit menu.
class SpinEditInteger : public QWidget {
    Q_OBJECT
public:
    explicit SpinEditInteger(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    void setValue(int value);
    int value() const { return value_; }

    // The value in decimal, as the field reports it; setting a decimal text sets the value.
    QString text() const;
    void setText(const QString& text);

    void setFaceColor(const QColor& color);

    // The name a screen reader gives the field, and says with its buttons "Augmenter" and "Diminuer".
    void setFieldName(const QString& name);

    QAbstractButton* upButton() const { return up_; }
    QAbstractButton* downButton() const { return down_; }

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);

    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    QColor face_ = palette::paleYellow;
    QLineEdit* edit_ = nullptr;
    QAbstractButton* up_ = nullptr;
    QAbstractButton* down_ = nullptr;
    RefusedDrag* refusedDrag_ = nullptr;
};

} // namespace solvaren
