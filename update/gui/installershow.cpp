/*
 * Builds a splash window that does not take the focus: a label with the picture lies on a black
 * background, which shows around it as the frame. The constructor fixes the window's size from the
 * picture constants, so setPicture() can swap the label's content without a new layout.
 */
#include "update/gui/installershow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "platform/Twips.h"
#include "platform/WindowLayer.h"
#include "update/gui/SplashPictures.h"

namespace {

// The picture sits 15 twips (one pixel) from the left and top; the window is
// 40 twips wider and higher than the picture, so the frame is a little wider
// at the right and bottom.
constexpr int kPictureInsetTwips = 15;
constexpr int kFrameTwips = 40;

// At 15 twips to the pixel, 300 pixels are 4500 twips, and 4540 round to 303 pixels: one of frame
// at the left and two at the right.
int framedPixels(int picturePixels) {
    return twips::toPixelsRounded(twips::fromPixels(picturePixels) + kFrameTwips);
}

}  // namespace

installershow::installershow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), Image1(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Feedlark update"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    windowlayer::keepOffTaskbar(this);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    const int inset = twips::toPixelsRounded(kPictureInsetTwips);
    Image1->setGeometry(inset, inset, splashpictures::kWidth, splashpictures::kHeight);
    setFixedSize(framedPixels(splashpictures::kWidth), framedPixels(splashpictures::kHeight));
    setPicture(Picture::ProgramUpdate);
}

void installershow::setPicture(Picture picture) {
    m_picture = picture;
    Image1->setPixmap(QPixmap::fromImage(picture == Picture::NewInstallation
                                             ? splashpictures::newInstallation()
                                             : splashpictures::programUpdate()));
}

void installershow::showCentred() {
    // Without a primary screen the window is still shown, only not moved to the centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->geometry().center());
        move(area.topLeft());
    }
    show();
    // Handles the pending events now, so the splash can paint before the caller returns to the
    // event loop; other waiting events may run here too.
    QCoreApplication::processEvents();
}
