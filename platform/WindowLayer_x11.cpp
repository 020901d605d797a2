#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/DockedStripFlags.h"
#include "platform/MappedPlace.h"
#include "platform/WindowLayer.h"
#include "platform/WorkArea.h"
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

// Asks the window manager for a change of a mapped window's `type` property,
// as EWMH window managers expect of clients: a message to the root window.
void askWindowManager(QWidget* window, const char* type,
                      const std::function<std::array<std::uint32_t, 5>(xcb_connection_t*)>& data) {
    xcb_connection_t* connection = x11::connection();
    const xcb_window_t root = connection ? x11::rootWindow(connection) : xcb_window_t(XCB_NONE);
    if (root == XCB_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = x11::atom(connection, type);
    const std::array<std::uint32_t, 5> words = data(connection);
    std::copy(words.begin(), words.end(), message.data.data32);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void askSkipStatesOfWindowManager(QWidget* window) {
    askWindowManager(window, "_NET_WM_STATE", [](xcb_connection_t* connection) {
        return std::array<std::uint32_t, 5>{1,  // add
                                            x11::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                            x11::atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                                            1,  // from an application
                                            0};
    });
}

// All virtual desktops, as _NET_WM_DESKTOP names them.
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;

// Showing a window on every virtual desktop takes the same two steps.
void setEveryDesktopBeforeMapping(QWidget* window) {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return;
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
        x11::atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop);
    xcb_flush(connection);
}

void askEveryDesktopOfWindowManager(QWidget* window) {
    askWindowManager(window, "_NET_WM_DESKTOP", [](xcb_connection_t*) {
        return std::array<std::uint32_t, 5>{kEveryDesktop, 1 /* from an application */, 0, 0, 0};
    });
}

// A widget is told it is shown just before its window is mapped.
class SkipTaskbarOnShow : public QObject {
public:
    SkipTaskbarOnShow(QObject* parent, bool everyDesktop)
        : QObject(parent), m_everyDesktop(everyDesktop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            addSkipStatesBeforeMapping(window);
            if (m_everyDesktop)
                setEveryDesktopBeforeMapping(window);
            QTimer::singleShot(0, window, [window, everyDesktop = m_everyDesktop] {
                askSkipStatesOfWindowManager(window);
                if (everyDesktop)
                    askEveryDesktopOfWindowManager(window);
            });
        }
        return false;
    }

private:
    bool m_everyDesktop;
};

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Qt's own name for the dock window type, read from the window's dynamic
// property whenever Qt sets the window's type (QXcbWindow::Dock).
constexpr int kQtDockWindowType = 0x000004;

void writeCardinals(xcb_connection_t* connection, xcb_window_t window, const char* name,
                    std::span<const std::uint32_t> values) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, x11::atom(connection, name),
                        XCB_ATOM_CARDINAL, 32, std::uint32_t(values.size()), values.data());
}

bool holdsCardinals(xcb_connection_t* connection, xcb_window_t window, const char* name,
                    std::span<const std::uint32_t> values) {
    const auto cookie = xcb_get_property(connection, 0, window, x11::atom(connection, name),
                                         XCB_ATOM_CARDINAL, 0, std::uint32_t(values.size()));
    const x11::ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    return reply && reply->format == 32 &&
           xcb_get_property_value_length(reply.get()) == int(values.size_bytes()) &&
           std::equal(values.begin(), values.end(),
                      static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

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
    setDockedStripFlags(window);
    if (!onX11())
        return;
    // Like the task bar, the strip stays when the user turns to another desktop.
    window->installEventFilter(new SkipTaskbarOnShow(window, true));
    // Menus and summaries open at points of the strip mapped to the screen.
    mappedplace::keepTrue(window);
}

void keepOffTaskbar(QWidget* window) {
    if (onX11())
        window->installEventFilter(new SkipTaskbarOnShow(window, false));
}

void makePanel(QWidget* window) {
    if (!onX11())
        return;
    QWindow* handle = (window->winId(), window->windowHandle());
    handle->setProperty("_q_xcb_wm_window_type", kQtDockWindowType);
    // Qt reads the property when the window's flags are set: set them once
    // without and once with a hint that means nothing on X11.
    const Qt::WindowFlags flags = window->windowFlags();
    handle->setFlags(flags ^ Qt::NoDropShadowWindowHint);
    handle->setFlags(flags);
}

void reserveRowsBelow(QWidget* window, const QRect& windowRect, const QRect& screen,
                      qreal pixelRatio) {
    xcb_connection_t* connection = onX11() ? x11::connection() : nullptr;
    if (!connection)
        return;
    const workarea::Strut strut = workarea::bottomStrut(windowRect, screen, pixelRatio,
                                                        x11::desktopSize(connection).height());
    const auto value = [](int v) { return std::uint32_t(std::max(0, v)); };
    const std::array<std::uint32_t, 12> partial{0,
                                                0,
                                                0,
                                                value(strut.bottom),
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                value(strut.bottomStartX),
                                                value(strut.bottomEndX)};
    const auto xWindow = static_cast<xcb_window_t>(window->winId());
    // Writing the same strut again would still tell everybody of a change,
    // and our own layout follows such news.
    if (holdsCardinals(connection, xWindow, "_NET_WM_STRUT_PARTIAL", partial))
        return;
    writeCardinals(connection, xWindow, "_NET_WM_STRUT_PARTIAL", partial);
    // For window managers that know only the older, whole-edge strut.
    writeCardinals(connection, xWindow, "_NET_WM_STRUT", std::span(partial).first(4));
    xcb_flush(connection);
}

}  // namespace windowlayer

void SetTopmostWindow(QWidget* window, bool topmost) {
    setStackingFlags(window, topmost, false);
}

void AttachToDesktop(QWidget* window) {
    setStackingFlags(window, false, true);
}
