// Moves of the chain by whole labels: the wheel's steps and the pages of the
// motion without scrolling, with exact numbers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/ChainStep.h"
#include "app/HeadlineChain.h"
#include "settings/MotionChoice.h"

namespace {

using scrolltick::LabelExtent;

TEST(ChainStep, NextLabelIsTheNearestBeyondTheLeftEdge) {
    struct Case {
        const char* name;
        std::vector<LabelExtent> labels;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"cut by the edge", {{-100, 200}, {460, 300}, {1120, 300}}, 1},
        {"at the edge within half a pixel", {{7, 200}, {567, 300}}, 1},
        {"out of ring order", {{1120, 300}, {-100, 200}, {460, 300}}, 2},
        {"nothing beyond", {{-100, 50}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chainstep::nextLabel(c.labels), c.next);
    }
}

TEST(ChainStep, NextPageStartsWithTheFirstLabelNotWhollyShown) {
    struct Case {
        const char* name;
        std::vector<LabelExtent> labels;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"cut by the right edge", {{0, 300}, {660, 300}, {1320, 300}}, 2},
        {"ending on the right edge is shown", {{0, 300}, {700, 300}, {1360, 300}}, 2},
        {"beyond the right edge", {{0, 300}, {1200, 300}}, 1},
        {"wider than the strip at the edge", {{0, 2000}, {2360, 300}}, 1},
        {"cut by the left edge too", {{-50, 300}, {610, 300}, {1270, 300}}, 2},
        {"all shown", {{0, 300}, {660, 300}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chainstep::nextPage(c.labels, 1000), c.next);
    }
}

TEST(ChainStep, ForwardMovesAreCutIntoShortTicks) {
    EXPECT_EQ(chainstep::ticksFor(15).count, 1);
    EXPECT_EQ(chainstep::ticksFor(16).count, 2);
    EXPECT_DOUBLE_EQ(chainstep::ticksFor(16).speed, 8);
    EXPECT_EQ(chainstep::ticksFor(0.5f).count, 1);
}

TEST(ChainStep, BackBringsACutLabelIntoView) {
    std::vector<LabelExtent> labels{{-100, 200}, {460, 300}, {1120, 300}};
    ASSERT_TRUE(chainstep::stepBack(labels));
    EXPECT_EQ(labels[0].left, 0);
    EXPECT_EQ(labels[1].left, 560);
    EXPECT_EQ(labels[2].left, 1220);
}

TEST(ChainStep, BackBringsTheLabelThatWentRoundInFront) {
    // Label 0 stands at the edge; its predecessor, the last label, went
    // round to the end of the chain and comes back a gap in front of it.
    std::vector<LabelExtent> labels{{0, 200}, {560, 200}, {1120, 300}};
    ASSERT_TRUE(chainstep::stepBack(labels));
    EXPECT_EQ(labels[2].left, 0);
    EXPECT_EQ(labels[0].left, 660);
    EXPECT_EQ(labels[1].left, 1220);
    // A chain that starts further in (still coming in from the right) too.
    std::vector<LabelExtent> comingIn{{500, 200}, {1060, 200}};
    ASSERT_TRUE(chainstep::stepBack(comingIn));
    EXPECT_EQ(comingIn[1].left, 0);
    EXPECT_EQ(comingIn[0].left, 560);
}

TEST(ChainStep, ALoneLabelHasNothingToComeBack) {
    std::vector<LabelExtent> labels{{300, 200}};
    EXPECT_FALSE(chainstep::stepBack(labels));
    EXPECT_EQ(labels[0].left, 300);
}

TEST(ChainStep, ForwardAndBackAgainRestoreTheChain) {
    HeadlineChain chain;
    chain.replace({{{"Updated at", {}, true, 0}, {"One", {}, false, 0}, {"Two", {}, false, 0}},
                   {1000, 1500, 800}},
                  0);
    const std::vector<LabelExtent> before(chain.extents().begin(), chain.extents().end());
    const float stripWidth = 3000;
    for (int step = 0; step < 4; ++step)
        chain.advanceTo(*chainstep::nextLabel(chain.extents()), stripWidth);
    // The ring went round once and one label further: label 1 exactly at the edge.
    EXPECT_EQ(chain.extent(1).left, 0);
    for (int step = 0; step < 4; ++step)
        chain.stepBack();
    // Within a tick's length: label 0 goes round behind a label that has yet
    // to move in that tick, as it does while scrolling.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(chain.extents()[i].left, before[i].left, chainstep::kLongestTick)
            << "label " << i;
}

TEST(ChainStep, BackDropsTheLabelsOfAPreviousChainRunningOut) {
    HeadlineChain chain;
    const HeadlineChain::Built old{{{"Updated at", {}, true, 0}, {"Old", {}, false, 0}},
                                   {1000, 1500}};
    chain.replace(old, 0);
    // The running chain shows headlines, so the new one waits for its label 0 ...
    chain.offer({{{"Updated at", {}, true, 0}, {"New", {}, false, 0}}, {1000, 1500}}, 3000);
    // ... which comes in from the right once the old chain went round.
    chain.advanceTo(1, 3000);
    ASSERT_GT(chain.count(), chain.builtCount()) << "old headlines run out at the end";
    EXPECT_EQ(chain.stepBack(), HeadlineChain::Change::Dropped);
    EXPECT_EQ(chain.count(), chain.builtCount());
    EXPECT_EQ(chain.label(1).caption, "New");
}

TEST(MotionChoice, StoredMotionElseTheDesktopsWish) {
    struct Case {
        const char* stored;
        bool desktopWantsLess;
        Motion motion;
        bool desktopAsked;
    };
    const Case cases[] = {
        {"page", false, Motion::Page, false},    {" PAGE ", false, Motion::Page, false},
        {"scroll", true, Motion::Scroll, false}, {"", true, Motion::Page, true},
        {"", false, Motion::Scroll, true},       {"slide", true, Motion::Page, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        bool asked = false;
        EXPECT_EQ(motionchoice::fromSetting(c.stored,
                                            [&] {
                                                asked = true;
                                                return c.desktopWantsLess;
                                            }),
                  c.motion);
        EXPECT_EQ(asked, c.desktopAsked);
    }
}

TEST(MotionChoice, PageSecondsHeldToASensibleRange) {
    EXPECT_EQ(motionchoice::pageSeconds("6"), 6);
    EXPECT_EQ(motionchoice::pageSeconds("2.6"), 3);
    EXPECT_EQ(motionchoice::pageSeconds("0"), 1);
    EXPECT_EQ(motionchoice::pageSeconds("-4"), 1);
    EXPECT_EQ(motionchoice::pageSeconds("1e9"), 3600);
    EXPECT_EQ(motionchoice::pageSeconds("soon"), 6);
    EXPECT_EQ(motionchoice::pageSeconds(""), 6);
}

}  // namespace
