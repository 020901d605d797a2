#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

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
    xcb_connection_t* connection = x11::connection();
    if (!connection || QGuiApplication::screens().size() < 2)
        return screen->availableGeometry();
    const std::optional<QRect> desktop = desktopWorkArea(connection);
    if (!desktop)
        return screen->availableGeometry();
    return onScreen(screen->geometry(), screen->devicePixelRatio(), *desktop);
}

void onChange(QObject* context, std::function<void()> changed) {
    if (xcb_connection_t* connection = x11::connection())
        new WorkAreaWatch(context, std::move(changed), workAreaAtom(connection));
}

}  // namespace workarea
