#pragma once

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

} // namespace accessibility

} // namespace solvaren
