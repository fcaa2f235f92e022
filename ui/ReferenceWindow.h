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
    // Orca presents a window as it takes the focus, its labels included. A notification shown from inside
    // the window makes Orca present the whole window once more around it, so only a window that must be
    // named even when Orca takes it in silence says its name as it opens.
    enum class SaysItsName : bool { No, Yes };

    void PopupMenu1Popup();

    void setVisible(bool visible) override;

protected:
    // The title is the X11 window's; a screen reader calls the window by its accessible name.
    ReferenceWindow(const QString& title, const QString& spokenName, QSize size, const QColor& background,
                    SaysItsName saysItsName, QWidget* parent);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SaysItsName saysItsName_;
};

} // namespace solvaren
