#pragma once

#include <QDialog>

namespace solvaren {

// What the formula sheet and the About window share: no frame, a fixed size, one background colour,
// centred on the screen at every opening, shown modally and closed by a right-click anywhere in it. Its
// context menu has no items, so opening it only closes the window; it has no keys of its own, not even
// Escape.
class ReferenceWindow : public QDialog {
    Q_OBJECT
public:
    void PopupMenu1Popup();

    void setVisible(bool visible) override;

protected:
    // The title is the X11 window's; a screen reader calls the window by its accessible name.
    ReferenceWindow(const QString& title, const QString& spokenName, QSize size, const QColor& background,
                    QWidget* parent);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace solvaren
