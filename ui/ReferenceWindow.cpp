#include "ui/ReferenceWindow.h"

#include "ui/controls/Accessibility.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>

namespace solvaren {

ReferenceWindow::ReferenceWindow(const QString& title, QSize size, const QColor& background, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    accessibility::install(*this);
    setWindowTitle(title);
    setFixedSize(size);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, background);
    setPalette(colors);
    setAutoFillBackground(true);
}

void ReferenceWindow::PopupMenu1Popup() {
    // Ends the modal run with the cancel result by hiding the window. Qt's close(), reject() and done()
    // all close the native window, which destroys it: every opening would then make the desktop place and
    // animate a new one.
    setResult(QDialog::Rejected);
    hide();
}

void ReferenceWindow::setVisible(bool visible) {
    // Centred on the whole screen at every opening, wherever it was before.
    if (visible) {
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->geometry();
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }
    QDialog::setVisible(visible);
}

// Texts, pictures and the band leave right-clicks to the window, so this one handler serves them all.
void ReferenceWindow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    PopupMenu1Popup();
}

void ReferenceWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

} // namespace solvaren
