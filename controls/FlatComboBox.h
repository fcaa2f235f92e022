#pragma once

#include "controls/Palette.h"

#include <QColor>
#include <QComboBox>

namespace solvaren {

// A flat pick-only list: its face colour inside a 1-pixel border in the border colour, the arrow on a
// white ground. Setting its selection from code raises no change: only the user's choice of another item
// emits userChanged(). Its list drops down below the field, on the face colour. The wheel steps it only
// while it has the focus, and a right-click is left to the window beneath it.
class FlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FlatComboBox(QWidget* parent = nullptr);

    // The selected item's text, empty when none is selected.
    QString text() const { return currentText(); }

    void setFaceColor(const QColor& color);
    void setItemHeight(int pixels);
    int itemHeight() const { return itemHeight_; }

    void showPopup() override;

signals:
    void userChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool listMade() const;

    QColor face_ = palette::paleYellow;
    int itemHeight_ = 13;
    // The selection when the user began to choose: picking the same item again changes nothing.
    int lastIndex_ = -1;
};

} // namespace solvaren
