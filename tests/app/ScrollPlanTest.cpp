// The scroll's sleep between the ticks that show: it wakes exactly at the
// first tick that moves a label in view to another pixel or re-places a label,
// and the ticks it then runs at once leave every label where single ticks
// would, to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "app/ScrollPlan.h"
#include "app/ScrollTick.h"
#include "platform/Twips.h"

namespace {

using scrolltick::LabelExtent;

constexpr int kStripPixels = 200;
constexpr int kLimit = 100;

// What the strip shows: the pixel of every label in view.
std::vector<std::pair<std::size_t, int>> shown(const std::vector<LabelExtent>& labels) {
    std::vector<std::pair<std::size_t, int>> pixels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int left = twips::toPixelsFloor(labels[i].left);
        if (scrollplan::isVisible(left, twips::toPixelsTruncated(labels[i].width), kStripPixels))
            pixels.emplace_back(i, left);
    }
    return pixels;
}

bool sameBits(const std::vector<LabelExtent>& a, const std::vector<LabelExtent>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(LabelExtent)) == 0;
}

// Some labels in view, some beyond the right edge, widths in whole pixels.
std::vector<LabelExtent> chain(std::initializer_list<int> pixelWidths, float firstLeft) {
    std::vector<LabelExtent> labels;
    for (int width : pixelWidths)
        labels.push_back({0, twips::fromPixels(width)});
    scrolltick::placeChain(labels, firstLeft);
    return labels;
}

// Runs `total` ticks twice: one by one, and the way the ticker does it, in
// batches as long as the plan says, a batch cut short where the speed
// changes. Checks that no tick inside a batch would have changed the screen,
// that the last tick of a batch does (unless it was cut short or hit the
// limit), and that both runs end on the same bits.
void checkAgainstSingleTicks(std::vector<LabelExtent> labels,
                             const std::function<double(int)>& speedAtTick, int total) {
    std::vector<LabelExtent> single = labels;
    int done = 0;
    while (done < total) {
        const double speed = speedAtTick(done);
        const std::optional<int> planned =
            scrollplan::ticksUntilNextPixel(labels, speed, kStripPixels, kLimit);
        int batch = planned.value_or(total - done);
        // A change of speed wakes the ticker: the batch ends before it.
        int cut = 1;
        while (cut < batch && done + cut < total && speedAtTick(done + cut) == speed)
            ++cut;
        const bool cutShort = cut < batch;
        batch = std::min({batch, cut, total - done});
        const auto before = shown(single);
        for (int n = 1; n <= batch; ++n) {
            const auto positions = single;
            scrolltick::tick(single, [&] { return speedAtTick(done + n - 1); });
            bool replaced = false;
            for (std::size_t i = 0; i < single.size(); ++i)
                replaced |= single[i].left > positions[i].left && speed > 0;
            const bool changed = replaced || shown(single) != before;
            if (n < batch || !planned) {
                ASSERT_FALSE(changed)
                    << "tick " << done + n << " showed inside a batch of " << batch;
            } else if (!cutShort && *planned < kLimit && done + batch < total) {
                ASSERT_TRUE(changed) << "woke at tick " << done + n << " for nothing";
            }
        }
        scrolltick::ticks(labels, batch, [&] { return speed; });
        done += batch;
        ASSERT_TRUE(sameBits(labels, single)) << "after tick " << done;
    }
}

TEST(ScrollPlan, BatchesEndWhereTheScreenChangesAndMatchSingleTicks) {
    const struct {
        const char* name;
        std::vector<LabelExtent> labels;
        std::function<double(int)> speed;
        int ticks;
    } cases[] = {
        {"still", chain({40, 60, 30}, 1500), [](int) { return 0.0; }, 300},
        {"one twip", chain({40, 60, 30}, 1500), [](int) { return 1.0; }, 3000},
        {"default speed", chain({40, 60, 30, 80}, 2900), [](int) { return 5.0; }, 4000},
        {"seven", chain({40, 60, 30, 80}, 2900), [](int) { return 7.0; }, 3000},
        {"fastest", chain({40, 60, 30, 80}, 2900), [](int) { return 80.0; }, 2000},
        {"lone label", chain({120}, 2900), [](int) { return 5.0; }, 3000},
        {"slower than a float step", chain({40}, 1e8f), [](int) { return 1.0; }, 200},
        {"backwards", chain({40, 60}, -500), [](int) { return -5.0; }, 1000},
        {"changed midway", chain({40, 60, 30, 80}, 2900),
         [](int tick) {
             return tick < 500 ? 5.0 : tick < 900 ? 80.0 : tick < 1200 ? 0.0 : 7.0;
         },
         2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        checkAgainstSingleTicks(c.labels, c.speed, c.ticks);
    }
}

TEST(ScrollPlan, HowLongItSleeps) {
    const std::vector<LabelExtent> inView{{150, 300}};  // 10 px from the left edge
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(inView, 5, kStripPixels, kLimit), 1);  // 145: pixel 9
    const std::vector<LabelExtent> onPixelStart{{150 - 5, 300}};
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(onPixelStart, 5, kStripPixels, kLimit), 3);
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(onPixelStart, 80, kStripPixels, kLimit), 1);
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(onPixelStart, 0, kStripPixels, kLimit), std::nullopt);
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(onPixelStart, 0.01, kStripPixels, kLimit), kLimit);
    // Beyond the right edge, it sleeps until the label enters.
    const std::vector<LabelExtent> beyond{{float(kStripPixels * 15 + 100), 300}};
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(beyond, 5, kStripPixels, kLimit), 21);
    // A label out of view on the left wakes it when it is re-placed.
    const std::vector<LabelExtent> leaving{{-290, 300}, {float(kStripPixels * 15 + 3000), 300}};
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(leaving, 5, kStripPixels, kLimit), 2);
    // Still, but a label already out on the left is re-placed by the next tick.
    const std::vector<LabelExtent> stuck{{-300, 300}};
    EXPECT_EQ(scrollplan::ticksUntilNextPixel(stuck, 0, kStripPixels, kLimit), 1);
    EXPECT_EQ(scrollplan::ticksUntilNextPixel({}, 5, kStripPixels, kLimit), std::nullopt);
}

}  // namespace
