#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/WorkArea.h"

namespace workarea {
namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t workAreaAtom(xcb_connection_t* x11) {
    static const char name[] = "_NET_WORKAREA";
    const auto cookie = xcb_intern_atom(x11, 0, std::uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(x11, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t* x11) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11)).data;
    return screen ? screen->root : xcb_window_t(XCB_NONE);
}

// The first of the work areas (one per virtual desktop; they agree).
std::optional<QRect> desktopWorkArea(xcb_connection_t* x11) {
    const auto cookie =
        xcb_get_property(x11, 0, rootWindow(x11), workAreaAtom(x11), XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(x11, cookie, nullptr), &free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QRect(int(value[0]), int(value[1]), int(value[2]), int(value[3]));
}

class WorkAreaWatch : public QObject, public QAbstractNativeEventFilter {
public:
    WorkAreaWatch(QObject* context, std::function<void()> changed, xcb_atom_t atom)
        : QObject(context), m_changed(std::move(changed)), m_atom(atom) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~WorkAreaWatch() override {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }
    // Qt already listens to the root window's properties.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_atom)
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_changed;
    xcb_atom_t m_atom;
};

}  // namespace

QRect of(const QScreen* screen) {
    xcb_connection_t* x11 = connection();
    if (!x11 || QGuiApplication::screens().size() < 2)
        return screen->availableGeometry();
    const std::optional<QRect> desktop = desktopWorkArea(x11);
    if (!desktop)
        return screen->availableGeometry();
    return onScreen(screen->geometry(), screen->devicePixelRatio(), *desktop);
}

void onChange(QObject* context, std::function<void()> changed) {
    if (xcb_connection_t* x11 = connection())
        new WorkAreaWatch(context, std::move(changed), workAreaAtom(x11));
}

}  // namespace workarea
