// The conversions between twips and pixels, each with its own rounding.
#include <gtest/gtest.h>

#include "platform/Twips.h"

namespace {

// At 15 twips to a pixel, 22.5 is 1.5 pixels: 2 rounded, 1 truncated or floored. The ways part
// below zero: -7.5 is half a pixel, which rounds away from zero to -1, truncates to 0 and floors
// to -1.
TEST(Twips, EachConversionRoundsItsOwnWay) {
    const struct {
        double twips;
        int rounded, truncated, floored;
    } cases[] = {
        {0, 0, 0, 0},
        {15, 1, 1, 1},
        {22, 1, 1, 1},
        {22.5, 2, 1, 1},
        {29.9, 2, 1, 1},
        {7.4, 0, 0, 0},
        {7.5, 1, 0, 0},
        {-7.5, -1, 0, -1},
        {-14, -1, 0, -1},
        {-15, -1, -1, -1},
        {-16, -1, -1, -2},
        {240, 16, 16, 16},
        {19200, 1280, 1280, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(twips::toPixelsRounded(c.twips), c.rounded);
        EXPECT_EQ(twips::toPixelsTruncated(float(c.twips)), c.truncated);
        EXPECT_EQ(twips::toPixelsFloor(float(c.twips)), c.floored);
    }
}

// Whole numbers this small are exact in a float, so plain equality will do.
TEST(Twips, PixelsBecomeFifteenTwipsEach) {
    EXPECT_EQ(twips::fromPixels(0), 0.0f);
    EXPECT_EQ(twips::fromPixels(1), 15.0f);
    EXPECT_EQ(twips::fromPixels(1280), 19200.0f);
    EXPECT_EQ(twips::fromPixels(-2), -30.0f);
}

}  // namespace
