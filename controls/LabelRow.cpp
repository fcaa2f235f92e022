#include "controls/LabelRow.h"

#include "controls/ScreenFont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace solvaren {

namespace {

// Sizes a label to its text, its right edge where its box ends, when the label is polished: at the latest
// when it is first shown, drawn or asked its size. Measuring loads the face's font engine, which a window
// built at start-up and shown only later need not pay for at start.
class KeepRightWhenPolished final : public QObject {
public:
    KeepRightWhenPolished(QLabel& label, const QRect& box) : QObject(&label), box_(box) {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* label = static_cast<QLabel*>(watched);
            const QFontMetrics metrics(label->font());
            const int width = metrics.horizontalAdvance(label->text());
            label->setGeometry(box_.right() + 1 - width, box_.top(), width, metrics.height());
            label->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QRect box_;
};

// A caption that keeps its letters together on a screen of fractional density. The windows are laid out
// on the hinted widths of the letters, whole layout pixels; a fractional density cannot draw those whole
// pixels alike, so each hinted letter goes to the device pixel nearest its place and a word falls apart
// ("SHIZG AL"). There each word is drawn with unhinted letters, spaced evenly so that it begins and ends
// where its hinted letters do: the pieces of a line and the boxes keep their places and sizes, and no word
// grows into the next piece or past its box. Whole densities draw as a plain label does.
class Caption final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        const qreal ratio = devicePixelRatioF();
        const QString caption = text();
        if (ratio == std::floor(ratio) || wordWrap() || caption.contains(QLatin1Char('\n'))) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QFont hinted = font();
        painter.setFont(hinted);
        const QRect placed = painter.boundingRect(contentsRect(), static_cast<int>(alignment()), caption);
        const QFontMetrics hintedMetrics(hinted);
        const qreal baseline = placed.top() + hintedMetrics.ascent();
        QFont unhinted = hinted;
        unhinted.setHintingPreference(QFont::PreferVerticalHinting);
        const QFontMetricsF unhintedMetrics(unhinted);
        qsizetype from = 0;
        while (from < caption.size()) {
            if (caption.at(from).isSpace()) {
                ++from;
                continue;
            }
            qsizetype to = from;
            while (to < caption.size() && !caption.at(to).isSpace())
                ++to;
            const QString word = caption.mid(from, to - from);
            const qreal left = placed.left() + hintedMetrics.horizontalAdvance(caption.left(from));
            const qreal spare =
                hintedMetrics.horizontalAdvance(word) - unhintedMetrics.horizontalAdvance(word);
            QFont spaced = unhinted;
            spaced.setLetterSpacing(QFont::AbsoluteSpacing, word.size() > 1 ? spare / (word.size() - 1) : 0);
            painter.setFont(spaced);
            painter.drawText(QPointF(left, baseline), word);
            from = to;
        }
    }
};

} // namespace

QLabel* makeLabel(const LabelRow& row, QWidget* parent) {
    auto* label = new Caption(parent);
    label->setObjectName(QLatin1String(row.name));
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
    case LabelFit::TextKeepRight:
        label->setGeometry(row.box);
        new KeepRightWhenPolished(*label, row.box);
        break;
    }
    return label;
}

} // namespace solvaren
