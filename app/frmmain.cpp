#include "app/frmmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "BuildSettings.h"
#include "app/ButtonIcons.h"
#include "app/ChainTakeover.h"
#include "app/FeedRefresh.h"
#include "app/HeadlineStrip.h"
#include "app/LayerStrip.h"
#include "app/ScrollPlan.h"
#include "app/StripLayout.h"
#include "feed/FeedFile.h"
#include "feed/FeedReading.h"
#include "feed/HeadlineCaptions.h"
#include "net/Download.h"
#include "options/NewsSources.h"
#include "options/PopupMenu.h"
#include "options/frmoption.h"
#include "platform/ColourValue.h"
#include "platform/LinkOpener.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramEnd.h"
#include "platform/WindowLayer.h"
#include "platform/WorkArea.h"
#include "settings/Settings.h"
#include "update/MakeSure.h"
#include "update/installershow.h"

namespace {

QToolButton* makeButton(QWidget* parent, const QIcon& icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    const int size = twips::toPixelsTruncated(striplayout::kButtonSize);
    button->setFixedSize(size, size);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

QColor storedColour(const Settings& settings, const SettingKey& key) {
    return colourvalue::toColor(settings.readColour(key));
}

// The splash of an update: the program ends under it, or it goes when the
// update fails.
std::unique_ptr<QObject> showUpdateSplash(versioncheck::UpdateKind kind) {
    auto splash = std::make_unique<installershow>();
    splash->setPicture(kind == versioncheck::UpdateKind::NewInstallation
                           ? installershow::Picture::NewInstallation
                           : installershow::Picture::ProgramUpdate);
    splash->showCentred();
    return splash;
}

// A feed larger than the reader takes is not downloaded either: the transfer
// stops there and the previous feed.xml stays.
DownloadOptions feedDownloadOptions() {
    DownloadOptions options;
    options.largestResource = feedfile::kMaxFeedSize;
    return options;
}

}  // namespace

frmmain::frmmain(const Settings& settings, const QString& programFolder, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_programFolder(programFolder),
      m_feedFile(programFolder + QStringLiteral("/feed.xml")),
      Picture1(new HeadlineStrip(this)),
      btnOption(makeButton(this, buttonicons::optionsIcon(), QStringLiteral("Options"))),
      btnExit(makeButton(this, buttonicons::exitIcon(), QStringLiteral("Exit"))),
      Timer1([this](ScrollTimer::Thread thread) { return ticksUntilStripChanges(thread); },
             [this](int count, ScrollTimer::Thread thread) { runScrollTicks(count, thread); }) {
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

    followSpeed();
}

void frmmain::load() {
    Timer1.start();
    m_settings.write(keys::Version, buildsettings::kProgramVersion);
    // Either returns, or hands over to a newer version and ends the program.
    MakeSure(m_settings, m_programFolder, UpdateSource::builtIn(), showUpdateSplash);

    applyColours();
    if (!showOnLayer()) {
        windowlayer::makeDockedStrip(this);
        // Stacked before its window exists: a change of stacking makes Qt build
        // the window anew when it is shown, without what was set on it before.
        applyStacking();
        if (m_settings.readBoolean(keys::ReserveRows))
            windowlayer::makePanel(this);
    }
    applyLayout();
    // A panel often starts after us and takes its room a moment later.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &frmmain::followScreen);
    workarea::onChange(this, [this] { applyLayout(); });
    followScreen(QGuiApplication::primaryScreen());

    const QString source = currentSourceUrl();
    const bool downloaded = DownloadAFile(m_feedFile, source, feedDownloadOptions());
    readFeedFile(downloaded ? QUrl(source) : QUrl());
    LoadNews();
    buildNewsSourceEntries();
    startRefreshing(downloaded);
}

frmmain::~frmmain() = default;

void frmmain::applyColours() {
    const QColor strip = storedColour(m_settings, keys::StripColour);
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

bool frmmain::showOnLayer() {
    std::unique_ptr<LayerStrip> layer =
        LayerStrip::open({*this, *Picture1, *btnOption, *btnExit},
                         twips::toPixelsTruncated(striplayout::kButtonSize), m_settings.stacking(),
                         m_settings.readBoolean(keys::ReserveRows));
    if (!layer)
        return false;
    m_layer = layer.get();
    connect(m_layer, &LayerStrip::resized, this, &frmmain::applyLayout);
    Picture1->drawOn(std::move(layer));
    return true;
}

void frmmain::applyLayout() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect screenArea = screen->geometry();
    // A layer is as wide as its output and placed by the compositor.
    if (m_layer)
        screenArea.setWidth(m_layer->width(screenArea.width()));
    // A strip that keeps its rows is in the work area's count itself.
    const bool reserve = !m_layer && m_settings.readBoolean(keys::ReserveRows);
    const striplayout::Layout layout =
        striplayout::forScreen(screenArea, m_layer   ? screenArea
                                           : reserve ? workarea::besideOtherPanels(screen)
                                                     : workarea::of(screen));
    const QRect place = striplayout::windowPixels(layout, screenArea);
    setGeometry(place);
    if (reserve)
        windowlayer::reserveRowsBelow(this, place, screenArea, screen->devicePixelRatio());
    const int height = twips::toPixelsTruncated(layout.windowHeight);
    Picture1->setGeometry(0, 0, twips::toPixelsTruncated(layout.stripWidth), height);
    btnExit->move(twips::toPixelsTruncated(layout.exitLeft), 0);
    btnOption->move(twips::toPixelsTruncated(layout.optionLeft), 0);
}

void frmmain::applyStacking() {
    windowlayer::applyStacking(this, m_settings.stacking());
}

QString frmmain::currentSourceUrl() const {
    return settings::toQString(m_settings.currentSourceUrl());
}

void frmmain::readFeedFile(const QUrl& address) {
    feedfile::Contents contents = feedfile::read(m_feedFile);
    setFeedText(std::move(contents.bytes), contents.state, address);
}

void frmmain::setFeedText(const QByteArray& bytes, feedfile::Contents::State state,
                          const QUrl& address) {
    m_feedText = bytes;
    m_feedState = state;
    m_feedAddress = address;
}

void frmmain::LoadNews() {
    const headlines::FeedHeadlines feed = headlines::readFeed(m_feedText, m_feedAddress);
    const QColor headlineColour = storedColour(m_settings, keys::HeadlineColour);
    QString updatedAt;
    switch (m_feedState) {
        case feedfile::Contents::State::Read:
            updatedAt = headlines::updatedAtCaption(
                headlines::timeOfDay(QTime::currentTime(), QLocale()), feed);
            break;
        case feedfile::Contents::State::TooLarge:
            updatedAt = headlines::tooLargeCaption();
            break;
        case feedfile::Contents::State::Unreadable:
            updatedAt = headlines::noFeedCaption();
            break;
    }

    m_headlineCount = int(feed.items.size());
    m_departingLabels = 0;
    Picture1->resizeLabels(1 + m_headlineCount);
    Picture1->setLabel(0, updatedAt, headlineColour, true);
    m_links.assign(1, feed.channelLink);
    for (int i = 1; i <= m_headlineCount; ++i) {
        const headlines::Headline& item = feed.items[std::size_t(i - 1)];
        Picture1->setLabel(i, item.caption, headlineColour, false);
        m_links.push_back(item.link);
    }
    // Label 0 enters from the strip's right edge, the headlines follow it.
    scrolltick::placeChain(Picture1->extents(), twips::fromPixels(Picture1->width()));
    Picture1->positionsChanged();
}

void frmmain::scrollTick() {
    scrollTicks(1);
}

void frmmain::scrollTicks(int count) {
    runScrollTicks(count, ScrollTimer::Thread::Gui);
}

void frmmain::runScrollTicks(int count, ScrollTimer::Thread thread) {
    const bool onGuiThread = thread == ScrollTimer::Thread::Gui;
    if (!speedReadableOn(thread)) {
        continueOnGuiThread([this, count] { scrollTicks(count); });
        return;
    }
    const auto readSpeed = [this] { return m_settings.readNumber(keys::ScrollSpeed); };
    if (!m_refreshedFeed && m_departingLabels == 0) {
        scrolltick::ticks(Picture1->extents(), count, readSpeed);
        Picture1->positionsChanged();
        return;
    }
    // While a refreshed chain waits for label 0, or the old one runs out, the
    // ticks are taken one by one to catch the moment.
    for (int done = 0; done < count;) {
        const TakeoverWatch before = watchTakeover();
        scrolltick::tick(Picture1->extents(), readSpeed);
        ++done;
        if (!takeoverStepDue(before))
            continue;
        if (onGuiThread) {
            takeoverStep(before);
            continue;
        }
        // Labels come and go, which is the GUI thread's work; the ticks that
        // were due after this one follow it there.
        continueOnGuiThread([this, before, rest = count - done] {
            takeoverStep(before);
            scrollTicks(rest);
        });
        break;
    }
    Picture1->positionsChanged();
}

bool frmmain::speedReadableOn(ScrollTimer::Thread thread) const {
    // The settings store is the GUI thread's: elsewhere the speed is the
    // number the settings keep, while they keep one.
    return thread == ScrollTimer::Thread::Gui || m_settings.keepsNumber(keys::ScrollSpeed);
}

void frmmain::continueOnGuiThread(std::function<void()> step) {
    Timer1.handToGuiThread([this, step = std::move(step), chain = m_chainsBuilt] {
        // What the scroll thread saw is gone with its chain.
        if (chain == m_chainsBuilt)
            step();
    });
}

frmmain::TakeoverWatch frmmain::watchTakeover() const {
    TakeoverWatch watch{Picture1->extent(0).left, {}};
    for (int i = Picture1->labelCount() - m_departingLabels; i < Picture1->labelCount(); ++i)
        watch.departingLefts.push_back(Picture1->extent(i).left);
    return watch;
}

bool frmmain::refreshedFeedDueSince(const TakeoverWatch& before) const {
    return m_refreshedFeed &&
           chaintakeover::labelZeroEntered(before.labelZeroLeft, Picture1->extent(0).left,
                                           twips::fromPixels(Picture1->width()));
}

bool frmmain::takeoverStepDue(const TakeoverWatch& before) const {
    return (m_departingLabels > 0 && chaintakeover::departed(*Picture1, before.departingLefts)) ||
           refreshedFeedDueSince(before);
}

void frmmain::takeoverStep(const TakeoverWatch& before) {
    if (m_departingLabels > 0)
        m_departingLabels = chaintakeover::dropDeparted(*Picture1, m_links, before.departingLefts);
    if (refreshedFeedDueSince(before))
        takeOverRefreshedFeed();
}

std::optional<int> frmmain::ticksUntilStripChanges(ScrollTimer::Thread thread) const {
    // A change of speed that nobody reports is only seen by reading it at every tick.
    if (!m_settings.store().reportsChanges(m_settings.filePath()))
        return 1;
    if (!speedReadableOn(thread))
        return 1;  // the next tick goes to the GUI thread
    // Even a chain that takes seconds to move a pixel is looked at once a second.
    constexpr int kLongestSleep = 100;
    return scrollplan::ticksUntilNextPixel(Picture1->extents(),
                                           m_settings.readNumber(keys::ScrollSpeed),
                                           Picture1->width(), kLongestSleep);
}

void frmmain::followSpeed() {
    // The scroll sleeps between the ticks that show: whatever changes the
    // speed, the labels or the strip's width changes that plan.
    const QString settingsFile = QString::fromStdString(m_settings.filePath());
    connect(&m_settings.store(), &ProfileStore::fileChanging, this,
            [this, settingsFile](const QString& file) {
                if (file == settingsFile)
                    Timer1.expectChange();
            });
    connect(Picture1, &HeadlineStrip::widthChanged, this, [this] { Timer1.expectChange(); });
    // A strip that draws itself can be moved and drawn from the timer's own
    // thread, without waking the event loop.
    connect(Picture1, &HeadlineStrip::drawingItself, this, [this] { Timer1.wakeOnOwnThread(); });
    // A new chain starts at the strip's right edge; the ticks the old one
    // still owed could not have shown, and it is gone.
    connect(Picture1, &HeadlineStrip::chainReset, this, [this] {
        ++m_chainsBuilt;
        if (Timer1.isActive())
            Timer1.start();
    });
}

void frmmain::headlineMouseMove(int index) {
    const int count = Picture1->labelCount();
    for (int i = 1; i < count; ++i)
        Picture1->setLabelColour(i, storedColour(m_settings, keys::HeadlineColour));
    if (index != 0)
        Picture1->setLabelColour(index, storedColour(m_settings, keys::LinkColour));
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
    const QColor headlineColour = storedColour(m_settings, keys::HeadlineColour);
    for (int i = 0; i < Picture1->labelCount(); ++i)
        Picture1->setLabelColour(i, headlineColour);
}

frmoption& frmmain::settingsWindow() {
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<frmoption>(m_settings, this);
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
    const QStringList names = newssources::menuNames(m_settings);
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
        connect(&DownloadActivity::instance(), &DownloadActivity::finished, this,
                &frmmain::runChosenSwitch,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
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
    const QString address = newssources::url(m_settings, source);
    const bool downloaded = DownloadAFile(m_feedFile, address, feedDownloadOptions());
    readFeedFile(downloaded ? QUrl(address) : QUrl());
    LoadNews();
    m_settings.write(keys::CurrentSource, std::to_string(source));
    // The new source's headlines stand; a refresh of the old one must not replace them.
    m_refreshedFeed.reset();
    if (m_refresh)
        m_refresh->restart();
}

void frmmain::startRefreshing(bool fetched) {
    m_refresh = std::make_unique<FeedRefresh>(
        m_settings, FeedRefresh::Actions{
                        [this] { return m_switching || m_chosenSource.has_value(); },
                        [this] { return refreshFeed(); },
                    });
    m_refresh->start(fetched);
}

// A failed download leaves feed.xml, and so what is shown, as it was.
bool frmmain::refreshFeed() {
    const QString source = currentSourceUrl();
    if (!DownloadAFile(m_feedFile, source, feedDownloadOptions()))
        return false;
    feedfile::Contents contents = feedfile::read(m_feedFile);
    if (contents.state != feedfile::Contents::State::Read)
        return false;
    m_refreshedFeed = RefreshedFeed{std::move(contents.bytes), QUrl(source)};
    if (m_headlineCount == 0)
        takeOverRefreshedFeed();
    return true;
}

void frmmain::takeOverRefreshedFeed() {
    const float labelZeroLeft = Picture1->extent(0).left;
    const std::vector<chaintakeover::Departing> departing =
        m_headlineCount == 0 ? std::vector<chaintakeover::Departing>()
                             : chaintakeover::inView(*Picture1, m_links);
    setFeedText(m_refreshedFeed->bytes, feedfile::Contents::State::Read, m_refreshedFeed->address);
    m_refreshedFeed.reset();
    LoadNews();
    chaintakeover::continueFrom(*Picture1, m_links, labelZeroLeft, departing);
    m_departingLabels = int(departing.size());
}
