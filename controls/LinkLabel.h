#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace solvaren {

// A transparent hyperlink label. While the pointer is over it, it shows its hover look; a left click asks
// the desktop to open its address (trimmed of blanks), through QDesktopServices, never a shell command.
// Nothing is reported when nothing can open it. The caption is clipped to the box, which keeps its size.
// Given a focus policy, it is reached with Tab and opens with Enter or Space.
class LinkLabel : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString caption;
        QFont font;
        QColor color = Qt::white;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    };

    explicit LinkLabel(QWidget* parent = nullptr);

    void setNormalLook(const Look& look);
    void setHoverLook(const Look& look);
    void setUrl(const QString& url);
    QString url() const { return url_; }
    // What a click does: clicked(), then the desktop is asked to open the address.
    void open();

    bool isHovered() const { return hovered_; }
    const Look& currentLook() const { return hovered_ ? hover_ : normal_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);

    Look normal_;
    Look hover_;
    QString url_;
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace solvaren
