#include "controls/LabelRow.h"

#include "controls/ScreenFont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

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

} // namespace

QLabel* makeLabel(const LabelRow& row, QWidget* parent) {
    auto* label = new QLabel(parent);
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
