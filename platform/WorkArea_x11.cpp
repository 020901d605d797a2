#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/WorkArea.h"
#include "platform/X11.h"

namespace workarea {
namespace {

xcb_atom_t workAreaAtom(xcb_connection_t* connection) {
    // Atoms last as long as the X server.
    static const xcb_atom_t atom = x11::atom(connection, "_NET_WORKAREA");
    return atom;
}

// The first of the work areas (one per virtual desktop; they agree).
std::optional<QRect> desktopWorkArea(xcb_connection_t* connection) {
    const auto cookie = xcb_get_property(connection, 0, x11::rootWindow(connection),
                                         workAreaAtom(connection), XCB_ATOM_CARDINAL, 0, 4);
    const x11::ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QRect(int(value[0]), int(value[1]), int(value[2]), int(value[3]));
}

// What reads the struts of the desktop's windows asks of the X server.
struct StrutAtoms {
    xcb_atom_t clientList, strut, strutPartial;
};

const StrutAtoms& strutAtoms(xcb_connection_t* connection) {
    static const StrutAtoms atoms{x11::atom(connection, "_NET_CLIENT_LIST"),
                                  x11::atom(connection, "_NET_WM_STRUT"),
                                  x11::atom(connection, "_NET_WM_STRUT_PARTIAL")};
    return atoms;
}

std::vector<xcb_window_t> managedWindows(xcb_connection_t* connection) {
    const auto cookie =
        xcb_get_property(connection, 0, x11::rootWindow(connection),
                         strutAtoms(connection).clientList, XCB_ATOM_WINDOW, 0, 4096);
    const x11::ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* value = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(value, value + xcb_get_property_value_length(reply.get()) / 4);
}

// A window's strut: the partial one, else the older one over whole edges.
std::optional<Strut> strutOf(xcb_connection_t* connection, xcb_get_property_cookie_t partialCookie,
                             xcb_get_property_cookie_t wholeCookie) {
    const x11::ReplyPointer<xcb_get_property_reply_t> partial(
        xcb_get_property_reply(connection, partialCookie, nullptr));
    const x11::ReplyPointer<xcb_get_property_reply_t> whole(
        xcb_get_property_reply(connection, wholeCookie, nullptr));
    const auto values = [](const xcb_get_property_reply_t* reply, int count) {
        return reply && reply->format == 32 && xcb_get_property_value_length(reply) >= count * 4
                   ? static_cast<const std::uint32_t*>(xcb_get_property_value(reply))
                   : nullptr;
    };
    constexpr int kWholeEdge = 1 << 30;
    if (const std::uint32_t* v = values(partial.get(), 12))
        return Strut{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]),  int(v[5]),
                     int(v[6]), int(v[7]), int(v[8]), int(v[9]), int(v[10]), int(v[11])};
    if (const std::uint32_t* v = values(whole.get(), 4))
        return Strut{int(v[0]), int(v[1]),  int(v[2]), int(v[3]),  0, kWholeEdge,
                     0,         kWholeEdge, 0,         kWholeEdge, 0, kWholeEdge};
    return std::nullopt;
}

// Our own windows: asking for their events here would replace what Qt asks.
std::vector<xcb_window_t> ownWindows() {
    std::vector<xcb_window_t> windows;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle())
            windows.push_back(static_cast<xcb_window_t>(window->winId()));
    }
    return windows;
}

// The struts of every managed window but ours. Each of those windows is
// asked to tell of its property changes, so that a panel that sets or
// changes its strut while our own reservation hides it from the work area
// is still seen (see onChange()).
std::vector<Strut> otherStruts(xcb_connection_t* connection) {
    const StrutAtoms& atoms = strutAtoms(connection);
    std::vector<xcb_window_t> windows = managedWindows(connection);
    for (xcb_window_t own : ownWindows())
        std::erase(windows, own);
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    std::vector<xcb_void_cookie_t> watches;
    for (xcb_window_t window : windows) {
        cookies.emplace_back(
            xcb_get_property(connection, 0, window, atoms.strutPartial, XCB_ATOM_CARDINAL, 0, 12),
            xcb_get_property(connection, 0, window, atoms.strut, XCB_ATOM_CARDINAL, 0, 4));
        // Another program's window: this mask is ours alone and adds to its own.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        watches.push_back(
            xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    }
    std::vector<Strut> struts;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (const std::optional<Strut> strut =
                strutOf(connection, cookies[i].first, cookies[i].second))
            struts.push_back(*strut);
    }
    // A window that has gone meanwhile is no panel; its error is not news.
    for (const xcb_void_cookie_t watch : watches)
        std::free(xcb_request_check(connection, watch));
    return struts;
}

// Qt already listens to the root window's properties.
class WorkAreaWatch : public x11::EventWatch {
public:
    WorkAreaWatch(QObject* context, std::function<void()> changed, std::vector<xcb_atom_t> atoms)
        : EventWatch(XCB_PROPERTY_NOTIFY, context),
          m_changed(std::move(changed)),
          m_atoms(std::move(atoms)) {}

protected:
    void seen(const xcb_generic_event_t& event) override {
        const xcb_atom_t atom = reinterpret_cast<const xcb_property_notify_event_t&>(event).atom;
        if (std::find(m_atoms.begin(), m_atoms.end(), atom) != m_atoms.end())
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_changed;
    std::vector<xcb_atom_t> m_atoms;
};

}  // namespace

QRect of(const QScreen* screen) {
    xcb_connection_t* connection = x11::connection();
    if (!connection || QGuiApplication::screens().size() < 2)
        return screen->availableGeometry();
    const std::optional<QRect> desktop = desktopWorkArea(connection);
    if (!desktop)
        return screen->availableGeometry();
    return onScreen(screen->geometry(), screen->devicePixelRatio(), *desktop);
}

QRect besideOtherPanels(const QScreen* screen) {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return screen->availableGeometry();
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    const auto toNative = [ratio](int value) { return int(std::lround(value * ratio)); };
    const QRect native(toNative(logical.x()), toNative(logical.y()), toNative(logical.width()),
                       toNative(logical.height()));
    const std::vector<Strut> struts = otherStruts(connection);
    return onScreen(logical, ratio, freeOfStruts(native, x11::desktopSize(connection), struts));
}

void onChange(QObject* context, std::function<void()> changed) {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return;
    // The work area, and what a window that reserves its own rows places
    // itself from: the list of windows and their struts.
    const StrutAtoms& atoms = strutAtoms(connection);
    new WorkAreaWatch(
        context, std::move(changed),
        {workAreaAtom(connection), atoms.clientList, atoms.strut, atoms.strutPartial});
}

}  // namespace workarea
