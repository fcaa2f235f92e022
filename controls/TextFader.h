#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace solvaren {

// A transparent text line that shows its lines one at a time, each cross-fading from the one before.
// A line switches on the tick after the previous one has reached 100 %; it then grows by fadeStep percent
// every fadeDelay ms and is held for lineDelay ms once complete. The text is drawn in the widget's font
// and WindowText colour, centred and word-wrapped in the box. It runs from construction on, shown or not;
// the first line comes 5 ms after.
//
// Being transparent, the line cannot let the window paint through while it blends: it composes each frame
// off-screen over what lies beneath it, which is the palette's Window colour and whatever the backdrop
// painter draws over it, and copies the finished frame in one piece so the fade does not flicker.
class TextFader : public QWidget {
    Q_OBJECT
public:
    // Paints what lies under the line, in the line's own coordinates.
    using BackdropPainter = std::function<void(QPainter& painter)>;

    explicit TextFader(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    void setLineDelay(int milliseconds);
    int lineDelay() const { return lineDelay_; }
    void setFadeDelay(int milliseconds);
    int fadeDelay() const { return fadeDelay_; }
    void setFadeStep(int percent);
    int fadeStep() const { return fadeStep_; }
    // How many full cycles to show before stopping on the last line; 0 shows them endlessly.
    void setRepeatCount(int count);
    int repeatCount() const { return repeatCount_; }
    void setBackdrop(BackdropPainter painter);

    void setActive(bool active);
    bool isActive() const { return timer_.isActive(); }

    int progress() const { return progress_; }
    // -1 until the first line has been switched to.
    int currentIndex() const { return index_; }
    const QString& currentText() const { return current_; }
    const QString& previousText() const { return previous_; }
    int completedCycles() const { return cycles_; }
    // The period until the next tick.
    int interval() const { return timer_.interval(); }

    // The frame for the present state, as paintEvent() copies it to the screen.
    QImage frame() const;

    // The frame over a backdrop of the line's size: the current text at progress 100, otherwise the
    // previous and the current text each drawn on a copy of the backdrop and mixed with Blend().
    static QImage composeFrame(const QImage& backdrop, const QString& previous, const QString& current,
                               int progress, const QFont& font, const QColor& color);
    // One pixel of the mix: per channel current * progress / 100 + previous * (100 - progress) / 100,
    // each term truncated.
    static QRgb blend(QRgb previous, QRgb current, int progress);
    // Draws a line as the fader places it: centred, word-wrapped at the image's width, and shifted down
    // by half of what the wrapped block leaves free of the height (negative when it is taller).
    static void drawLine(QImage& image, const QString& text, const QFont& font, const QColor& color);

    QSize sizeHint() const override;

public slots:
    // One step of the cycle, as the timer runs it.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage backdrop() const;

    QStringList lines_;
    int lineDelay_ = 1250;
    int fadeDelay_ = 30;
    int fadeStep_ = 4;
    int repeatCount_ = 0;
    BackdropPainter backdropPainter_;

    int progress_ = 100;
    int index_ = -1;
    int cycles_ = 0;
    QString current_;
    QString previous_;
    QTimer timer_;
};

} // namespace solvaren
