#include "app/frmmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "app/ButtonIcons.h"
#include "app/HeadlineStrip.h"
#include "app/StripLayout.h"
#include "feed/Download.h"
#include "feed/FeedFile.h"
#include "feed/HeadlineCaptions.h"
#include "options/NewsSources.h"
#include "options/PopupMenu.h"
#include "options/frmoption.h"
#include "platform/ColourValue.h"
#include "platform/LinkOpener.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowLayer.h"
#include "settings/Settings.h"
#include "update/MakeSure.h"

namespace {

QToolButton* makeButton(QWidget* parent, const QIcon& icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    const int size = striplayout::toPixels(striplayout::kButtonSize);
    button->setFixedSize(size, size);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

QColor storedColour(const SettingKey& key) {
    return colourvalue::toColor(settings::readColour(key));
}

}  // namespace

frmmain::frmmain(QWidget* parent)
    : QWidget(parent),
      Picture1(new HeadlineStrip(this)),
      btnOption(makeButton(this, buttonicons::optionsIcon(), QStringLiteral("Options"))),
      btnExit(makeButton(this, buttonicons::exitIcon(), QStringLiteral("Exit"))) {
    setWindowTitle(QStringLiteral("Feedlark"));
    setWindowIcon(buttonicons::windowIcon());
    setAutoFillBackground(true);

    // The design label, until the headlines are built.
    Picture1->resizeLabels(1);
    Picture1->setLabel(0, QStringLiteral("News"), Qt::black, false);
    Picture1->setLabelLeft(0, 120);

    connect(Picture1, &HeadlineStrip::labelMouseMove, this, &frmmain::headlineMouseMove);
    connect(Picture1, &HeadlineStrip::labelClicked, this, &frmmain::headlineClick);
    connect(btnExit, &QToolButton::clicked, this, &frmmain::exitClick);
    connect(btnOption, &QToolButton::clicked, this, [this] {
        const QPoint anchor(btnOption->x() + btnOption->width() / 2, btnOption->y());
        emit optionsRequested(mapToGlobal(anchor));
    });
    connect(this, &frmmain::optionsRequested, this,
            [this](QPoint anchor) { settingsWindow().popUp(anchor); });

    Timer1.setInterval(10);
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmmain::scrollTick);
}

void frmmain::load() {
    Timer1.start();
    settings::write(keys::Version, keys::kProgramVersion);
    // Either returns, or hands over to a newer version and ends the program.
    MakeSure();

    applyColours();
    windowlayer::makeDockedStrip(this);
    applyLayout();
    applyStacking();
    // A panel often starts after us and takes its room a moment later.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &frmmain::followScreen);
    followScreen(QGuiApplication::primaryScreen());

    DownloadAFile(programfolder::file(QStringLiteral("feed.xml")), currentSourceUrl());
    readFeedFile();
    LoadNews();
    buildNewsSourceEntries();
}

frmmain::~frmmain() = default;

void frmmain::applyColours() {
    const QColor strip = storedColour(keys::StripColour);
    Picture1->setBackground(strip);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, strip);
    setPalette(palette);
}

void frmmain::followScreen(QScreen* screen) {
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &frmmain::applyLayout, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &frmmain::applyLayout,
            Qt::UniqueConnection);
    applyLayout();
}

void frmmain::applyLayout() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect screenArea = screen->geometry();
    const striplayout::Layout layout =
        striplayout::forScreen(screenArea, screen->availableGeometry());
    setGeometry(striplayout::windowPixels(layout, screenArea));
    const int height = striplayout::toPixels(layout.windowHeight);
    Picture1->setGeometry(0, 0, striplayout::toPixels(layout.stripWidth), height);
    btnExit->move(striplayout::toPixels(layout.exitLeft), 0);
    btnOption->move(striplayout::toPixels(layout.optionLeft), 0);
}

void frmmain::applyStacking() {
    const bool topmost = settings::readBoolean(keys::Topmost);
    SetTopmostWindow(this, topmost);
    if (!topmost)
        AttachToDesktop(this);
}

QString frmmain::currentSourceUrl() const {
    const std::string source = settings::read(keys::CurrentSource);
    return settings::toQString(
        settings::read(keys::kSourceSection, keys::sourceUrlKey(source), keys::kSourceUrlDefault));
}

