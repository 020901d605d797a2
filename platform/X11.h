#pragma once

#include <xcb/xcb.h>

#include <QSize>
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

}  // namespace x11
