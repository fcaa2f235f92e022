/*
 * Draws one of two looks, chosen by whether the pointer is over the widget, and opens the address
 * on a click or a key. Enter, leave and hide events go through setHovered, which repaints only on
 * a change. A left press sets pressed_, which the release needs to reach open(); the keyboard
 * calls open() directly.
 */
#include "controls/LinkLabel.h"

#include "controls/Accessibility.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace solvaren {

LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::setNormalLook(const Look& look) {
    normal_ = look;
    update();
}

void LinkLabel::setHoverLook(const Look& look) {
    hover_ = look;
    update();
}

void LinkLabel::setUrl(const QString& url) {
    url_ = url;
}

void LinkLabel::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    update();
}

void LinkLabel::paintEvent(QPaintEvent*) {
    const Look& look = currentLook();
    QPainter painter(this);
    painter.setFont(look.font);
    painter.setPen(look.color);
    painter.drawText(rect(), int(look.alignment) | Qt::TextSingleLine, look.caption);
}

void LinkLabel::enterEvent(QEnterEvent*) {
    setHovered(true);
}

void LinkLabel::leaveEvent(QEvent*) {
    setHovered(false);
}

void LinkLabel::hideEvent(QHideEvent*) {
    // A window closed under the pointer shows the normal look when it opens again.
    setHovered(false);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored mouse event goes on to the parent widget.
        event->ignore();
        return;
    }
    pressed_ = true;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    // Cleared wherever the release falls, so letting go outside the box cancels the click.
    pressed_ = false;
    if (rect().contains(event->position().toPoint()) && accessibility::takeMouseClick(this))
        open();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // A link reached with Tab opens as a focused link does in a browser.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The keypad's Enter carries KeypadModifier, so it has to be let through; combinations
        // such as Ctrl+Enter go to the base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            open();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void LinkLabel::open() {
    // Emitted before url_ is read, so a directly connected slot can still change the address.
    emit clicked();
    // Whether anything could open it is of no concern here.
    QDesktopServices::openUrl(QUrl(url_.trimmed()));
}

} // namespace solvaren
