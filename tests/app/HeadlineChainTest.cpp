// The chain of labels without a strip: building it, the label under the
// pointer, hover colours, and a refreshed feed taking over the running chain.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QSignalSpy>

#include "app/ChainMarks.h"
#include "app/HeadlineChain.h"

namespace {

constexpr float kStripWidth = 15000;  // 1000 pixels

// Labels "<prefix><index>" with links "<prefix>/<index>", each 600 twips wide.
HeadlineChain::Built chainOf(const QString& prefix, int count) {
    HeadlineChain::Built built;
    for (int i = 0; i < count; ++i) {
        built.labels.push_back(
            {prefix + QString::number(i), prefix + "/" + QString::number(i), i == 0, 0});
        built.widths.push_back(600);
    }
    return built;
}

void placeAt(HeadlineChain& chain, const std::vector<float>& lefts) {
    for (std::size_t i = 0; i < lefts.size(); ++i)
        chain.setLeft(int(i), lefts[i]);
}

std::vector<QString> captions(const HeadlineChain& chain) {
    std::vector<QString> out;
    for (int i = 0; i < chain.count(); ++i)
        out.push_back(chain.label(i).caption);
    return out;
}

std::vector<float> lefts(const HeadlineChain& chain) {
    std::vector<float> out;
    for (int i = 0; i < chain.count(); ++i)
        out.push_back(chain.extent(i).left);
    return out;
}

const auto kFive = [] { return 5.0; };

TEST(HeadlineChain, BuildsFromTheRightEdgeWithGaps) {
    HeadlineChain chain;
    chain.replace(chainOf("a", 3), kStripWidth);
    EXPECT_EQ(lefts(chain), (std::vector<float>{15000, 15960, 16920}));
    EXPECT_EQ(chain.builtCount(), 3);
    EXPECT_EQ(chain.label(2).link, "a/2");
}

TEST(HeadlineChain, LabelUnderAPixel) {
    HeadlineChain chain;
    chain.replace(chainOf("a", 2), 0);  // 0-39 and 64-103 in pixels
    placeAt(chain, {-7, 960});          // the first starts left of pixel 0
    const struct {
        int pixel, label;
    } cases[] = {{-2, -1}, {-1, 0}, {38, 0}, {39, -1}, {63, -1}, {64, 1}, {103, 1}, {104, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(chain.labelAtPixel(c.pixel), c.label) << c.pixel;
}

TEST(HeadlineChain, HoverColoursOneHeadlineAndLeavesTheUpdatedAtLabels) {
    // Two sources: "a0" and "b0" are their "Updated at" labels.
    HeadlineChain::Built built = chainOf("a", 3);
    const HeadlineChain::Built second = chainOf("b", 2);
    built.labels.insert(built.labels.end(), second.labels.begin(), second.labels.end());
    built.widths.insert(built.widths.end(), second.widths.begin(), second.widths.end());
    HeadlineChain chain;
    chain.replace(std::move(built), 0);
    EXPECT_EQ(chain.hover(2, 7, 9), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(chain.label(2).colour, 9);
    EXPECT_EQ(chain.hover(4, 7, 9), (std::vector<int>{2, 4}));
    EXPECT_EQ(chain.hover(3, 8, 9), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(chain.hover(0, 8, 9), (std::vector<int>{}));
    EXPECT_EQ(chain.label(0).colour, 0);
    EXPECT_EQ(chain.label(3).colour, 0);
    EXPECT_EQ(chain.label(1).colour, 8);
}

TEST(ChainTakeover, LabelZeroEntersFromTheRight) {
    const struct {
        float before, after;
        bool entered;
    } cases[] = {
        {15005, 15000, false},  // on the edge: not inside yet
        {15000, 14995, true},  {15003, 14998, true}, {14995, 14990, false},  // inside already
        {20000, 19995, false},  // still beyond the edge
        {-100, 9000, true},     // went round into a short chain's strip
        {-100, 16000, false},   // went round behind a long chain
    };
    for (const auto& c : cases)
        EXPECT_EQ(chaintakeover::labelZeroEntered(c.before, c.after, 15000), c.entered)
            << c.before << " -> " << c.after;
}

TEST(HeadlineChain, AnnouncesEveryChange) {
    HeadlineChain chain;
    QSignalSpy changed(&chain, &HeadlineChain::changed);
    QSignalSpy recoloured(&chain, &HeadlineChain::recoloured);
    chain.replace(chainOf("a", 3), 0);
    chain.ticks(2, kFive, kStripWidth);
    chain.setLeft(1, 100);
    chain.hover(2, 0, 255);
    chain.hover(2, 0, 255);  // no change, nothing said
    chain.colourAll(0);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed[0][0].value<HeadlineChain::Change>(), HeadlineChain::Change::Replaced);
    EXPECT_EQ(changed[1][0].value<HeadlineChain::Change>(), HeadlineChain::Change::None);
    EXPECT_EQ(changed[2][0].value<HeadlineChain::Change>(), HeadlineChain::Change::None);
    ASSERT_EQ(recoloured.count(), 2);
    EXPECT_EQ(recoloured[0][0].toInt(), 2);
    EXPECT_EQ(recoloured[1][0].toInt(), 2);
}

TEST(ChainTakeover, NewChainStartsAtLabelZeroAndTheHeadlinesInViewRunOut) {
    HeadlineChain chain;
    chain.replace(chainOf("old", 5), 0);
    // Label 0 is about to come in; old 1 has left already, 2 to 4 are in view.
    placeAt(chain, {15002, -5000, 1000, 5000, 9000});
    EXPECT_EQ(chain.offer(chainOf("new", 3), kStripWidth), HeadlineChain::Change::None);
    EXPECT_TRUE(chain.hasOffer());

    EXPECT_EQ(chain.ticks(1, kFive, kStripWidth), HeadlineChain::Change::Replaced);
    EXPECT_FALSE(chain.hasOffer());
    EXPECT_EQ(captions(chain),
              (std::vector<QString>{"new0", "new1", "new2", "old4", "old3", "old2"}));
    EXPECT_EQ(lefts(chain), (std::vector<float>{14997, 15957, 16917, 8995, 4995, 995}));
    EXPECT_EQ(chain.label(4).link, "old/3");
    EXPECT_EQ(chain.builtCount(), 3);

    // The nearest to the left edge leaves first and is dropped, not sent round.
    placeAt(chain, {14997, 15957, 16917, 8995, 4995, 3 - 600});
    EXPECT_EQ(chain.ticks(1, kFive, kStripWidth), HeadlineChain::Change::Dropped);
    EXPECT_EQ(captions(chain), (std::vector<QString>{"new0", "new1", "new2", "old4", "old3"}));

    // A tick in which none leaves drops nothing.
    EXPECT_EQ(chain.ticks(1, kFive, kStripWidth), HeadlineChain::Change::None);
    EXPECT_EQ(chain.count(), 5);
}

// Wherever the old label 0 stood, in view or far beyond the right edge (a
// chain of one long label that went round), the new one enters at the edge.
TEST(ChainTakeover, ChainWithoutHeadlinesIsReplacedAtOnceFromTheRightEdge) {
    for (const float oldLeft : {7000.0f, -300.0f, 400000.0f}) {
        HeadlineChain chain;
        chain.replace(chainOf("old", 1), oldLeft);
        EXPECT_EQ(chain.offer(chainOf("new", 2), kStripWidth), HeadlineChain::Change::Replaced);
        EXPECT_EQ(lefts(chain), (std::vector<float>{kStripWidth, kStripWidth + 960})) << oldLeft;
        EXPECT_EQ(chain.count(), 2);
    }
}

TEST(ChainTakeover, ARebuildDropsTheWaitingChain) {
    HeadlineChain chain;
    chain.replace(chainOf("old", 3), kStripWidth);
    chain.offer(chainOf("new", 2), kStripWidth);
    chain.replace(chainOf("other", 2), kStripWidth);
    EXPECT_FALSE(chain.hasOffer());
    chain.ticks(400, kFive, kStripWidth);  // label 0 comes in and goes round
    EXPECT_EQ(captions(chain), (std::vector<QString>{"other0", "other1"}));
}

}  // namespace

namespace {

TEST(ChainMarks, ANewHeadlineLosesItsMarkOnceItHasCrossedTheStrip) {
    HeadlineChain chain;
    chain.setMarkerWidth(150);
    HeadlineChain::Built built = chainOf("a", 3);
    built.labels[2].markedNew = true;
    built.widths[2] += 150;
    chain.replace(built, 0);
    QSignalSpy crossed(&chain, &HeadlineChain::crossed);
    EXPECT_EQ(chain.markedNewCount(), 1);
    // Label 2 stands at 1920; its right end reaches the left edge after
    // (1920 + 750) / 5 ticks, taken in batches as the scroll does.
    const auto speed = [] { return 5.0; };
    chain.ticks(533, speed, kStripWidth);
    EXPECT_EQ(crossed.count(), 0);
    EXPECT_TRUE(chain.label(2).markedNew);
    chain.ticks(3, speed, kStripWidth);
    ASSERT_EQ(crossed.count(), 1);
    EXPECT_EQ(crossed[0][0].toInt(), 2);
    EXPECT_FALSE(chain.label(2).markedNew);
    EXPECT_EQ(chain.extent(2).width, 600);
    EXPECT_EQ(chain.markedNewCount(), 0);
    // Behind its predecessor as any label that goes round.
    EXPECT_EQ(chain.extent(2).left, chain.extent(1).left + chain.extent(1).width + 360);
}

TEST(ChainMarks, ReadHeadlinesShowTheReadColourExceptUnderThePointer) {
    HeadlineChain chain;
    chain.replace(chainOf("a", 4), 0);
    chain.markRead(-1, "", 3);  // no identity: nothing
    EXPECT_FALSE(chain.label(2).read);
    HeadlineChain::Built built = chainOf("a", 4);
    for (int i = 1; i < 4; ++i) {
        built.labels[std::size_t(i)].source = 0;
        built.labels[std::size_t(i)].identity = QString::number(i);
    }
    chain.replace(built, 0);
    chain.markRead(0, "2", 5);
    EXPECT_TRUE(chain.label(2).read);
    EXPECT_EQ(chain.label(2).colour, 5);
    chain.hover(2, 7, 9, 5);
    EXPECT_EQ(chain.label(2).colour, 9);
    chain.hover(3, 7, 9, 5);
    EXPECT_EQ(chain.label(2).colour, 5);
    EXPECT_EQ(chain.label(1).colour, 7);
    chain.hover(3, 7, 9);  // read headlines not dimmed
    EXPECT_EQ(chain.label(2).colour, 7);
    chain.colourAll(8, 4);
    EXPECT_EQ(chain.label(2).colour, 4);
    EXPECT_EQ(chain.label(1).colour, 8);
}

TEST(ChainMarks, HalfwayColour) {
    EXPECT_EQ(chainmarks::halfway(0x000000, 0xffffff), 0x7f7f7f);
    EXPECT_EQ(chainmarks::halfway(0x0000ff, 0x00ff00), 0x007f7f);
    EXPECT_EQ(chainmarks::halfway(13142564, 13142564), 13142564);
}

}  // namespace
