"""The program on a virtual X screen, inside a private D-Bus session with the accessibility bus
switched on as a screen reader switches it on, read through AT-SPI as Orca reads it."""

import time
import warnings

import gi
import pyatspi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The bindings flag the interface getters Orca itself still uses.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def switch_accessibility_on():
    """What a screen reader does at start: the session's accessibility status says enabled, so toolkits
    join the accessibility bus (the bus launcher is started on demand by the session bus)."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)


def find_application(name, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.2)
    return None


def role(acc):
    return acc.get_role_name()


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def states(acc):
    state_set = acc.get_state_set()
    return {s.value_nick for s in Atspi.StateType.__enum_values__.values() if state_set.contains(s)}


def text_of(acc):
    text = acc.get_text_iface()
    if text is None:
        return None
    return text.get_text(0, text.get_character_count())


def value_of(acc):
    value = acc.get_value_iface()
    return None if value is None else value.get_current_value()


def actions_of(acc):
    action = acc.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def press(acc, name="Press"):
    action = acc.get_action_iface()
    names = actions_of(acc)
    if name not in names:
        raise AssertionError("%s %r has no %s action (has %r)" % (role(acc), acc.get_name(), name, names))
    return action.do_action(names.index(name))


def walk(acc, depth=0):
    yield depth, acc
    for child in children(acc):
        if child is not None:
            yield from walk(child, depth + 1)


def describe(acc):
    parts = ["[%s]" % role(acc), repr(acc.get_name())]
    description = acc.get_description()
    if description:
        parts.append("desc=%r" % description)
    text = text_of(acc)
    if text:
        parts.append("text=%r" % text)
    value = value_of(acc)
    if value is not None:
        parts.append("value=%g" % value)
    names = actions_of(acc)
    if names:
        parts.append("actions=%s" % ",".join(names))
    return " ".join(parts)


def dump(acc):
    return "\n".join("  " * depth + describe(node) for depth, node in walk(acc))
