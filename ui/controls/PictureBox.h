#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture from the resources (SVG or raster), drawn at its own size centred in the box, crisp at the
// screen's pixel ratio; a missing picture draws nothing. Made a command, it shows a hand cursor and emits
// clicked() on a left click. Every other mouse event, right-clicks included, goes on to the parent.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(const QString& resource, QWidget* parent = nullptr);
    ~PictureBox() override;

    void setPicture(const QString& resource);
    QString picture() const { return resource_; }
    QSize pictureSize() const;

    void setCommand(bool command);
    bool isCommand() const { return command_; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString resource_;
    QSvgRenderer* svg_ = nullptr;
    QImage image_;
    bool command_ = false;
    bool pressed_ = false;
};
