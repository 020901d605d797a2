#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "platform/WindowLayer.h"

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

struct X11 {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

X11 x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    return {x11->connection(), screen ? screen->root : xcb_window_t(XCB_NONE)};
}

// Keeping a window off the task bar and the pager takes two steps. Before the
// window is mapped, the states go into its _NET_WM_STATE property, which Qt
// keeps when it maps the window, so a panel never lists it even for a moment
// (a panel that listed it may miss a later change). Once mapped, the same
// states are asked of the window manager, for managers that reset the
// property when they take the window over.
void addSkipStatesBeforeMapping(QWidget* window) {
    const X11 x11 = x11Connection();
    if (!x11.connection)
        return;
    const xcb_atom_t atoms[] = {internAtom(x11.connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(x11.connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(x11.connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()),
                        internAtom(x11.connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, atoms);
    xcb_flush(x11.connection);
}

void askSkipStatesOfWindowManager(QWidget* window) {
    const X11 x11 = x11Connection();
    if (!x11.connection || x11.root == XCB_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = internAtom(x11.connection, "_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = internAtom(x11.connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = internAtom(x11.connection, "_NET_WM_STATE_SKIP_PAGER");
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(x11.connection, 0, x11.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x11.connection);
}

// A widget is told it is shown just before its window is mapped.
class SkipTaskbarOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            addSkipStatesBeforeMapping(window);
            QTimer::singleShot(0, window, [window] { askSkipStatesOfWindowManager(window); });
        }
        return false;
    }
};

// Changes the stacking flags of a window in place. Setting them through
// QWidget would re-create the native window and hide it.
void setStackingFlags(QWidget* window, bool above, bool below) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    flags.setFlag(Qt::WindowStaysOnBottomHint, below);
    if (flags == window->windowFlags())
        return;
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}

}  // namespace

namespace windowlayer {

void makeDockedStrip(QWidget* window) {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    keepOffTaskbar(window);
}

void keepOffTaskbar(QWidget* window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        window->installEventFilter(new SkipTaskbarOnShow(window));
}

void applyStacking(QWidget* window, Stacking stacking) {
    if (stacking == Stacking::AboveAll)
        SetTopmostWindow(window, true);
    else
        AttachToDesktop(window);
}

}  // namespace windowlayer

void SetTopmostWindow(QWidget* window, bool topmost) {
    setStackingFlags(window, topmost, false);
}

void AttachToDesktop(QWidget* window) {
    setStackingFlags(window, false, true);
}
