#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <cstdlib>
#include <memory>

// What the X11 parts of the program share: Qt's connection to the X server,
// the root window and atoms.
namespace x11 {

// Qt's connection, or null where the program does not run on X11.
xcb_connection_t* connection();
// The first screen's root window, or XCB_NONE.
xcb_window_t rootWindow(xcb_connection_t* connection);
// The size of the whole desktop (the root window) in native pixels now.
QSize desktopSize(xcb_connection_t* connection);
// The atom of `name`, asked of the X server; XCB_ATOM_NONE if it does not answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

// A reply of the X server, which libxcb allocates with malloc.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// Hears the X events of one type as Qt reads them, for as long as it lives;
// Qt goes on handling every event itself.
class EventWatch : public QObject, public QAbstractNativeEventFilter {
public:
    EventWatch(std::uint8_t eventType, QObject* parent);
    ~EventWatch() override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) final;

protected:
    virtual void seen(const xcb_generic_event_t& event) = 0;

private:
    const std::uint8_t m_eventType;
};

}  // namespace x11
