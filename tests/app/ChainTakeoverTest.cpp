// A refreshed feed taking over the running chain.
#include <gtest/gtest.h>

#include "app/ChainTakeover.h"
#include "app/HeadlineStrip.h"

namespace {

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

class Takeover : public ::testing::Test {
protected:
    Takeover() { strip.resize(1000, 16); }  // 15000 twips wide

    // Labels with the given lefts, captions "<prefix><index>", links "<prefix>/<index>".
    void build(const QString& prefix, const std::vector<float>& lefts) {
        strip.resizeLabels(int(lefts.size()));
        links.clear();
        for (int i = 0; i < int(lefts.size()); ++i) {
            strip.setLabel(i, prefix + QString::number(i), Qt::black, i == 0);
            strip.setLabelLeft(i, lefts[std::size_t(i)]);
            links.push_back(prefix + "/" + QString::number(i));
        }
    }
    std::vector<QString> captions() const {
        std::vector<QString> out;
        for (int i = 0; i < strip.labelCount(); ++i)
            out.push_back(strip.label(i).caption);
        return out;
    }

    HeadlineStrip strip;
    std::vector<QString> links;
};

TEST_F(Takeover, NewChainStartsAtLabelZeroAndTheHeadlinesInViewRunOut) {
    // Label 0 has just come in; old 1 has left already, 2 to 4 are in view.
    build("old", {14990, -5000, 1000, 5000, 9000});
    const auto departing = chaintakeover::inView(strip, links);
    ASSERT_EQ(departing.size(), 3u);

    // The new chain as built: label 0 at the right edge, the rest behind it.
    build("new", {15000, 16000, 18000});
    chaintakeover::continueFrom(strip, links, 14990, departing);
    EXPECT_EQ(captions(), (std::vector<QString>{"new0", "new1", "new2", "old4", "old3", "old2"}));
    const std::vector<float> lefts{14990, 15990, 17990, 9000, 5000, 1000};
    for (int i = 0; i < strip.labelCount(); ++i)
        EXPECT_EQ(strip.extent(i).left, lefts[std::size_t(i)]) << "label " << i;
    EXPECT_EQ(links, (std::vector<QString>{"new/0", "new/1", "new/2", "old/4", "old/3", "old/2"}));

    // The nearest to the left edge leaves first and is dropped, not sent round.
    const float width = strip.extent(5).width;
    strip.setLabelLeft(5, 3 - width);
    const std::vector<float> before{9000, 5000, 3 - width};
    scrolltick::tick(strip.extents(), [] { return 5.0; });
    EXPECT_EQ(chaintakeover::dropDeparted(strip, links, before), 2);
    EXPECT_EQ(captions(), (std::vector<QString>{"new0", "new1", "new2", "old4", "old3"}));
    EXPECT_EQ(links.size(), 5u);

    // A tick in which none leaves drops nothing.
    const std::vector<float> still{strip.extent(3).left, strip.extent(4).left};
    scrolltick::tick(strip.extents(), [] { return 5.0; });
    EXPECT_EQ(chaintakeover::dropDeparted(strip, links, still), 2);
}

TEST_F(Takeover, EmptyChainIsReplacedWhereLabelZeroStands) {
    build("old", {7000});
    const auto departing = chaintakeover::inView(strip, links);
    EXPECT_TRUE(departing.empty());
    build("new", {15000, 16000});
    chaintakeover::continueFrom(strip, links, 7000, departing);
    EXPECT_EQ(strip.extent(0).left, 7000);
    EXPECT_EQ(strip.extent(1).left, 8000);
    EXPECT_EQ(strip.labelCount(), 2);
}

}  // namespace
