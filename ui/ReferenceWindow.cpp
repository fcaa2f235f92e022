#include "ui/ReferenceWindow.h"

#include "controls/Accessibility.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>

namespace solvaren {

namespace {

// Qt posts every new widget a request to be polished in the event loop's next round. A window built at
// start-up and shown only later need not be polished then: showing it, drawing it into a picture or asking
// its sizes polishes it on the spot. The filter drops those requests for the window and every widget later
// made inside it, so its polishing (styles, and text sizing done at polish) waits for its first use.
class PolishWhenUsed final : public QObject {
public:
    explicit PolishWhenUsed(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        return event->type() == QEvent::PolishRequest;
    }
};

} // namespace

ReferenceWindow::ReferenceWindow(const QString& title, const QString& spokenName, QSize size,
                                 const QColor& background, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    accessibility::install(*this);
    new PolishWhenUsed(*this);
    setWindowTitle(title);
    setAccessibleName(spokenName);
    // The window itself takes the focus when it opens (the links of the About window follow it on Tab), so
    // that a screen reader follows it there at every opening, however it was opened, and back to the main
    // window when it closes.
    setFocusPolicy(Qt::StrongFocus);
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
        setFocus(Qt::ActiveWindowFocusReason);
    }
    // Orca presents the window, its name and its labels, as it takes the focus. A notification shown from
    // inside it would make Orca present the whole window once more around it, so the window says nothing
    // of itself.
    QDialog::setVisible(visible);
}

// Texts, pictures and the band leave right-clicks to the window, so this one handler serves them all.
void ReferenceWindow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        accessibility::noteClosingRightClick();
    PopupMenu1Popup();
}

void ReferenceWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

} // namespace solvaren
