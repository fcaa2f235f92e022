#pragma once

#include <QObject>

class QWidget;

// Makes a left press on a widget start a drag that no control accepts: the widget gets neither the focus
// nor a caret nor a selection, and the pointer shows the no-drop sign until the button is released.
class RefusedDrag : public QObject {
    Q_OBJECT
public:
    explicit RefusedDrag(QWidget* target);

    bool isDragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragging_ = false;
};
