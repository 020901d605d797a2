// One tick of the scroll, with exact numbers.
#include <gtest/gtest.h>

#include <vector>

#include "app/ScrollTick.h"

namespace {

using scrolltick::LabelExtent;

std::vector<LabelExtent> ticked(std::vector<LabelExtent> labels, double speed) {
    scrolltick::tick(labels, [speed] { return speed; });
    return labels;
}

void expectLefts(const std::vector<LabelExtent>& labels, const std::vector<float>& lefts) {
    ASSERT_EQ(labels.size(), lefts.size());
    for (std::size_t i = 0; i < lefts.size(); ++i)
        EXPECT_EQ(labels[i].left, lefts[i]) << "label " << i;
}

TEST(ScrollTick, MovesEveryLabelBySpeed) {
    expectLefts(ticked({{1000, 50}, {1410, 70}}, 5), {995, 1405});
    expectLefts(ticked({{1000, 50}, {1410, 70}}, 80), {920, 1330});
    expectLefts(ticked({{1000, 50}}, 0), {1000});
    expectLefts(ticked({{1000, 50}}, -5), {1005});  // to the right; never re-placed
}

TEST(ScrollTick, RightEndOnTheEdgeIsReplaced) {
    // Label 1 ends exactly at 0 after the move: it goes 360 behind label 0.
    expectLefts(ticked({{500, 100}, {-95, 100}}, 5), {495, 955});
    // Half a twip still inside: it stays.
    expectLefts(ticked({{500, 100}, {-94.5f, 100}}, 5), {495, -99.5f});
}

TEST(ScrollTick, ChainOfFourWithSpeedFive) {
    // Label 1 leaves: it goes 360 behind label 0's right end (label 0 moved already).
    expectLefts(ticked({{200, 300}, {-400, 400}, {20, 100}, {480, 100}}, 5), {195, 855, 15, 475});
    // Label 0 leaves: it goes behind the last label, which moves afterwards: a gap of 365.
    const auto after = ticked({{-295, 300}, {100, 100}, {560, 100}, {1020, 100}}, 5);
    expectLefts(after, {1480, 95, 555, 1015});
    EXPECT_EQ(after[0].left - (after[3].left + after[3].width), 365);
}

TEST(ScrollTick, LoneLabelReentersNearTheLeftEdge) {
    const auto after = ticked({{-298, 300}}, 5);
    EXPECT_EQ(after[0].left, 357);  // its own moved end plus 360
}

TEST(ScrollTick, SpeedIsAskedForEachLabel) {
    std::vector<LabelExtent> labels{{100, 10}, {200, 10}, {300, 10}, {400, 10}};
    const std::vector<double> speeds{5, 5, 80, 80};
    std::size_t asked = 0;
    scrolltick::tick(labels, [&] { return speeds[asked++]; });
    EXPECT_EQ(asked, 4u);
    expectLefts(labels, {95, 195, 220, 320});
}

TEST(ScrollTick, SinglePrecisionPositions) {
    // The move is computed in double precision and stored in single precision.
    std::vector<LabelExtent> labels{{16777216.0f, 10}};
    scrolltick::tick(labels, [] { return 0.5; });
    EXPECT_EQ(labels[0].left, 16777216.0f);  // 16777215.5 has no float: rounds to even
    std::vector<LabelExtent> fine{{0.1f, 1000}};
    scrolltick::tick(fine, [] { return 0.2; });
    EXPECT_EQ(fine[0].left, static_cast<float>(double(0.1f) - 0.2));
}

}  // namespace

namespace {

TEST(ChainPlacement, EachLabelFollowsItsPredecessorByTheGap) {
    const struct {
        const char* name;
        std::vector<LabelExtent> labels;  // only the widths count
        float firstLeft;
        std::vector<float> lefts;
    } cases[] = {
        {"empty", {}, 19200, {}},
        {"label_zero_alone", {{0, 2400}}, 19200, {19200}},
        {"chain", {{0, 2400}, {0, 900}, {0, 15}}, 19200, {19200, 21960, 23220}},
        {"empty_caption", {{0, 0}, {0, 0}, {0, 30}}, 0, {0, 360, 720}},
        // Sums are made in double precision and stored in single precision.
        {"single_precision", {{0, 0.1f}, {0, 0}}, 16777216, {16777216, 16777576}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        scrolltick::placeChain(c.labels, c.firstLeft);
        expectLefts(c.labels, c.lefts);
    }
}

}  // namespace

namespace {

TEST(ScrollTicks, ManyTicksReadTheSpeedForEachLabelOfEachTick) {
    // The speed changes from 5 to 80 in the middle of the second tick.
    std::vector<LabelExtent> batched{{100, 10}, {200, 10}, {300, 10}};
    int asked = 0;
    scrolltick::ticks(batched, 3, [&] { return ++asked <= 4 ? 5.0 : 80.0; });
    EXPECT_EQ(asked, 9);
    expectLefts(batched, {100 - 5 - 5 - 80, 200 - 5 - 80 - 80, 300 - 5 - 80 - 80});
}

}  // namespace
