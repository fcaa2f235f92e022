#pragma once

#include <QColor>
#include <QLineEdit>

class QValidator;

namespace solvaren {

class RefusedDrag;

// A flat one-line text field: a 1-pixel border in the border colour around a 2-pixel margin in the face
// colour, the same whether the field has the focus or not; "MS Sans Serif" 11 px black until the window
// says otherwise. Right-click opens the standard edit menu. It holds one line: a line break, a tab or any
// other control character typed, pasted or dropped into it becomes a blank where it stands.
class FlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FlatEdit(QWidget* parent = nullptr);

    // A text set by the program shows from its first character, even when it is wider than the field;
    // QLineEdit would put the caret at its end and scroll its beginning out of sight.
    void setText(const QString& text);
    // What a screen reader says of the field: its name and its text, or "vide".
    QString spokenValue() const;

    // Letters typed or pasted are turned into capitals.
    void setUpperCase(bool upper);
    bool isUpperCase() const { return upperCase_; }

    // Read-only field with an arrow cursor whose left presses start a refused drag.
    void setDisplayOnly(bool displayOnly);
    bool isDisplayOnly() const { return refusedDrag_ != nullptr; }

    void setFaceColor(const QColor& color);
    QColor faceColor() const { return face_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A read-only field takes no text from input methods either (compose keys, ibus...): Qt 6.4 lets them
    // write into it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool upperCase_ = false;
    // The selection put away while another window or another field's menu has the focus.
    int keptSelectionStart_ = -1;
    int keptSelectionLength_ = 0;
    QColor face_ = Qt::white;
    RefusedDrag* refusedDrag_ = nullptr;
    QValidator* validator_ = nullptr;
};

} // namespace solvaren
