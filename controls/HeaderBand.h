#pragma once

#include "controls/Palette.h"

#include <QColor>
#include <QWidget>

namespace solvaren {

// The amber band at the top of each window. Flat fills evenly with the start colour; VerticalIn is a
// gradient mirrored about the vertical centre line (start at the edges, end in the middle). It takes no
// mouse input of its own: clicks and right-clicks go on to the window.
class HeaderBand : public QWidget {
    Q_OBJECT
public:
    enum class Effect { Flat, VerticalIn };

    explicit HeaderBand(QWidget* parent = nullptr);

    void setColors(const QColor& start, const QColor& end);
    void setEffect(Effect effect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_ = palette::amber;
    QColor end_ = palette::maroon;
    Effect effect_ = Effect::Flat;
};

} // namespace solvaren
