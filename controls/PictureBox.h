#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace solvaren {

// A picture from the resources, drawn at its own size centred in the box, crisp at the screen's pixel ratio;
// a missing picture draws nothing. A raster picture "name.png" may come with "name@2x.png" at twice the
// pixels, taken on dense screens; the program's artwork has its 1x pixels compiled in (assets/Artwork.h). An
// SVG is drawn once into pixels for the screen and kept. Made a command, it shows a hand cursor and emits
// clicked() on a left click, and a screen reader sees it as a push button named by its accessible name.
// Every other mouse event, right-clicks included, goes on to the parent.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(const QString& resource, QWidget* parent = nullptr);
    ~PictureBox() override;

    void setPicture(const QString& resource);
    QString picture() const { return resource_; }
    QSize pictureSize() const { return size_; }

    void setCommand(bool command);
    bool isCommand() const { return command_; }
    // Runs the command as a left click does; a picture that is no command ignores it.
    void click();

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void preparePixels(qreal ratio);

    QString resource_;
    QString dense_;
    QSize size_;
    bool svg_ = false;
    QImage compiled_; // the program's artwork at 1x, compiled in
    QImage pixels_;
    qreal pixelsRatio_ = 0;
    bool command_ = false;
    bool pressed_ = false;
};

} // namespace solvaren
