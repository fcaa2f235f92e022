#include "controls/SpinEditInteger.h"

#include "controls/Accessibility.h"
#include "controls/Palette.h"
#include "controls/RefusedDrag.h"
#include "controls/ScreenFont.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace solvaren {

namespace {

constexpr int buttonWidth = 15;

// A flat half-height button with a small arrow, stepping at once on a press and then again while held.
class ArrowButton : public QAbstractButton {
public:
    ArrowButton(bool up, QWidget* parent) : QAbstractButton(parent), up_(up) {
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setAutoRepeatDelay(400);
        setAutoRepeatInterval(100);
    }

    void setFace(const QColor& face) {
        face_ = face;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && !accessibility::takeMouseClick(this)) {
            event->accept();
            return;
        }
        QAbstractButton::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        // The field draws the button's face and its lines beneath it, so that they are whole at any
        // density; a held button darkens its face within those lines.
        QPainter painter(this);
        if (isDown())
            painter.fillRect(rect().adjusted(1, up_ ? 0 : 1, 0, 0), face_.darker(115));
        // A pixel-exact arrow, 5 pixels at its base and 3 rows high, centred on the button.
        // Black on the pale face, whatever the desktop's button text colour.
        const QColor arrow = isEnabled() ? QColor(Qt::black) : palette::borderColor;
        const int cx = width() / 2;
        const int top = (height() - 3) / 2;
        for (int row = 0; row < 3; ++row) {
            const int half = up_ ? row : 2 - row;
            painter.fillRect(cx - half, top + row, 2 * half + 1, 1, arrow);
        }
    }

private:
    bool up_;
    QColor face_;
};

} // namespace

SpinEditInteger::SpinEditInteger(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFont(resolvedFont(QStringLiteral("MS Sans Serif"), 11));

    // A read-only line edit that never takes the focus: typing cannot reach it, and a right-click still
    // opens the standard edit menu.
    edit_ = new QLineEdit(this);
    edit_->setReadOnly(true);
    edit_->setFrame(false);
    edit_->setFocusPolicy(Qt::NoFocus);
    edit_->setCursor(Qt::ArrowCursor);
    edit_->setAutoFillBackground(false);
    // Drawn on the field's face: no frame, a transparent base.
    QPalette colors = edit_->palette();
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(colors);
    refusedDrag_ = new RefusedDrag(edit_);

    auto* up = new ArrowButton(true, this);
    auto* down = new ArrowButton(false, this);
    up->setFace(face_);
    down->setFace(face_);
    up_ = up;
    down_ = down;
    up_->setAccessibleName(QStringLiteral("Augmenter"));
    down_->setAccessibleName(QStringLiteral("Diminuer"));
    connect(up_, &QAbstractButton::pressed, this, [this] { step(1); });
    connect(down_, &QAbstractButton::pressed, this, [this] { step(-1); });

    edit_->setText(text());
    resize(sizeHint());
}

void SpinEditInteger::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void SpinEditInteger::setValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    edit_->setText(QString::number(value));
    if (value == value_)
        return;
    value_ = value;
    QAccessibleValueChangeEvent changed(this, value_);
    QAccessible::updateAccessibility(&changed);
    emit valueChanged(value_);
}

QString SpinEditInteger::text() const {
    return QString::number(value_);
}

void SpinEditInteger::setText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        setValue(value);
}

void SpinEditInteger::setFaceColor(const QColor& color) {
    face_ = color;
    static_cast<ArrowButton*>(up_)->setFace(color);
    static_cast<ArrowButton*>(down_)->setFace(color);
    update();
}

void SpinEditInteger::setFieldName(const QString& name) {
    setAccessibleName(name);
    up_->setAccessibleDescription(name);
    down_->setAccessibleDescription(name);
}

QSize SpinEditInteger::sizeHint() const {
    return {105, 20};
}

void SpinEditInteger::step(int delta) {
    setValue(value_ + delta);
    // The field never has the focus, so a screen reader would not say its new value by itself.
    const QString unit = accessibleDescription();
    accessibility::announce(*this, accessibleName() + QLatin1Char(' ') + text() +
                                       (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit));
}

void SpinEditInteger::paintEvent(QPaintEvent*) {
    // The whole field in the border colour, then the face of the text and of each button within the border
    // and the lines between them, all filled smoothed and beneath the text and the buttons: on a screen of
    // fractional density a pixel an edge half covers is a blend of its two sides, where a button's own
    // drawing would stop at the edge of the device pixels it owns.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(palette::borderColor));
    painter.drawRect(QRectF(rect()));
    painter.setBrush(face_);
    const QRect up = up_->geometry();
    const QRect down = down_->geometry();
    painter.drawRect(QRectF(1, 1, up.left() - 1, height() - 2));
    painter.drawRect(QRectF(up.left() + 1, up.top(), up.width() - 1, up.height()));
    painter.drawRect(QRectF(down.left() + 1, down.top() + 1, down.width() - 1, down.height() - 1));
}

void SpinEditInteger::resizeEvent(QResizeEvent*) {
    // Inside the 1-pixel border: the text on the left, the buttons stacked on the right.
    const int inner = height() - 2;
    const int upHeight = (inner + 1) / 2;
    const int buttonsLeft = width() - 1 - buttonWidth;
    edit_->setGeometry(1, 1, buttonsLeft - 1, inner);
    up_->setGeometry(buttonsLeft, 1, buttonWidth, upHeight);
    down_->setGeometry(buttonsLeft, 1 + upHeight, buttonWidth, inner - upHeight);
}

} // namespace solvaren
