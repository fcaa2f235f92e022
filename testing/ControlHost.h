/*
 * Gives tests of controls a parent window to observe, and helpers that activate a window, deliver
 * a context-menu event directly and search a rendered image for a colour.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

// A window that counts the mouse presses and context-menu requests its children let through.
class Host : public QWidget {
public:
    Host() { resize(400, 300); }

    int presses = 0;
    int contextMenus = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

inline void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // On failure QVERIFY returns from this helper only, so the calling test runs on.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

inline void sendContextMenu(QWidget* widget, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// Compares exact 8-bit channels, alpha included, so a blended edge pixel does not match.
inline bool hasColor(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgba() == color.rgba())
                return true;
    return false;
}
