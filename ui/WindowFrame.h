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
    // `told` is called each time the manager tells a frame other than the one it told before.
    WindowFrame(QWindow& window, std::function<void()> told);
    ~WindowFrame() override;

    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Asks the manager, before the window is mapped, which frame it will put around it, and waits for its
    // answer, a moment at most. A manager that does not take such requests tells the frame only once it
    // has mapped the window.
    void askBeforeMapping();

    QMargins frame() const { return frame_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QMargins readFrame() const;

    QWindow& window_;
    std::function<void()> told_;
    QMargins frame_;
    // The atom that names _NET_FRAME_EXTENTS, asked of the server once.
    quint32 extentsAtom_ = 0;
    // Set while the frame is asked before the mapping: ends that wait.
    std::function<void()> answered_;
};

} // namespace solvaren
