#include "platform/MappedPlace.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "platform/X11.h"

namespace {

class PlaceAfterMapping : public x11::EventWatch {
public:
    explicit PlaceAfterMapping(QWidget* window)
        : EventWatch(XCB_MAP_NOTIFY, window), m_window(window) {}

protected:
    void seen(const xcb_generic_event_t& event) override {
        const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle ||
            reinterpret_cast<const xcb_map_notify_event_t&>(event).window != handle->winId())
            return;
        // Looked at once Qt has read this event and those before it.
        QMetaObject::invokeMethod(this, &PlaceAfterMapping::correct, Qt::QueuedConnection);
    }

private:
    void correct() {
        QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        xcb_connection_t* connection = x11::connection();
        if (!handle || !connection)
            return;
        const auto cookie =
            xcb_translate_coordinates(connection, static_cast<xcb_window_t>(handle->winId()),
                                      x11::rootWindow(connection), 0, 0);
        const x11::ReplyPointer<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(connection, cookie, nullptr));
        if (!reply)
            return;
        // Qt scales the whole desktop by one factor, origins included.
        const qreal ratio = handle->devicePixelRatio();
        const QRect known = handle->geometry();
        const auto off = [ratio](int logical, int native) {
            return std::abs(logical * ratio - native) >= ratio;
        };
        if (!off(known.x(), reply->dst_x) && !off(known.y(), reply->dst_y))
            return;
        // Asks for the place the window has: Qt takes it as known at once,
        // and the window manager has nothing to move.
        handle->setGeometry(QRect(
            QPoint(int(std::lround(reply->dst_x / ratio)), int(std::lround(reply->dst_y / ratio))),
            known.size()));
    }

    QPointer<QWidget> m_window;
};

}  // namespace

namespace mappedplace {

void keepTrue(QWidget* window) {
    new PlaceAfterMapping(window);
}

}  // namespace mappedplace
