#include "app/frmmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "app/ButtonIcons.h"
#include "app/HeadlineStrip.h"
#include "app/LayerStrip.h"
#include "app/ScrollPlan.h"
#include "app/StripLayout.h"
#include "app/UpdatedAtCaption.h"
#include "feed/FeedFile.h"
#include "feed/FeedReading.h"
#include "feed/HeadlineCaptions.h"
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

}  // namespace

frmmain::frmmain(const Settings& settings, const QString& programFolder, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_news(settings, programFolder),
      Picture1(new HeadlineStrip(m_chain, this)),
      btnOption(makeButton(this, buttonicons::optionsIcon(), QStringLiteral("Options"))),
      btnExit(makeButton(this, buttonicons::exitIcon(), QStringLiteral("Exit"))),
      Timer1([this] { return ticksUntilStripChanges(); },
             [this](int count) { scrollTicks(count); }) {
    setWindowTitle(QStringLiteral("Feedlark"));
    setWindowIcon(buttonicons::windowIcon());
    setAutoFillBackground(true);

    // The design label, until the headlines are built.
    m_chain.replace({{{QStringLiteral("News"), {}, false, 0}}, {Picture1->measure("News", false)}},
                    120);
    Picture1->labelsReplaced();

    connect(Picture1, &HeadlineStrip::labelMouseMove, this, &frmmain::headlineMouseMove);
    connect(Picture1, &HeadlineStrip::labelClicked, this, &frmmain::headlineClick);
    connect(btnExit, &QToolButton::clicked, this, &frmmain::exitClick);
    connect(btnOption, &QToolButton::clicked, this, [this] {
        const QPoint anchor(btnOption->x() + btnOption->width() / 2, btnOption->y());
        emit optionsRequested(mapToGlobal(anchor));
    });
    connect(this, &frmmain::optionsRequested, this,
            [this](QPoint anchor) { settingsWindow().popUp(anchor); });
    connect(&m_news, &NewsFeed::ready, this, &frmmain::feedReady);

    followSpeed();
    followPointer();
}

void frmmain::load() {
    Timer1.start();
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

    m_news.start();
    buildNewsSourceEntries();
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

float frmmain::stripWidthTwips() const {
    return twips::fromPixels(Picture1->width());
}

void frmmain::setFeedText(const QByteArray& bytes, feedfile::Contents::State state,
                          const QUrl& address) {
    m_news.setText({bytes, state, address, QDateTime::currentDateTime(), QString()});
}

HeadlineChain::Built frmmain::builtChain() {
    const std::int32_t colour = m_settings.readColour(keys::HeadlineColour);
    HeadlineChain::Built chain;
    // Each source shown: its "Updated at" label, then its headlines.
    for (const NewsFeed::Source& source : m_news.sources()) {
        const headlines::FeedHeadlines feed =
            headlines::readFeed(source.text.bytes, source.text.address);
        chain.labels.push_back(
            {updatedAtCaption(source.text, feed), feed.channelLink, true, colour});
        for (const headlines::Headline& item : feed.items)
            chain.labels.push_back({item.caption, item.link, false, colour});
    }
    chain.widths.reserve(chain.labels.size());
    for (const HeadlineChain::Label& label : chain.labels)
        chain.widths.push_back(Picture1->measure(label.caption, label.bold));
    return chain;
}

void frmmain::LoadNews() {
    // Label 0 enters from the strip's right edge, the headlines follow it.
    m_chain.replace(builtChain(), stripWidthTwips());
    Picture1->labelsReplaced();
    // The ticks the old chain still owed could not have shown, and it is gone.
    if (Timer1.isActive())
        Timer1.start();
}

void frmmain::feedReady(NewsFeed::Arrival arrival) {
    if (arrival == NewsFeed::Arrival::IntoABlankStrip) {
        // Only a strip without a headline takes a source's before its round
        // ends, and only when it brings some.
        if (m_chain.hasHeadlines())
            return;
        HeadlineChain::Built chain = builtChain();
        if (std::any_of(chain.labels.begin(), chain.labels.end(),
                        [](const HeadlineChain::Label& label) { return !label.bold; }))
            showChainChange(m_chain.offer(std::move(chain), stripWidthTwips()));
        return;
    }
    if (arrival == NewsFeed::Arrival::WithLabelZero) {
        showChainChange(m_chain.offer(builtChain(), stripWidthTwips()));
        return;
    }
    LoadNews();
    // A switch of source changes which sources are shown.
    if (m_settingsWindow)
        m_settingsWindow->showShownSources(m_news.sourceNumbers());
}

void frmmain::showChainChange(HeadlineChain::Change change) {
    switch (change) {
        case HeadlineChain::Change::None:
            Picture1->positionsChanged();
            break;
        case HeadlineChain::Change::Dropped:
            Picture1->labelsDropped();
            break;
        case HeadlineChain::Change::Replaced:
            Picture1->labelsReplaced();
            break;
    }
}

void frmmain::scrollTick() {
    scrollTicks(1);
}

void frmmain::scrollTicks(int count) {
    const auto readSpeed = [this] { return m_settings.scrollSpeed(); };
    showChainChange(m_chain.ticks(count, readSpeed, stripWidthTwips()));
}

std::optional<int> frmmain::ticksUntilStripChanges() const {
    // A change of speed that nobody reports is only seen by reading it at every tick.
    if (!m_settings.store().reportsChanges(m_settings.filePath()))
        return 1;
    // Even a chain that takes seconds to move a pixel is looked at once a second.
    constexpr int kLongestSleep = 100;
    return scrollplan::ticksUntilNextPixel(m_chain.extents(), m_settings.scrollSpeed(),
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
}

void frmmain::followPointer() {
    // With [Load] "pause" on, the chain stands still under the pointer, so
    // that a headline can be read and clicked at any speed; it costs no
    // wake-up meanwhile, and moves on from where it stood.
    connect(Picture1, &HeadlineStrip::pointerEntered, this, [this] {
        if (!Timer1.isActive() || !m_settings.readBoolean(keys::PauseUnderPointer))
            return;
        Timer1.stop();
        m_pausedUnderPointer = true;
    });
    connect(Picture1, &HeadlineStrip::pointerLeft, this, [this] {
        if (std::exchange(m_pausedUnderPointer, false))
            Timer1.start();
    });
}

void frmmain::headlineMouseMove(int index) {
    const std::vector<int> changed =
        m_chain.hover(index, m_settings.readColour(keys::HeadlineColour),
                      m_settings.readColour(keys::LinkColour));
    for (int label : changed)
        Picture1->labelColourChanged(label);
}

void frmmain::headlineClick(int index) {
    if (index < 0 || index >= m_chain.count())
        return;
    linkopener::open(m_chain.label(index).link);
}

void frmmain::exitClick() {
    programend::now();
}

void frmmain::showStoredColours() {
    applyColours();
    for (int label : m_chain.colourAll(m_settings.readColour(keys::HeadlineColour)))
        Picture1->labelColourChanged(label);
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
    settingsWindow().showShownSources(m_news.sourceNumbers());
}

void frmmain::MNU(int Index) {
    m_news.choose(Index);
}
