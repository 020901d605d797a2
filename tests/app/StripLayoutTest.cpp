// Where the strip goes: the layout arithmetic and the task bar's height.
#include <gtest/gtest.h>

#include "app/StripLayout.h"

namespace {

TEST(StripLayout, WorkedExample) {
    // 1024 x 768 pixels, 15 twips per pixel, a task bar 30 pixels high.
    const std::int16_t taskbar = striplayout::GetTaskbarHeight(11520, 15, 738);
    EXPECT_EQ(taskbar, 450);
    const striplayout::Layout layout = striplayout::compute(15360, 11520, taskbar);
    EXPECT_EQ(layout.windowLeft, 0);
    // 11520 - 450 - 240 = 10830, so the window's bottom edge meets the task bar's top edge.
    EXPECT_EQ(layout.windowTop, 10830);
    EXPECT_EQ(layout.windowWidth, 15360);
    EXPECT_EQ(layout.windowHeight, 240);
    // The 840 twips missing from the screen's width are 56 pixels, kept at the right end for the
    // two buttons and their margins.
    EXPECT_EQ(layout.stripWidth, 14520);
    EXPECT_EQ(layout.exitLeft, 15000);
    EXPECT_EQ(layout.optionLeft, 14640);
}

struct TaskbarCase {
    const char* name;
    QRect screen, workArea;
    QRect window;  // pixels
};

class TaskbarPlacement : public ::testing::TestWithParam<TaskbarCase> {};

TEST_P(TaskbarPlacement, StripSitsDirectlyAboveIt) {
    const TaskbarCase& c = GetParam();
    const auto layout = striplayout::forScreen(c.screen, c.workArea);
    EXPECT_EQ(striplayout::windowPixels(layout, c.screen), c.window);
}

// The bar's height comes from the work area's bottom edge, not its height. A bar at the top leaves
// a work area 770 high that still ends at 800, so the strip sits at 800 - 16 = 784; a bar at the
// bottom gives 770 - 16 = 754. An empty work area counts as no bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarPlacement,
    ::testing::Values(
        TaskbarCase{"bottom", {0, 0, 1280, 800}, {0, 0, 1280, 770}, {0, 754, 1280, 16}},
        TaskbarCase{"top", {0, 0, 1280, 800}, {0, 30, 1280, 770}, {0, 784, 1280, 16}},
        TaskbarCase{"left", {0, 0, 1280, 800}, {48, 0, 1232, 800}, {0, 784, 1280, 16}},
        TaskbarCase{"hidden", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 752, 1024, 16}},
        TaskbarCase{"no_work_area", {0, 0, 1024, 768}, {}, {0, 752, 1024, 16}},
        TaskbarCase{"second_screen_origin",
                    {1920, 0, 1280, 1024},
                    {1920, 0, 1280, 984},
                    {1920, 968, 1280, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripLayout, TaskbarHeightRoundsHalvesToEvenInSixteenBits) {
    EXPECT_EQ(striplayout::GetTaskbarHeight(100.5f, 1, 100), 0);           // 0.5 -> 0
    EXPECT_EQ(striplayout::GetTaskbarHeight(101.5f, 1, 100), 2);           // 1.5 -> 2
    // 39999 pixels of 15 twips would be 599985, so the result stops at the largest 16-bit value
    // instead of wrapping.
    EXPECT_EQ(striplayout::GetTaskbarHeight(40000 * 15.f, 15, 1), 32767);  // held to 16 bits
}

}  // namespace
