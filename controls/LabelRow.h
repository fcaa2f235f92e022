#pragma once

#include <QColor>
#include <QRect>
#include <QStringView>

class QLabel;
class QWidget;

namespace solvaren {

// The look of a fixed caption: Arial at a pixel size, regular or bold, in one colour.
struct LabelFace {
    int pixels;
    bool bold;
    QColor color;
};

// How a label takes its place: the box as given; sized to its text from the box's top left; or sized to
// its text with its right edge kept where the box ends.
enum class LabelFit { Box, Text, TextKeepRight };

// One fixed caption of a window: a plain-text label, transparent over what lies beneath.
struct LabelRow {
    const char* name;
    QRect box;
    QStringView caption;
    LabelFace face;
    Qt::Alignment alignment;
    LabelFit fit = LabelFit::Box;
};

QLabel* makeLabel(const LabelRow& row, QWidget* parent);

} // namespace solvaren
