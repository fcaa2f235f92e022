#pragma once

#include <QObject>

class QWidget;

namespace solvaren {

// Makes a left press on a widget start a drag that no control accepts: the widget gets neither the focus
// nor a caret nor a selection, and the pointer shows the no-drop sign until the button is released.
// Right-clicks are left alone, so text fields keep their edit menu. The target keeps the keyboard focus
// only if it could be reached with Tab: clicking no longer focuses it.
class RefusedDrag : public QObject {
    Q_OBJECT
public:
    explicit RefusedDrag(QWidget* target);
    ~RefusedDrag() override;

    bool isDragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();
    void end();

    bool dragging_ = false;
};

} // namespace solvaren
