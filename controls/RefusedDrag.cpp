#include "controls/RefusedDrag.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace solvaren {

RefusedDrag::RefusedDrag(QWidget* target) : QObject(target) {
    // The press is swallowed, but the application hands out the focus before the widget sees it.
    target->setFocusPolicy((target->focusPolicy() & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
    target->installEventFilter(this);
}

RefusedDrag::~RefusedDrag() {
    end();
}

void RefusedDrag::begin() {
    if (dragging_)
        return;
    dragging_ = true;
    QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
}

void RefusedDrag::end() {
    if (!dragging_)
        return;
    dragging_ = false;
    QGuiApplication::restoreOverrideCursor();
}

bool RefusedDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        begin();
        return true;
    case QEvent::MouseMove:
        // A text field would otherwise select while the button is held.
        if (dragging_)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            end();
            return true;
        }
        break;
    case QEvent::Hide:
    case QEvent::EnabledChange:
        end();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace solvaren
