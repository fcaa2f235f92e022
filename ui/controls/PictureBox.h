#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture from the resources (SVG or raster), drawn at its own size centred in the box, crisp at the
// screen's pixel ratio. Made a command, it shows a hand cursor and emits clicked() on a left click.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(const QString& resource, QWidget* parent = nullptr);
    ~PictureBox() override;

    void setPicture(const QString& resource);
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
    QImage* image_ = nullptr;
    bool command_ = false;
    bool pressed_ = false;
};
