/*
 * Queries the X server over the connection Qt already holds, and passes events from Qt's event
 * loop to subclasses of EventWatch. Callers check connection() for null first, as the other
 * functions use it unchecked. The size and atom queries wait for the server's reply, and a failed
 * one yields an empty value instead of an error.
 */
#include "platform/X11.h"

#include <QGuiApplication>
#include <cstring>

namespace x11 {

xcb_connection_t* connection() {
    // The interface is null when Qt runs on another platform, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_NONE);
}

QSize desktopSize(xcb_connection_t* connection) {
    // The setup's size is the one at connection time; the desktop may have grown since.
    const ReplyPointer<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, rootWindow(connection)), nullptr));
    return reply ? QSize(reply->width, reply->height) : QSize();
}

// The 0 for only_if_exists makes the server create an atom that no program has named yet.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The application object must exist by now, since the filter is installed on it.
EventWatch::EventWatch(std::uint8_t eventType, QObject* parent)
    : QObject(parent), m_eventType(eventType) {
    qGuiApp->installNativeEventFilter(this);
}

EventWatch::~EventWatch() {
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool EventWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    // The cast below holds only for messages of this type.
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client.
    if ((event->response_type & 0x7f) == m_eventType)
        seen(*event);
    return false;
}

}  // namespace x11
