#include "controls/FlatComboBox.h"

#include "controls/Accessibility.h"
#include "controls/Palette.h"
#include "controls/ScreenFont.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace solvaren {

namespace {

constexpr int arrowWidth = 15;

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(const FlatComboBox* list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), list_->itemHeight()};
    }

private:
    const FlatComboBox* list_;
};

} // namespace

FlatComboBox::FlatComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setCursor(Qt::ArrowCursor);
    // A wheel turn over the list does not give it the focus.
    setFocusPolicy(Qt::StrongFocus);
    setFont(resolvedFont(QStringLiteral("MS Sans Serif"), 11));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == lastIndex_)
            return;
        lastIndex_ = index;
        // A screen reader says nothing of a closed list's new item by itself: the list keeps its name.
        accessibility::announce(*this, currentText());
        emit userChanged();
    });
}

void FlatComboBox::setFaceColor(const QColor& color) {
    face_ = color;
    update();
}

void FlatComboBox::setItemHeight(int pixels) {
    itemHeight_ = pixels;
    update();
}

bool FlatComboBox::listMade() const {
    // The drop-down list is a window of its own, the box's only child window.
    const auto* list = findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    return list != nullptr && list->isWindow();
}

void FlatComboBox::changeEvent(QEvent* event) {
    // QComboBox makes its drop-down list (a window with a view and two scrollers) to hand it a new font.
    // Until the list is made, the box's font is all there is to change: the list takes it when it is.
    if (event->type() == QEvent::FontChange && !listMade()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void FlatComboBox::showPopup() {
    lastIndex_ = currentIndex();
    // The list is made when it first drops down, not when the window is built.
    if (dynamic_cast<FixedHeightDelegate*>(itemDelegate()) == nullptr)
        setItemDelegate(new FixedHeightDelegate(this, this));
    QAbstractItemView* list = view();
    QPalette colors = list->palette();
    colors.setColor(QPalette::Base, face_);
    colors.setColor(QPalette::Window, face_);
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::Highlight, palette::highlight);
    colors.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(colors);
    QComboBox::showPopup();

    // A drop-down list: the items under the field, as wide as it, every item shown; above the field only
    // when the screen has no room below it.
    QWidget* popup = list->window();
    if (popup == window())
        return;
    // Framed as the fields are, in their border colour, rather than in the style's shade of the face.
    colors.setColor(QPalette::WindowText, palette::borderColor);
    popup->setPalette(colors);
    if (auto* frame = qobject_cast<QFrame*>(popup)) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
    const int listHeight = count() * itemHeight_ + (popup->height() - list->viewport()->height());
    QRect area(mapToGlobal(QPoint(0, height())), QSize(width(), listHeight));
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (area.bottom() > available.bottom())
            area.moveBottom(mapToGlobal(QPoint(0, -1)).y());
    }
    popup->setGeometry(area);
}

void FlatComboBox::mousePressEvent(QMouseEvent* event) {
    // Only the left button drops the list down, and only once the press has given the list the focus of
    // its window: a field that refused to let the focus go (an incomplete date) keeps it, and no list opens
    // over its report. The window's focus, not the application's, so that a click that activates the
    // window opens the list as well.
    if (event->button() != Qt::LeftButton || window()->focusWidget() != this) {
        event->ignore();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void FlatComboBox::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
}

void FlatComboBox::keyPressEvent(QKeyEvent* event) {
    lastIndex_ = currentIndex();
    QComboBox::keyPressEvent(event);
}

void FlatComboBox::wheelEvent(QWheelEvent* event) {
    // The wheel acts on the focused control: over a list without the focus it changes nothing.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    lastIndex_ = currentIndex();
    QComboBox::wheelEvent(event);
}

void FlatComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const QRectF box(area);
    // The whole list in the border colour, then the face and the arrow's ground within the border and
    // either side of the line before the arrow, all filled smoothed: on a screen of fractional density a
    // pixel an edge half covers is a blend of the two sides, and every line stays one layout pixel wide.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRect arrow(area.right() - arrowWidth, 1, arrowWidth, area.height() - 2);
    painter.setBrush(QColor(palette::borderColor));
    painter.drawRect(box);
    painter.setBrush(face_);
    painter.drawRect(QRectF(1, 1, arrow.left() - 2, arrow.height()));
    painter.setBrush(QColor(Qt::white));
    painter.drawRect(QRectF(arrow));
    painter.setRenderHint(QPainter::Antialiasing, false);

    // A pixel-exact arrow, 7 pixels at its top and 4 rows high.
    const QColor arrowColor = isEnabled() ? QColor(Qt::black) : palette::borderColor;
    const int cx = arrow.left() + arrow.width() / 2;
    const int top = arrow.top() + (arrow.height() - 4) / 2;
    for (int row = 0; row < 4; ++row)
        painter.fillRect(cx - 3 + row, top + row, 7 - 2 * row, 1, arrowColor);

    // As the system's drop-down lists do, the focused list shows its item highlighted.
    QRect textArea(2, 2, arrow.left() - 4, area.height() - 4);
    // In fixed colours: the desktop's text colour may be near white, as pale as the face.
    QColor textColor = isEnabled() ? QColor(Qt::black) : palette::borderColor;
    if (hasFocus() && currentIndex() >= 0) {
        painter.fillRect(textArea, palette::highlight);
        textColor = Qt::white;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(textArea.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     currentText());
}

} // namespace solvaren
