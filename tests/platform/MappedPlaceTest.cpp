// Qt's idea of where the strip stands, when a window manager takes the strip
// over as openbox was seen to on a loaded machine: it moves the window into
// a frame at the screen's corner, Qt reads a ConfigureNotify of the window
// only then, and the frame goes into place without a word to the window
// before the window is mapped.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/WindowLayer.h"
#include "platform/X11.h"

namespace {

// Waits until the X server has carried out every request sent so far.
void sync(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

TEST(MappedPlace, QtKnowsWhereTheWindowManagerMappedTheStrip) {
    QWidget strip;
    windowlayer::makeDockedStrip(&strip);
    strip.setGeometry(40, 300, 200, 16);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const QPoint placed = strip.mapToGlobal(QPoint(0, 0));
    ASSERT_EQ(placed, QPoint(40, 300));

    // The window manager, on a connection of its own.
    xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const xcb_window_t root = x11::rootWindow(manager);
    const auto window = static_cast<xcb_window_t>(strip.winId());
    const x11::ReplyPointer<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(manager, xcb_get_geometry(manager, window), nullptr));
    ASSERT_TRUE(size);
    const xcb_window_t frame = xcb_generate_id(manager);
    // The window's own requests to move come to the manager, as they would.
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_create_window(manager, XCB_COPY_FROM_PARENT, frame, root, 0, 0, size->width, size->height,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &redirect);
    xcb_unmap_window(manager, window);
    const std::uint32_t noBorder = 0;
    xcb_configure_window(manager, window, XCB_CONFIG_WINDOW_BORDER_WIDTH, &noBorder);
    xcb_reparent_window(manager, window, frame, 0, 0);
    sync(manager);
    // Qt reads the ConfigureNotify now, with the frame in the corner.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip.windowHandle()->geometry().topLeft() == QPoint(0, 0); }));

    const std::array<std::uint32_t, 2> nativePlace{std::uint32_t(size->x), std::uint32_t(size->y)};
    xcb_configure_window(manager, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         nativePlace.data());
    xcb_map_window(manager, window);
    xcb_map_window(manager, frame);
    sync(manager);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.mapToGlobal(QPoint(0, 0)) == placed; }))
        << "Qt has the strip at " << strip.mapToGlobal(QPoint(0, 0)).y();

    xcb_reparent_window(manager, window, root, std::int16_t(size->x), std::int16_t(size->y));
    xcb_destroy_window(manager, frame);
    sync(manager);
    xcb_disconnect(manager);
}
