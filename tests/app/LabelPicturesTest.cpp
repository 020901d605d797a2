// What the strip keeps for drawing its labels while a long chain runs
// through it: the laid-out text and the picture of the labels in view only.
#include <gtest/gtest.h>

#include "app/HeadlineChain.h"
#include "app/gui/LabelPictures.h"

namespace {

TEST(LabelPictures, KeepOnlyTheLabelsInView) {
    HeadlineChain chain;
    HeadlineChain::Built built;
    for (int n = 0; n < 200; ++n) {
        built.labels.push_back({QStringLiteral("Headline %1").arg(n), {}, n == 0, 0});
        built.widths.push_back(1500);
    }
    chain.replace(std::move(built), 0);
    QFont bold;
    bold.setBold(true);
    LabelPictures pictures(chain, QFont(), bold);

    // Every label crosses the view once, three at a time.
    for (int first = 0; first + 3 <= chain.count(); first += 3) {
        std::vector<StripCanvas::Placed> inView;
        for (int index = first; index < first + 3; ++index)
            inView.push_back({index, (index - first) * 100, 100});
        pictures.keepOnly(inView);
        for (const StripCanvas::Placed& label : inView)
            EXPECT_FALSE(pictures.picture(label, QSize(100, 20), 1.0).image.isNull());
        EXPECT_EQ(pictures.keptCount(), 3);
    }
    pictures.keepOnly({});
    EXPECT_EQ(pictures.keptCount(), 0);
}

}  // namespace
