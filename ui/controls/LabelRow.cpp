/*
 * Turns one row of a label table into a QLabel owned by the parent, its geometry taken from the
 * row's box or fitted to the text.
 */
#include "ui/controls/LabelRow.h"

#include "ui/controls/ScreenFont.h"

#include <QFontMetrics>
#include <QLabel>

namespace solvaren {

QLabel* makeLabel(const LabelRow& row, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(row.name));
    // Plain text, so that a caption with markup characters shows them as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(row.caption.toString());
    const QFont font = arial(row.face.pixels, row.face.bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, row.face.color);
    label->setPalette(palette);
    label->setAlignment(row.alignment);
    switch (row.fit) {
    case LabelFit::Box:
        label->setGeometry(row.box);
        break;
    case LabelFit::Text:
        label->setGeometry(row.box);
        label->adjustSize();
        break;
    case LabelFit::TextKeepRight: {
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(label->text());
        // The right edge stays put: a box at 548, 149 wide, ends at 697, so a text 140 wide starts
        // at 557.
        label->setGeometry(row.box.right() + 1 - width, row.box.top(), width, metrics.height());
        break;
    }
    }
    return label;
}

} // namespace solvaren
