/*
 * Lays out and paints a one-line caption cut into pieces of different faces. Layout splits the
 * caption, picks each face by the piece's first character, adds up the widths, and places the
 * pieces vertically once the tallest is known. It works only from its arguments, and sizeHint and
 * paintEvent both go through it. Measuring and painting also share tabbedParts, so text lands
 * where its width was counted. The entries of styles_ are addressed through styleIndex, whose
 * order the constructor and fonts() must follow.
 */
#include "controls/FormulaLabel.h"

#include "controls/Palette.h"
#include "controls/ScreenFont.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace solvaren {

namespace {

// Small and small-low pieces share one face.
std::size_t styleIndex(FormulaLabel::Face face) {
    switch (face) {
    case FormulaLabel::Face::Text:
        return 0;
    case FormulaLabel::Face::Small:
    case FormulaLabel::Face::SmallLow:
        return 1;
    case FormulaLabel::Face::Strong:
        return 2;
    case FormulaLabel::Face::Symbol:
        return 3;
    }
    return 0;
}

FormulaLabel::Face faceOf(QChar marker) {
    switch (marker.unicode()) {
    case u'>':
        return FormulaLabel::Face::Small;
    case u'<':
        return FormulaLabel::Face::SmallLow;
    case u'!':
        return FormulaLabel::Face::Strong;
    case u'~':
        return FormulaLabel::Face::Symbol;
    default:
        return FormulaLabel::Face::Text;
    }
}

QFont arialFont(int pixelSize) {
    return arial(pixelSize, true);
}

struct TabbedPart {
    int x;
    QString text;
};

// The piece cut at its tabs, each part with its offset; a tab moves on to the next multiple of eight
// average character widths. The last entry is the text's end, with no text.
std::vector<TabbedPart> tabbedParts(const QFontMetrics& metrics, const QString& text) {
    // At least one pixel, so the division at a tab cannot be by zero when a font reports no
    // average width.
    const int stop = std::max(1, 8 * metrics.averageCharWidth());
    std::vector<TabbedPart> parts;
    int x = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
        const QString part = text.mid(from, tab < 0 ? -1 : tab - from);
        parts.push_back({x, part});
        x += metrics.horizontalAdvance(part);
        if (tab < 0)
            break;
        // A tab moves on even from an exact stop: with stops every 48 pixels, both x = 48 and x =
        // 50 go to 96.
        x = (x / stop + 1) * stop;
        from = tab + 1;
    }
    parts.push_back({x, QString()});
    return parts;
}

} // namespace

FormulaLabel::FormulaLabel(QWidget* parent) : QWidget(parent) {
    QFont symbol = screenFont(QStringLiteral("Symbol"), 19);
    symbol.setBold(true);
    styles_ = {Style{arialFont(16), Qt::white}, Style{arialFont(13), palette::lightYellow},
               Style{arialFont(19), Qt::black}, Style{symbol, Qt::blue}};
}

void FormulaLabel::setCaption(const QString& caption) {
    caption_ = caption;
    // The size hint follows the caption, so a parent layout has to ask for it again; a repaint
    // alone would keep the old size.
    updateGeometry();
    update();
}

// Small and SmallLow share one entry, so setting either changes both.
void FormulaLabel::setStyle(Face face, const QFont& font, const QColor& color) {
    styles_[styleIndex(face)] = Style{font, color};
    updateGeometry();
    update();
}

const FormulaLabel::Style& FormulaLabel::style(Face face) const {
    return styles_[styleIndex(face)];
}

FormulaLabel::Fonts FormulaLabel::fonts() const {
    return {styles_[0].font, styles_[1].font, styles_[2].font, styles_[3].font};
}

QSize FormulaLabel::sizeHint() const {
    const Run run = Layout(caption_, fonts(), 0);
    return {run.box.width(), run.box.height()};
}

std::pair<int, int> FormulaLabel::verticalSpan(int labelHeight, int runHeight) {
    // C++ division truncates toward zero, as the layout requires.
    const int top = (labelHeight - runHeight) / 2;
    const int bottom = (top + labelHeight + runHeight) / 2;
    return {top, bottom};
}

int FormulaLabel::textWidth(const QFont& font, const QString& text) {
    // The closing entry is there even for empty text, so back() is valid and gives 0.
    return tabbedParts(QFontMetrics(font), text).back().x;
}

FormulaLabel::Run FormulaLabel::Layout(const QString& caption, const Fonts& fonts, int labelHeight) {
    Run run;
    int width = 0;
    int height = 0;
    // Skipping empty parts keeps front() valid below; a caption of "" or "$$" gives no pieces.
    // "x$>2" gives "x" in the text face and "2" in the small one.
    for (const QString& part : caption.split(QLatin1Char('$'), Qt::SkipEmptyParts)) {
        Piece piece;
        piece.face = faceOf(part.front());
        // A text piece has no marker to drop, so its first character stays.
        piece.text = piece.face == Face::Text ? part : part.mid(1);
        const QFont& font = fonts[styleIndex(piece.face)];
        const int pieceWidth = textWidth(font, piece.text);
        const int lineHeight = QFontMetrics(font).height();
        piece.rect = QRect(width, 0, pieceWidth, lineHeight);
        width += pieceWidth;
        // Multiplied before dividing, so a line height of 19 gives 25, not 19.
        height = std::max(height, lineHeight * 4 / 3);
        run.pieces.push_back(piece);
    }

    const auto [top, bottom] = verticalSpan(labelHeight, height);
    run.box = QRect(0, top, width, bottom - top);
    for (Piece& piece : run.pieces) {
        // Pieces hang from the run's top; only the low small face sits on its bottom.
        const int pieceTop = piece.face == Face::SmallLow ? bottom - piece.rect.height() : top;
        piece.rect.moveTop(pieceTop);
        // The clip runs to the end of the run, not of the cell, so a letter leaning out to the
        // right is not cut at its own width.
        piece.clip = QRect(piece.rect.left(), top, width - piece.rect.left(), bottom - top);
    }
    return run;
}

void FormulaLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Run run = Layout(caption_, fonts(), height());
    for (const Piece& piece : run.pieces) {
        const Style& style = styles_[styleIndex(piece.face)];
        const QFontMetrics metrics(style.font);
        // This replaces the previous piece's clip rather than narrowing it.
        painter.setClipRect(piece.clip.intersected(rect()));
        painter.setFont(style.font);
        painter.setPen(style.color);

        // Part by part, so the tabs stop where the width was measured.
        const int baseline = piece.rect.top() + metrics.ascent();
        for (const TabbedPart& part : tabbedParts(metrics, piece.text))
            if (!part.text.isEmpty())
                painter.drawText(QPoint(piece.rect.left() + part.x, baseline), part.text);
    }
}

} // namespace solvaren
