#pragma once

class QString;
class QWidget;

namespace solvaren {

// What a screen reader finds in our windows. Our own widgets (command pictures, links, spin fields, pick
// lists, charts, formula lines, the fading line) get interfaces of their own kind, and the pictures that
// only decorate, the header bands and the widgets set aside here are left out of their window's tree.
// Nothing is built unless an assistive technology asks: installing only registers the factory.
namespace accessibility {

// Registers the factory (once, however often it is called) and marks a window whose tree leaves out what
// is set aside. Called first thing in the window's constructor, before anything could ask for its
// interface.
void install(QWidget& window);

// Leaves a widget, and what it holds, out of what a screen reader reads: for a text that another element
// already says whole, such as a part of a composed line.
void setIgnored(QWidget* widget);
bool isIgnored(const QWidget* widget);

// Has the screen reader say a short text without moving the focus: the window's announcer, a notification
// with no place on screen, shows itself anew with the text as its name, once the event being handled is
// over; what is announced meanwhile is said with it. Qt hands the notification on only while an assistive
// technology listens.
void announce(const QWidget& from, const QString& text);

// One press through a screen reader can reach a command both as its press action and as mouse clicks, in
// either order: Orca clicks where the command is (twice, when it does not see the pointer move) and then
// runs the press action as well, and the clicks it made may arrive after the action. The action ends the
// press: the clicks of the moment before it, or those arriving just after it, are the same press, and a
// press after it always counts. Called on a left click of the mouse: false when the click belongs to a
// screen reader's press already counted (the caller then ignores it), true otherwise, the click being
// noted.
bool takeMouseClick(QWidget* widget);

// The same for a right-click that closes a window: Orca's second try at it lands on the window beneath,
// which is then told to take it as no right-click of its own.
void noteClosingRightClick();
bool followsClosingRightClick();

} // namespace accessibility

} // namespace solvaren
