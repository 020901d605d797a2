/*
 * Builds the about dialog from labels, a picture, a link and a Done button at fixed places, and
 * draws a red rule behind them in paintEvent(). The constructor makes the controls first and then
 * calls load(), which puts the stored version into Label4 and Label9. The settings are held by
 * reference, so they must outlive the dialog.
 */
#include "about/frmabout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "BuildSettings.h"
#include "about/AboutPicture.h"
#include "about/AboutVersion.h"
#include "about/WebLink.h"
#include "platform/DesignPlace.h"
#include "platform/LinkOpener.h"
#include "platform/ScreenCentre.h"
#include "platform/WindowLayer.h"
#include "settings/Settings.h"

namespace {

using designplace::calibri;
using designplace::placed;

const QColor kTitleRed(0x80, 0x00, 0x00);
const QColor kVersionGreen(0x00, 0x40, 0x00);
const QColor kLinkBlue(0x11, 0x70, 0xAE);

// The parent owns the label, so callers may drop the returned pointer. The colour is set in a copy
// of the palette, which leaves the other colour roles as they were.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              const QColor& colour, Qt::Alignment alignment, int left, int top, int width,
              int height) {
    auto* caption = placed(new QLabel(text, parent), name, left, top, width, height);
    caption->setFont(font);
    caption->setAlignment(alignment);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    caption->setPalette(palette);
    return caption;
}

}  // namespace

frmabout::frmabout(const Settings& settings, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings) {
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral(" About Feedlark"));
    setFixedSize(designplace::rect(0, 0, 6060, 3495).size());
    windowlayer::keepOffTaskbar(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Starts above the window and ends at 4050, below the window's 3495, so the picture is cut at
    // both ends. At 15 units to the pixel the width of 1530 is 102 pixels: the picture's 100 and a
    // frame line on each side.
    auto* image = placed(new QLabel(this), "Image1", 0, -480, 1530, 4530);
    image->setFrameStyle(QFrame::Box | QFrame::Plain);
    image->setLineWidth(1);
    image->setPixmap(aboutpicture::draw());

    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    label(this, "Label1", QStringLiteral("Feed"), calibri(36, true), kTitleRed, topLeft, 1560, -120,
          2415, 1095);
    // Starts 480 to the right of and 480 below "Feed", so the two boxes overlap.
    label(this, "Label6", QStringLiteral("lark"), calibri(36, true), kTitleRed, topLeft, 2040, 360,
          2415, 1095);
    // This text and that of Label9 stand only until load() replaces them.
    Label4 = label(this, "Label4", QStringLiteral("v1.0"), calibri(9.75, true), kVersionGreen,
                   topLeft, 3960, 840, 2295, 255);
    Label9 = label(this, "Label9", QStringLiteral("Build 1.5.0.0"), calibri(8.25), Qt::black,
                   topLeft, 3960, 1080, 2295, 255);
    label(this, "Label2", QStringLiteral("Copyright \u00A9 2026 Quorvane"), calibri(9), Qt::black,
          Qt::AlignHCenter | Qt::AlignTop, 1680, 1440, 4215, 255);
    Label5 = placed(new WebLink(QString::fromUtf8(buildsettings::kMakerUrl), this), "Label5", 2520,
                    1680, 2535, 255);
    Label5->setFont(calibri(9));
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette blue = Label5->palette();
    blue.setColor(QPalette::WindowText, kLinkBlue);
    Label5->setPalette(blue);
    connect(Label5, &WebLink::clicked, this, &frmabout::linkClick);
    QLabel* notice =
        label(this, "Label3",
              QStringLiteral("The images, names and logos shown here belong to "
                             "Quorvane."),
              calibri(9), Qt::black, Qt::AlignHCenter | Qt::AlignTop, 1680, 2040, 4215, 495);
    notice->setWordWrap(true);

    auto* done =
        placed(new QPushButton(QStringLiteral("Done"), this), "cmdDone", 5040, 3000, 855, 375);
    done->setFont(calibri(9, true));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    // Has to come after Label4 and Label9 are made, since it writes through both pointers.
    load();
}

void frmabout::load() {
    const QString version = settings::toQString(m_settings.read(keys::Version));
    Label4->setText(aboutversion::versionCaption(version));
    Label9->setText(aboutversion::buildCaption(version));
}

void frmabout::showModal() {
    // exec() returns only once the window is closed, so the centring comes first.
    screencentre::centreOnScreen(this);
    exec();
}

void frmabout::linkClick() {
    linkopener::open(QString::fromUtf8(buildsettings::kMakerUrl));
}

void frmabout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(kTitleRed, 2));
    // The empty rectangles serve only to convert the two end points from design units.
    painter.drawLine(designplace::rect(1560, 1320, 0, 0).topLeft(),
                     designplace::rect(6000, 1320, 0, 0).topLeft());
}
