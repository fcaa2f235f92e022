#include "controls/Accessibility.h"

#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FormulaLabel.h"
#include "controls/HeaderBand.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "controls/TextFader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusFrame>
#include <QFontMetrics>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>

namespace solvaren {

namespace accessibility {
namespace {

const char* const ignoredProperty = "solvarenAccessibleIgnored";
const char* const filteringProperty = "solvarenAccessibleFiltering";
const char* const mouseClickProperty = "solvarenMouseClickAt";
const char* const readerPressProperty = "solvarenReaderPressAt";

// Orca's press action comes within a second or two of the clicks it did not see land.
constexpr qint64 samePressMs = 2500;

qint64 nowMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

bool within(const QWidget* widget, const char* property, qint64 ms) {
    const QVariant at = widget->property(property);
    return at.isValid() && nowMs() - at.toLongLong() < ms;
}

// Orca tries its click again 0.8 s after the first when it does not see the pointer move.
constexpr qint64 clickRetryMs = 1200;

// One press through Orca reaches the widget as one or two clicks (the second a retry, when Orca did not
// see the pointer move) and then, when neither seemed to land, as the press action. The press action ends
// the press: it takes the clicks of the moment before it, and is then no press of its own; alone, it
// counts, and takes the clicks that reach the widget late. A click that follows another within a retry's
// time while a screen reader listens is that retry. So a later press, however soon after the action that
// ended the one before, always counts.
bool takeReaderPress(QWidget* widget) {
    if (within(widget, mouseClickProperty, samePressMs)) {
        widget->setProperty(mouseClickProperty, QVariant());
        return false;
    }
    widget->setProperty(readerPressProperty, nowMs());
    return true;
}

// The clicks Orca made before its action reach the widget after it only when the program was busy, a
// fraction of a second: a click later than this is the user's next press, heard the new value first.
constexpr qint64 lateClickMs = 1000;

// What a window says without moving the focus: a plain object, no widget, so it has no place on screen and
// draws nothing; one per window, made with it.
// What is announced during one event is said as one notification, once the event is handled: Orca reads
// the notification's name when it gets to the event, so two announcements in a row would both be heard as
// the second.
class Announcer : public QObject {
public:
    explicit Announcer(QWidget& window) : QObject(&window) { setObjectName(QLatin1String(name)); }

    static constexpr const char* name = "solvarenAnnouncer";

    void add(const QString& piece) {
        pending_.append(piece);
        if (pending_.size() == 1)
            QMetaObject::invokeMethod(this, &Announcer::show, Qt::QueuedConnection);
    }

    QString text;

private:
    void show() {
        text = pending_.join(QStringLiteral(". "));
        pending_.clear();
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    QStringList pending_;
};

// Found by its name: it is no Q_OBJECT, which qobject_cast would need.
Announcer* announcerOf(const QWidget* window) {
    if (!window)
        return nullptr;
    return dynamic_cast<Announcer*>(
        window->findChild<QObject*>(QLatin1String(Announcer::name), Qt::FindDirectChildrenOnly));
}

// A notification that Orca speaks each time it is shown.
class AnnouncerFace : public QAccessibleObject {
public:
    explicit AnnouncerFace(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<Announcer*>(object())->text : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }
};

// A text that is shown, not edited: the screen reader reads it, and its flat review places each character
// where the widget draws it, from the left of the given box.
class ShownText : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;
    virtual const QWidget* textWidget() const = 0;
    virtual QRect textBox() const = 0;