void frmmain::readFeedFile() {
    const std::optional<QString> text =
        feedfile::read(programfolder::file(QStringLiteral("feed.xml")));
    setFeedText(text.value_or(QString()), text.has_value());
}

void frmmain::setFeedText(const QString& text, bool readable) {
    m_feedText = text;
    m_feedReadable = readable;
}

void frmmain::LoadNews() {
    const headlines::FeedHeadlines feed = headlines::fromFeedText(m_feedText);
    const QColor headlineColour = storedColour(keys::HeadlineColour);
    const QString updatedAt =
        m_feedReadable
            ? headlines::updatedAtCaption(headlines::timeOfDay(QTime::currentTime(), QLocale()),
                                          feed.channelTitle)
            : headlines::noFeedCaption();

    m_headlineCount = int(feed.items.size());
    Picture1->resizeLabels(1 + m_headlineCount);
    Picture1->setLabel(0, updatedAt, headlineColour, true);
    std::span<scrolltick::LabelExtent> chain = Picture1->extents();
    chain[0].left = float(Picture1->width() * striplayout::kTwipsPerPixel);
    m_links.assign(1, feed.channelLink);
    for (int i = 1; i <= m_headlineCount; ++i) {
        const headlines::Headline& item = feed.items[std::size_t(i - 1)];
        Picture1->setLabel(i, item.caption, headlineColour, false);
        chain[i].left = float(double(chain[i - 1].left) + chain[i - 1].width + scrolltick::kGap);
        m_links.push_back(item.link);
    }
    Picture1->positionsChanged();
}

void frmmain::scrollTick() {
    scrolltick::tick(Picture1->extents(), [] { return settings::readNumber(keys::ScrollSpeed); });
    Picture1->positionsChanged();
}

void frmmain::headlineMouseMove(int index) {
    const int count = Picture1->labelCount();
    for (int i = 1; i < count; ++i)
        Picture1->setLabelColour(i, storedColour(keys::HeadlineColour));
    if (index != 0)
        Picture1->setLabelColour(index, storedColour(keys::LinkColour));
}

void frmmain::headlineClick(int index) {
    if (index < 0 || std::size_t(index) >= m_links.size())
        return;
    linkopener::open(m_links[std::size_t(index)]);
}

void frmmain::exitClick() {
    programend::now();
}

void frmmain::showStoredColours() {
    applyColours();
    const QColor headlineColour = storedColour(keys::HeadlineColour);
    for (int i = 0; i < Picture1->labelCount(); ++i)
        Picture1->setLabelColour(i, headlineColour);
}

frmoption& frmmain::settingsWindow() {
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<frmoption>(this);
        // Queued, so that the menu has closed before the switch begins.
        connect(m_settingsWindow.get(), &frmoption::newsSourceChosen, this, &frmmain::MNU,
                Qt::QueuedConnection);
        connect(m_settingsWindow.get(), &frmoption::coloursSaved, this,
                &frmmain::showStoredColours);
        m_settingsWindow->load();
    }
    return *m_settingsWindow;
}

void frmmain::buildNewsSourceEntries() {
    const QStringList names = newssources::menuNames();
    // Without a source the settings window is loaded by the options button.
    if (names.isEmpty())
        return;
    settingsWindow().popupMenu()->setNewsSources(names);
}

void frmmain::MNU(int Index) {
    m_chosenSource = Index;
    runChosenSwitch();
}

void frmmain::runChosenSwitch() {
    // A choice made while a switch downloads (the menu stays usable meanwhile)
    // is taken up by that switch when it has finished.
    if (m_switching)
        return;
    // Any other download would refuse to start, so wait for it to end.
    if (isDownloadRunning()) {
        QTimer::singleShot(50, this, &frmmain::runChosenSwitch);
        return;
    }
    m_switching = true;
    while (m_chosenSource) {
        const int source = *m_chosenSource;
        m_chosenSource.reset();
        switchTo(source);
    }
    m_switching = false;
}

void frmmain::switchTo(int source) {
    DownloadAFile(programfolder::file(QStringLiteral("feed.xml")), newssources::url(source));
    readFeedFile();
    LoadNews();
    settings::write(keys::CurrentSource, std::to_string(source));
}
