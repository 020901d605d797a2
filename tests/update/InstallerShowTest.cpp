// The update splash: its frame around the picture and the two pictures.
#include <gtest/gtest.h>

#include <QLabel>

#include "update/gui/SplashPictures.h"
#include "update/gui/installershow.h"

namespace {

// Counts the pixels whose HSL lightness is above 240 of 255, so nearly white edges of the letters
// count along with pure white. Each comparison adds 0 or 1.
int whitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).lightness() > 240;
    return count;
}

TEST(InstallerShow, FramesThePictureInBlack) {
    installershow splash;
    // At 15 twips to the pixel, 4500 x 2250 is 300 x 150. With the 40 more, 4540 / 15 is 302.67
    // and 2290 / 15 is 152.67, which round to 303 and 153.
    EXPECT_EQ(splash.size(), QSize(303, 153));  // 4500 x 2250 twips and 40 more
    // One black pixel shows at the left and top, and two at the right and bottom: 303 - 1 - 300 =
    // 2.
    EXPECT_EQ(splash.image()->geometry(), QRect(1, 1, 300, 150));
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash.picture(), installershow::Picture::ProgramUpdate);
}

TEST(InstallerShow, PicturesAreWhiteLetteringOnABlueGradient) {
    const QImage pictures[] = {splashpictures::newInstallation(), splashpictures::programUpdate()};
    for (const QImage& picture : pictures) {
        ASSERT_EQ(picture.size(), QSize(300, 150));
        // Both samples lie two pixels in from the left edge, in rows 2 and 147 of 0 to 149.
        // Lettering that reached them would spoil the colour checks.
        const QColor top = picture.pixelColor(2, 2), bottom = picture.pixelColor(2, 147);
        EXPECT_GT(top.blue(), top.red() + 60);
        EXPECT_GT(bottom.blue(), bottom.red() + 60);
        EXPECT_GT(top.lightness(), bottom.lightness() + 30) << "no gradient";
        EXPECT_GT(whitePixels(picture), 300) << "no lettering";
    }
    // Each picture could pass the loop alone even if both functions drew the same one.
    EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