    QString text(int startOffset, int endOffset) const override {
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override {
        const QString shown = shownText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(textWidget()->font());
        const QRect box = textBox();
        const QRect local(box.left() + metrics.horizontalAdvance(shown.left(offset)), box.top(),
                          std::max(1, metrics.horizontalAdvance(shown.at(offset))), box.height());
        return QRect(textWidget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes. A run reported as empty makes Orca split the text
    // at each offset and drop the last character.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// A one-line field, read and edited as Qt's own line edit is, except that its text is one run without
// attributes: Qt reports an empty run at each offset, which Orca reads as the text less its last character.
class EditField : public QAccessibleWidget,
                  public QAccessibleTextInterface,
                  public QAccessibleEditableTextInterface {
public:
    explicit EditField(FlatEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    FlatEdit* field() const { return static_cast<FlatEdit*>(widget()); }

    using QAccessibleTextInterface::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value || field()->isReadOnly()) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        field()->setText(text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !field()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return {};
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }

    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = *startOffset + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    // Where the field draws each character: inside its border and text margins, from the edge its
    // alignment names; the fields are wide enough for their texts, which never scroll.
    QRect characterRect(int offset) const override {
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(field()->font());
        const QMargins margins = field()->textMargins();
        const QRect box = field()->rect().adjusted(margins.left() + 2, margins.top(), -margins.right() - 2,
                                                   -margins.bottom());
        int left = box.left();
        if (field()->alignment() & Qt::AlignRight)
            left = box.right() + 1 - metrics.horizontalAdvance(shown);
        else if (field()->alignment() & Qt::AlignHCenter)
            left = box.left() + (box.width() - metrics.horizontalAdvance(shown)) / 2;
        const QRect local(left + metrics.horizontalAdvance(shown.left(offset)), box.top(),
                          std::max(1, metrics.horizontalAdvance(shown.at(offset))), box.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (field()->isReadOnly())
            return;
        QString changed = field()->text();
        changed.replace(startOffset, endOffset - startOffset, text);
        field()->setText(changed);
    }
};

bool leftOut(const QWidget* widget) {
    if (isIgnored(widget))
        return true;
    // A picture that runs no command only decorates, and a header band holds nothing but the logo.
    if (const auto* picture = qobject_cast<const PictureBox*>(widget))
        return !picture->isCommand();
    return qobject_cast<const HeaderBand*>(widget) != nullptr;
}

// The child widgets a screen reader is told of, in the order they were made; the same filter Qt applies,
// plus what is left out above.
QList<QWidget*> readChildren(const QWidget* widget) {
    QList<QWidget*> found;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || qobject_cast<QFocusFrame*>(child) || qobject_cast<QMenu*>(child) ||
            leftOut(child))
            continue;
        found.append(child);
    }
    return found;
}

// One of our windows: its tree skips the children leftOut() sets aside.
class Container : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override {
        return int(readChildren(widget()).size()) + (announcerOf(widget()) ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = readChildren(widget());
        if (index == children.size())
            return QAccessible::queryAccessibleInterface(announcerOf(widget()));
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const QList<QWidget*> children = readChildren(widget());
        if (Announcer* announcer = announcerOf(widget()); announcer && child->object() == announcer)
            return int(children.size());
        return int(children.indexOf(qobject_cast<QWidget*>(child->object())));
    }
};

// Press runs the command as a click does, a moment later. Orca runs the press action after clicks of its
// own that reach the program late; were a window or a box open by then, Orca would take it for the
// window of that click and present it in silence. Run after the clicks have come (and been set aside as
// the same press), the command opens its window when Orca expects it. Being later, it also lets the
// screen reader hear back at once even when the command opens a modal box, as Qt's own buttons do.
constexpr int readerPressDelayMs = 700;

class CommandPicture : public QAccessibleWidget {
public:
    explicit CommandPicture(PictureBox* picture) : QAccessibleWidget(picture, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction() && takeReaderPress(widget()))
            QTimer::singleShot(readerPressDelayMs, static_cast<PictureBox*>(widget()), &PictureBox::click);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class Link : public QAccessibleWidget, public QAccessibleHyperlinkInterface {
public:
    explicit Link(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            return link()->currentLook().caption;
        case QAccessible::Description:
            return link()->url();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString anchor() const override { return link()->currentLook().caption; }
    QString anchorTarget() const override { return link()->url(); }
    int startIndex() const override { return 0; }
    int endIndex() const override { return int(anchor().size()); }
    bool isValid() const override { return !link()->url().isEmpty(); }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction() && takeReaderPress(widget()))
            QMetaObject::invokeMethod(link(), &LinkLabel::open, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The field shows its value and offers its two buttons; its text part, which only repeats the value, is
// not a child of its own. Its text is the value with its unit ("65 kg"), which a screen reader reads on
// the field, in flat review as on request; the unit is its description.
class SpinField : public QAccessibleWidget, public QAccessibleValueInterface, public ShownText {
public:
    explicit SpinField(SpinEditInteger* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    SpinEditInteger* field() const { return static_cast<SpinEditInteger*>(widget()); }

    using ShownText::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }

    QString shownText() const override {
        const QString unit = widget()->accessibleDescription();
        return unit.isEmpty() ? field()->text() : field()->text() + QLatin1Char(' ') + unit;
    }
    const QWidget* textWidget() const override { return widget(); }
    // The value stands at the left of the field, inside its border and the text's margin.
    QRect textBox() const override { return widget()->rect().adjusted(3, 1, -1, -1); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    // One step, as a click on the button does.
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }

    void doAction(const QString& action) override {
        QAbstractButton* button = action == increaseAction()   ? field()->upButton()
                                  : action == decreaseAction() ? field()->downButton()
                                                               : nullptr;
        if (button)
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int childCount() const override { return 2; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(field()->upButton());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(field()->downButton());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == field()->upButton())
            return 0;
        if (child->object() == field()->downButton())
            return 1;
        return -1;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return field()->value(); }
    // Only the buttons change the value, for a screen reader as for the mouse.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return field()->maximum(); }
    QVariant minimumValue() const override { return field()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }
};

// One of a spin field's two buttons: a press steps the field once, as a click does, and a press right
// after a click on it is that click again.
class StepButton : public QAccessibleWidget {
public:
    explicit StepButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = static_cast<QAbstractButton*>(widget())->isDown();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction() && takeReaderPress(widget()))
            QMetaObject::invokeMethod(static_cast<QAbstractButton*>(widget()), &QAbstractButton::animateClick,
                                      Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A pick list named by its label, with the chosen item as its text and the items' list as its child. On
// Linux Qt names a list by its chosen item, which leaves the list without its label's name.
class PickList : public QAccessibleWidget, public ShownText {
public:
    explicit PickList(FlatComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    FlatComboBox* list() const { return static_cast<FlatComboBox*>(widget()); }

    using ShownText::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            QMetaObject::invokeMethod(list(), &FlatComboBox::showPopup, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The chosen item, where the list draws it.
    QString shownText() const override { return list()->currentText(); }
    const QWidget* textWidget() const override { return widget(); }
    QRect textBox() const override { return widget()->rect().adjusted(3, 2, -17, -2); }
};

// A formula line read as one sentence: each raised piece is said as a power, a lowered one as an index.
class FormulaLine : public QAccessibleWidget {
public:
    explicit FormulaLine(FormulaLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QString said;
        const QStringList pieces = static_cast<FormulaLabel*>(widget())->caption().split(QLatin1Char('$'));
        for (const QString& piece : pieces) {
            if (piece.isEmpty())
                continue;
            switch (piece.front().unicode()) {
            case '>':
                said += QStringLiteral("puissance ") + piece.mid(1);
                break;
            case '<':
                said += QStringLiteral("indice ") + piece.mid(1);
                break;
            case '!':
            case '~':
                said += piece.mid(1);
                break;
            default:
                said += piece;
            }
        }
        return said.simplified();
    }
};

// The line shown now as the name; every line of the cycle as the description, so a screen reader need not
// wait for them.
class FadingLine : public QAccessibleWidget {
public:
    explicit FadingLine(TextFader* fader) : QAccessibleWidget(fader, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* fader = static_cast<const TextFader*>(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return fader->currentText();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return fader->lines().join(QStringLiteral(" ; "));
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* create(const QString& className, QObject* object) {
    // Qt asks under the object's own class name first, then under each base class: answer only the first
    // question, by the object's type rather than by a class name's spelling.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* announcer = dynamic_cast<Announcer*>(object))
        return new AnnouncerFace(announcer);
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* picture = qobject_cast<PictureBox*>(widget))
        return picture->isCommand() ? new CommandPicture(picture) : nullptr;
    if (auto* link = qobject_cast<LinkLabel*>(widget))
        return new Link(link);
    if (auto* spin = qobject_cast<SpinEditInteger*>(widget))
        return new SpinField(spin);
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && qobject_cast<SpinEditInteger*>(widget->parentWidget()))
        return new StepButton(button);
    if (auto* list = qobject_cast<FlatComboBox*>(widget))
        return new PickList(list);
    if (auto* edit = qobject_cast<FlatEdit*>(widget))
        return new EditField(edit);
    if (qobject_cast<BarChart*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Chart);
    if (auto* formula = qobject_cast<FormulaLabel*>(widget))
        return new FormulaLine(formula);
    if (auto* fader = qobject_cast<TextFader*>(widget))
        return new FadingLine(fader);
    // Our windows, before Qt's factory answers for QWidget or QDialog.
    if (widget->property(filteringProperty).toBool()) {
        if (qobject_cast<QDialog*>(widget))
            return new Container(widget, QAccessible::Dialog);
        return new Container(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    }
    return nullptr;
}

} // namespace

void install(QWidget& window) {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    (void)installed;
    window.setProperty(filteringProperty, true);
    new Announcer(window);
}

void setIgnored(QWidget* widget) {
    widget->setProperty(ignoredProperty, true);
}

bool isIgnored(const QWidget* widget) {
    return widget->property(ignoredProperty).toBool();
}

void announce(const QWidget& from, const QString& text) {
    if (Announcer* announcer = announcerOf(from.window()))
        announcer->add(text);
}

namespace {
qint64 closingRightClickAt = -1;
// Orca's second try follows the first within a second.
constexpr qint64 sameRightClickMs = 1500;
} // namespace

void noteClosingRightClick() {
    closingRightClickAt = nowMs();
}

bool followsClosingRightClick() {
    return closingRightClickAt >= 0 && nowMs() - closingRightClickAt < sameRightClickMs;
}

bool takeMouseClick(QWidget* widget) {
    if (within(widget, readerPressProperty, lateClickMs))
        return false;
    const bool retry = QAccessible::isActive() && within(widget, mouseClickProperty, clickRetryMs);
    widget->setProperty(mouseClickProperty, nowMs());
    return !retry;
}

} // namespace accessibility

} // namespace solvaren
