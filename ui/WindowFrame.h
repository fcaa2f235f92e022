#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <functional>

class QWindow;

namespace solvaren {

// The frame an X11 window manager puts around one window, as the manager tells it in the window's
// _NET_FRAME_EXTENTS. Without X11 or a manager nothing is ever told, and the frame stays empty.
class WindowFrame final : public QObject, public QAbstractNativeEventFilter {
public:
    // `told` is called with the frame each time the manager tells a different one.
    WindowFrame(QWindow& window, std::function<void(const QMargins&)> told);
    ~WindowFrame() override;

    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Asks the manager, before the window is mapped, which frame it will put around it, and waits for its
    // answer, a moment at most. A manager that does not take such requests tells the frame only once it
    // has mapped the window.
    QMargins askBeforeMapping();

    QMargins frame() const { return frame_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QMargins readFrame() const;

    QWindow& window_;
    std::function<void(const QMargins&)> told_;
    QMargins frame_;
    // The atom that names _NET_FRAME_EXTENTS, asked of the server once.
    quint32 extentsAtom_ = 0;
    bool waiting_ = false;
    std::function<void()> answered_;
};

} // namespace solvaren
