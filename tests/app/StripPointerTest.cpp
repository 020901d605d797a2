// What the pointer does on the ticker, from the events of StripInput alone:
// the same for the X11 strip and the Wayland layer.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/StripPointer.h"

namespace {

using Part = StripPointer::Target::Part;

// Labels of 8 pixels with gaps of 2 from x = 0 to 99, then the options
// button at 100..115 and the exit button at 120..135.
StripPointer::Target targetAt(QPointF position) {
    const int x = int(position.x());
    if (x < 100)
        return {Part::Labels, x % 10 < 8 ? x / 10 : -1};
    if (x >= 100 && x < 116)
        return {Part::OptionButton};
    if (x >= 120 && x < 136)
        return {Part::ExitButton};
    return {};
}

struct Spies {
    explicit Spies(StripPointer& pointer)
        : hovered(&pointer, &StripPointer::labelHovered),
          clicked(&pointer, &StripPointer::labelClicked),
          options(&pointer, &StripPointer::optionButtonClicked),
          exit(&pointer, &StripPointer::exitButtonClicked),
          entered(&pointer, &StripPointer::labelsEntered),
          left(&pointer, &StripPointer::labelsLeft) {}
    QSignalSpy hovered, clicked, options, exit, entered, left;
};

TEST(StripPointer, HoverNamesTheLabelUnderThePointer) {
    StripPointer pointer(targetAt);
    Spies spies(pointer);
    pointer.pointerEntered({35, 5});
    pointer.pointerMoved({38, 5});  // between labels 3 and 4
    pointer.pointerMoved({52, 5});
    ASSERT_EQ(spies.hovered.count(), 2);
    EXPECT_EQ(spies.hovered[0][0].toInt(), 3);
    EXPECT_EQ(spies.hovered[1][0].toInt(), 5);
}

TEST(StripPointer, ClickIsALeftPressAndReleaseOverTheSameTarget) {
    struct Case {
        const char* name;
        double pressX, releaseX;
        Qt::MouseButton button;
        int label, options, exit;  // label clicked (-1: none), button clicks
    } cases[] = {
        {"same label", 41, 47, Qt::LeftButton, 4, 0, 0},
        {"label moved away", 41, 52, Qt::LeftButton, -1, 0, 0},
        {"into a gap", 41, 49, Qt::LeftButton, -1, 0, 0},
        {"right button", 41, 41, Qt::RightButton, -1, 0, 0},
        {"options button", 101, 114, Qt::LeftButton, -1, 1, 0},
        {"exit button", 121, 130, Qt::LeftButton, -1, 0, 1},
        {"from options onto exit", 101, 121, Qt::LeftButton, -1, 0, 0},
        {"from a label onto a button", 41, 101, Qt::LeftButton, -1, 0, 0},
        {"in the margin", 117, 117, Qt::LeftButton, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripPointer pointer(targetAt);
        Spies spies(pointer);
        pointer.buttonPressed({c.pressX, 5}, c.button);
        pointer.buttonReleased({c.releaseX, 5}, c.button);
        EXPECT_EQ(spies.clicked.count(), c.label >= 0 ? 1 : 0);
        if (c.label >= 0 && !spies.clicked.isEmpty()) {
            EXPECT_EQ(spies.clicked[0][0].toInt(), c.label);
        }
        EXPECT_EQ(spies.options.count(), c.options);
        EXPECT_EQ(spies.exit.count(), c.exit);
    }
}

TEST(StripPointer, TellsWhenThePointerComesOntoTheLabelsAndLeavesThem) {
    StripPointer pointer(targetAt);
    Spies spies(pointer);
    pointer.pointerEntered({110, 5});  // onto a button first
    EXPECT_EQ(spies.entered.count(), 0);
    pointer.pointerMoved({90, 5});
    pointer.pointerMoved({20, 5});
    EXPECT_EQ(spies.entered.count(), 1);
    EXPECT_TRUE(pointer.isOverLabels());
    pointer.pointerMoved({125, 5});
    EXPECT_EQ(spies.left.count(), 1);
    pointer.pointerMoved({5, 5});
    pointer.pointerLeft();
    pointer.pointerLeft();  // told twice, as the strip and the window both may
    EXPECT_EQ(spies.entered.count(), 2);
    EXPECT_EQ(spies.left.count(), 2);
    EXPECT_FALSE(pointer.isOverLabels());
    // An entry is one, even where the pointer was thought over the labels already.
    pointer.pointerEntered({5, 5});
    pointer.pointerEntered({6, 5});
    EXPECT_EQ(spies.entered.count(), 4);
}

}  // namespace
