/*
 * Tracks the frame extents an X11 window manager sets on one window, by watching property changes
 * in the application's native event stream. The constructor looks up the property's atom and
 * installs the filter; from then on nativeEventFilter() rereads the frame at each change and
 * stores it. askBeforeMapping() sends the manager a request and runs a nested event loop, which
 * that same filter ends when the answer arrives. Without an X11 connection no filter is installed
 * and no request is sent.
 */
#include "ui/WindowFrame.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace solvaren {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc, so they must be released with free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    // The 0 makes the server create a missing atom, so XCB_ATOM_NONE comes back only when the
    // request itself fails.
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPointer<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the manager running on the window's screen says it answers `request`: a manager lists what it
// understands in the root window's _NET_SUPPORTED.
bool managerAnswers(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t supported = atomNamed(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return false;
    // The length counts 32-bit units, so up to 4096 atoms are read.
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == request)
            return true;
    return false;
}

// A manager answers at once; the bound only covers one that lists the request and never answers.
constexpr int answerBoundMs = 300;

} // namespace

WindowFrame::WindowFrame(QWindow& window, std::function<void()> told)
    : QObject(&window), window_(window), told_(std::move(told)) {
    if (xcb_connection_t* connection = x11Connection()) {
        extentsAtom_ = atomNamed(connection, "_NET_FRAME_EXTENTS");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

WindowFrame::~WindowFrame() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void WindowFrame::askBeforeMapping() {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none yet, which gives the manager an id to
    // answer for before mapping.
    const auto window = static_cast<xcb_window_t>(window_.winId());
    const xcb_window_t root = rootOf(connection, window);
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || !managerAnswers(connection, root, request))
        return;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    // Sent to the root with the substructure masks, since that is where a window manager listens
    // for requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; unflushed, this one could still be unsent while the loop waits.
    xcb_flush(connection);

    // The answer is a change of the window's property, seen by the filter; the user's input waits meanwhile.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    answered_ = [&loop] { loop.quit(); };
    bound.start(answerBoundMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The callback refers to the local loop, so it must be cleared before returning. After a
    // timeout, a late answer is then handled as an ordinary change and reported through told_.
    answered_ = nullptr;
}

QMargins WindowFrame::readFrame() const {
    xcb_connection_t* connection = x11Connection();
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window_.winId()),
                                                extentsAtom_, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return {};
    // Left, right, top, bottom.
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, hence the swapped middle values: 1, 2, 24, 3
    // becomes QMargins(1, 24, 2, 3).
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

bool WindowFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    // Checking handle() first keeps winId() below from creating the native window as a side
    // effect.
    if (eventType != "xcb_generic_event_t" || !window_.handle())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the top bit, which marks events sent by another client.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window != static_cast<xcb_window_t>(window_.winId()) || change->atom != extentsAtom_ ||
        extentsAtom_ == XCB_ATOM_NONE)
        return false;
    const QMargins told = readFrame();
    // Noted before the frame is stored. quit() only flags the loop to end, so frame_ is up to date
    // when askBeforeMapping() returns, and its caller reads frame() instead of being called back.
    const bool asked = bool(answered_);
    if (asked)
        answered_();
    if (told != frame_) {
        frame_ = told;
        if (told_ && !asked)
            told_();
    }
    // The event is never consumed, so Qt still handles the property change itself.
    return false;
}

} // namespace solvaren
