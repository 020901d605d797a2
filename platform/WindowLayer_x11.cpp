#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/WindowLayer.h"
#include "platform/X11.h"

namespace {

// Keeping a window off the task bar and the pager takes two steps. Before the
// window is mapped, the states go into its _NET_WM_STATE property, which Qt
// keeps when it maps the window, so a panel never lists it even for a moment
// (a panel that listed it may miss a later change). Once mapped, the same
// states are asked of the window manager, for managers that reset the
// property when they take the window over.
void addSkipStatesBeforeMapping(QWidget* window) {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return;
    const xcb_atom_t atoms[] = {x11::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                x11::atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()),
                        x11::atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, atoms);
    xcb_flush(connection);
}

void askSkipStatesOfWindowManager(QWidget* window) {
    xcb_connection_t* connection = x11::connection();
    const xcb_window_t root = connection ? x11::rootWindow(connection) : xcb_window_t(XCB_NONE);
    if (root == XCB_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = x11::atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = x11::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = x11::atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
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
