#include "controls/FlatEdit.h"

#include "controls/Accessibility.h"
#include "controls/Palette.h"
#include "controls/RefusedDrag.h"
#include "controls/ScreenFont.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace solvaren {

namespace {

// One character for one: the caret stays where it was.
QString capitals(QString text) {
    for (QChar& c : text)
        c = c.toUpper();
    return text;
}

// A line break, a tab or another control character has no place in a one-line text: the field would show
// it as a blank while the page breaks its line there or drops it. It becomes the blank it shows.
bool isControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Catches what does not come through a key press: pasted or dropped text, composed characters. Every text
// the field takes passes here, one character for one.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    bool upperCase = false;

    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (isControl(c))
                c = QLatin1Char(' ');
            else if (upperCase)
                c = c.toUpper();
        }
        return Acceptable;
    }
};

} // namespace

FlatEdit::FlatEdit(QWidget* parent) : QLineEdit(parent) {
    setFont(resolvedFont(QStringLiteral("MS Sans Serif"), 11));
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    validator_ = new OneLineValidator(this);
    setValidator(validator_);
}

void FlatEdit::setText(const QString& text) {
    // A field that already shows this text from its beginning is left as it is: every calculation writes
    // all six results, mostly unchanged, and moving the caret would repaint each field for nothing.
    if (text == this->text() && cursorPosition() == 0 && !hasSelectedText() && keptSelectionStart_ < 0)
        return;
    keptSelectionStart_ = -1;
    const QString before = this->text();
    QLineEdit::setText(text);
    setCursorPosition(0);
    // The user, whose field changed under the caret without a key of theirs (a date put back, a field
    // emptied), hears its name and new text as a screen reader tells of a focus arrival; Qt's own text
    // change is not spoken.
    if (hasFocus() && this->text() != before)
        accessibility::announce(*this, spokenValue());
}

QString FlatEdit::spokenValue() const {
    const QString shown = displayText();
    const bool empty = std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return accessibleName() + QLatin1Char(' ') + (empty ? QStringLiteral("vide") : shown);
}

void FlatEdit::setUpperCase(bool upper) {
    if (upper == upperCase_)
        return;
    upperCase_ = upper;
    static_cast<OneLineValidator*>(validator_)->upperCase = upper;
}

void FlatEdit::setDisplayOnly(bool displayOnly) {
    if (displayOnly == isDisplayOnly())
        return;
    setReadOnly(displayOnly);
    if (displayOnly) {
        setCursor(Qt::ArrowCursor);
        refusedDrag_ = new RefusedDrag(this);
    } else {
        unsetCursor();
        delete refusedDrag_;
        refusedDrag_ = nullptr;
        setFocusPolicy(Qt::StrongFocus);
    }
}

void FlatEdit::setFaceColor(const QColor& color) {
    face_ = color;
    update();
}

void FlatEdit::paintEvent(QPaintEvent* event) {
    // The face and the 1-pixel border are the field's own; the line edit draws its text, selection and
    // caret over them, inside the border and its own 2-pixel margin, on a transparent base.
    {
        // The whole field in the border colour, then the face one layout pixel in, both filled smoothed: on
        // a screen of fractional density a pixel the border's outer edge half covers is a blend of border
        // and window, one its inner edge half covers a blend of border and face.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF box(rect());
        painter.setBrush(QColor(palette::borderColor));
        painter.drawRect(box);
        painter.setBrush(face_);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
    QLineEdit::paintEvent(event);
}

// A field shows its selection only while it has the focus, so one field at a time looks selected. Qt keeps
// it on screen when the focus goes to another window or to a menu; it is put away then and comes back with
// the focus. The field's own edit menu acts on it, so that one leaves it in place.
void FlatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const QWidget* popup = QApplication::activePopupWidget();
    const bool ownMenu = event->reason() == Qt::PopupFocusReason && popup && popup->parentWidget() == this;
    if (!hasSelectedText() || ownMenu)
        return;
    keptSelectionStart_ = selectionStart();
    keptSelectionLength_ = selectionLength();
    const int cursor = cursorPosition();
    deselect();
    setCursorPosition(cursor);
}

void FlatEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (returning && keptSelectionStart_ >= 0)
        setSelection(keptSelectionStart_, keptSelectionLength_);
    keptSelectionStart_ = -1;
    const bool tabbed =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (!tabbed) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Tabbed into, a field shows its whole text selected, masked or not (a masked QLineEdit would only put
    // the caret on its first blank, which a read-only field does not even draw). Qt tells a screen reader
    // of the focus only once this handler is over; a selection made here would reach Orca first, which
    // then takes the field as already presented and drops its name. With a screen reader listening, the
    // text is selected right after the focus has been told.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
    if (!QAccessible::isActive()) {
        selectAll();
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void FlatEdit::keyPressEvent(QKeyEvent* event) {
    // A typed letter goes in as a capital itself, so the field's undo keeps working.
    const QString upper = capitals(event->text());
    if (!upperCase_ || upper == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent capital(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), upper, event->isAutoRepeat(),
                      event->count());
    QLineEdit::keyPressEvent(&capital);
    event->setAccepted(capital.isAccepted());
}

QVariant FlatEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void FlatEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace solvaren
