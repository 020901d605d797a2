#include "app/gui/frmmain.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "BuildSettings.h"
#include "about/frmabout.h"
#include "app/ChainBuilder.h"
#include "app/StripLayout.h"
#include "app/gui/ButtonIcons.h"
#include "app/gui/HeadlineStrip.h"
#include "app/gui/LayerStrip.h"
#include "app/gui/StripButton.h"
#include "app/gui/SummaryWindow.h"
#include "options/NewsSources.h"
#include "options/gui/PopupMenu.h"
#include "options/gui/frmoption.h"
#include "platform/ColourValue.h"
#include "platform/LinkOpener.h"
#include "platform/ProgramEnd.h"
#include "platform/ReducedMotion.h"
#include "platform/WindowLayer.h"
#include "platform/WorkArea.h"
#include "settings/Settings.h"

namespace {

QColor storedColour(const Settings& settings, const SettingKey& key) {
    return colourvalue::toColor(settings.readColour(key));
}

}  // namespace

frmmain::frmmain(const Settings& settings, const QString& programFolder, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_seen(programFolder + QStringLiteral("/seen.dat")),
      m_news(settings, programFolder),
      Picture1(new HeadlineStrip(m_chain, this)),
      btnOption(new StripButton(buttonicons::optionsIcon(), QStringLiteral("Options"),
                                twips::toPixelsTruncated(striplayout::kButtonSize), this)),
      btnExit(new StripButton(buttonicons::exitIcon(), QStringLiteral("Exit"),
                              twips::toPixelsTruncated(striplayout::kButtonSize), this)),
      m_scroller(m_chain, settings, [this] { return Picture1->width(); }),
      m_pointer([this](QPointF position) { return targetAt(position); }) {
    setWindowTitle(QStringLiteral("Feedlark"));
    setWindowIcon(buttonicons::windowIcon());
    setAutoFillBackground(true);
    setMouseTracking(true);
    Picture1->setInput(&m_pointer);
    m_chain.setMarkerWidth(twips::fromPixels(LabelPictures::kMarkerWidth));
    connect(&m_chain, &HeadlineChain::crossed, this, &frmmain::labelCrossed);
    // The reading state is the one thing kept when the program ends at once
    // (the exit button, a restart, an update): it is small and written whole.
    programend::beforeEnd([this] { m_seen.saveNow(); });

    // The design label, until the headlines are built.
    m_chain.replace({{{QStringLiteral("News"), {}, false, 0}}, {Picture1->measure("News", false)}},
                    120);

    connect(&m_pointer, &StripPointer::labelHovered, this, &frmmain::headlineMouseMove);
    connect(&m_pointer, &StripPointer::labelClicked, this, &frmmain::headlineClick);
    connect(&m_pointer, &StripPointer::exitButtonClicked, this, &frmmain::exitClick);
    connect(&m_pointer, &StripPointer::optionButtonClicked, this, &frmmain::optionClick);
    connect(this, &frmmain::optionsRequested, this,
            [this](QPoint anchor) { popupMenu().popUp(anchor); });
    connect(&m_news, &NewsFeed::ready, this, &frmmain::feedReady);

    connect(Picture1, &HeadlineStrip::widthChanged, &m_scroller, &Scroller::stripWidthChanged);
    connect(&m_pointer, &StripPointer::labelsEntered, &m_scroller,
            [this] { m_scroller.followPointer(true); });
    connect(&m_pointer, &StripPointer::labelsLeft, &m_scroller,
            [this] { m_scroller.followPointer(false); });
    connect(&m_pointer, &StripPointer::wheeled, this, &frmmain::wheelOverStrip);

    connect(&m_pointer, &StripPointer::pointedLabelChanged, this,
            [this](int index) { m_rest.pointedAt(headlineAt(index)); });
    // The chain moves under a pointer that stands still, too.
    connect(&m_chain, &HeadlineChain::changed, this, [this](HeadlineChain::Change change) {
        if (change == HeadlineChain::Change::Replaced)
            m_rest.pointedAt(-1);
        if (m_pointer.isOverLabels())
            m_rest.pointedAt(headlineAt(m_pointer.labelUnderPointer()));
    });
    connect(&m_rest, &HoverRest::rested, this, &frmmain::showSummary);
    connect(&m_rest, &HoverRest::left, this, &frmmain::hideSummary);
}

int frmmain::headlineAt(int label) const {
    return label >= 0 && label < m_chain.count() && !m_chain.label(label).bold ? label : -1;
}

QPoint frmmain::stripTopLeft() const {
    if (!m_layer)
        return Picture1->mapToGlobal(QPoint(0, 0));
    // The layer lies along the bottom edge of its output.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.left(), screen.top() + screen.height() - height()};
}

void frmmain::showSummary(int index) {
    if (index < 0 || index >= m_chain.count())
        return;
    if (!m_summary)
        m_summary = std::make_unique<SummaryWindow>();
    const QPoint strip = stripTopLeft();
    const int labelLeft = std::max(0, twips::toPixelsFloor(m_chain.extent(index).left));
    QScreen* screen = QGuiApplication::screenAt(strip);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_summary->showFor(m_chain.label(index), strip.x() + labelLeft, strip.y(), screen->geometry());
}

void frmmain::hideSummary() {
    if (m_summary)
        m_summary->hide();
}

void frmmain::load() {
    m_scroller.start(reducedmotion::wanted);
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
    // Screens come and go: the strip leaves a chosen screen that went for
    // the primary one, and goes back when it returns. Looked at from the
    // event loop, once Qt has its list of screens up to date.
    const auto followChosenScreen = [this] {
        QTimer::singleShot(0, this, [this] { followScreen(chosenScreen()); });
    };
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, followChosenScreen);
    connect(qApp, &QGuiApplication::screenAdded, this, followChosenScreen);
    connect(qApp, &QGuiApplication::screenRemoved, this, followChosenScreen);
    workarea::onChange(this, [this] { applyLayout(); });
    followScreen(chosenScreen());

    m_news.start();
}

frmmain::~frmmain() {
    programend::beforeEnd({});
    // The strip, a child, outlives the members it tells of the pointer.
    Picture1->setInput(nullptr);
}

void frmmain::applyColours() {
    const QColor strip = storedColour(m_settings, keys::StripColour);
    Picture1->setBackground(strip);
    Picture1->setMarkerColour(storedColour(m_settings, keys::LinkColour));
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
        LayerStrip::open({*Picture1, *btnOption, *btnExit, m_pointer},
                         twips::toPixelsTruncated(striplayout::kButtonSize), m_settings.stacking(),
                         m_settings.readBoolean(keys::ReserveRows),
                         settings::toQString(m_settings.read(keys::Screen)).trimmed());
    if (!layer)
        return false;
    m_layer = layer.get();
    connect(m_layer, &LayerStrip::resized, this, &frmmain::applyLayout);
    Picture1->drawOn(std::move(layer));
    // Never shown, but made: screen readers find the strip through this
    // window's accessible tree (see StripAccessible).
    create();
    return true;
}

QScreen* frmmain::chosenScreen() const {
    const QString name = settings::toQString(m_settings.read(keys::Screen)).trimmed();
    if (!name.isEmpty()) {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == name)
                return screen;
    }
    return QGuiApplication::primaryScreen();
}

void frmmain::applyLayout() {
    QScreen* screen = chosenScreen();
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

void frmmain::setFeedText(NewsFeed::Text text) {
    m_news.setText(std::move(text));
}

HeadlineChain::Built frmmain::builtChain() {
    std::vector<NewsFeed::Text> texts;
    for (const NewsFeed::Source& source : m_news.sources())
        texts.push_back(source.text);
    HeadlineChain::Built chain =
        chainbuilder::build(
            texts, m_settings.readColour(keys::HeadlineColour),
            [this](const QString& caption, bool bold) { return Picture1->measure(caption, bold); },
            headlinefilter::rulesOf(m_settings))
            .built;
    std::vector<QString> addresses;
    for (const NewsFeed::Source& source : m_news.sources())
        addresses.push_back(source.address);
    chainmarks::apply(chain, addresses, m_seen.state(), markOptions());
    m_seen.changed();
    return chain;
}

chainmarks::Options frmmain::markOptions() const {
    chainmarks::Options options;
    options.markNew = m_settings.readBoolean(keys::MarkNew);
    options.markRead = m_settings.readBoolean(keys::MarkRead);
    options.hideRead = m_settings.readBoolean(keys::HideRead);
    options.readColour = readColour().value_or(m_settings.readColour(keys::HeadlineColour));
    options.markerWidth = m_chain.markerWidth();
    return options;
}

std::optional<std::int32_t> frmmain::readColour() const {
    if (!m_settings.readBoolean(keys::MarkRead))
        return std::nullopt;
    return chainmarks::halfway(m_settings.readColour(keys::HeadlineColour),
                               m_settings.readColour(keys::StripColour));
}

QString frmmain::sourceAddress(int source) const {
    const std::vector<NewsFeed::Source>& sources = m_news.sources();
    return source >= 0 && std::size_t(source) < sources.size()
               ? sources[std::size_t(source)].address
               : QString();
}

void frmmain::labelCrossed(int index) {
    const HeadlineChain::Label& label = m_chain.label(index);
    m_seen.state().markSeen(sourceAddress(label.source), label.identity);
    m_seen.changed();
}

void frmmain::LoadNews() {
    // Label 0 enters from the strip's right edge, the headlines follow it.
    m_chain.replace(builtChain(), stripWidthTwips());
    m_scroller.chainRebuilt();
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
            if (m_chain.offer(std::move(chain), stripWidthTwips()) ==
                HeadlineChain::Change::Replaced)
                m_scroller.chainRebuilt();
        return;
    }
    if (arrival == NewsFeed::Arrival::WithLabelZero) {
        if (m_chain.offer(builtChain(), stripWidthTwips()) == HeadlineChain::Change::Replaced)
            m_scroller.chainRebuilt();
        return;
    }
    LoadNews();
    // A switch of source changes which sources are shown.
    if (m_settingsWindow)
        m_settingsWindow->showShownSources(m_news.sourceNumbers());
}

void frmmain::scrollTick() {
    m_scroller.ticks(1);
}

void frmmain::scrollTicks(int count) {
    m_scroller.ticks(count);
}

StripPointer::Target frmmain::targetAt(QPointF position) const {
    using Part = StripPointer::Target::Part;
    const QPoint point = position.toPoint();
    if (Picture1->geometry().contains(point))
        return {Part::Labels, Picture1->labelAt(point - Picture1->pos())};
    if (btnOption->geometry().contains(point))
        return {Part::OptionButton};
    if (btnExit->geometry().contains(point))
        return {Part::ExitButton};
    return {};
}

void frmmain::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_pointer.pointerEntered(event->position());
}

void frmmain::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Onto the strip, which tells of its own entry, is not away.
    if (!Picture1->underMouse())
        m_pointer.pointerLeft();
}

void frmmain::mouseMoveEvent(QMouseEvent* event) {
    m_pointer.pointerMoved(event->position());
}

void frmmain::mousePressEvent(QMouseEvent* event) {
    m_pointer.buttonPressed(event->position(), event->button());
}

void frmmain::mouseReleaseEvent(QMouseEvent* event) {
    m_pointer.buttonReleased(event->position(), event->button());
}

void frmmain::wheelEvent(QWheelEvent* event) {
    m_pointer.wheelTurned(event->position(), event->angleDelta(), event->modifiers());
}

void frmmain::wheelOverStrip(int, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    const int notches = m_wheelNotches.add(angleDelta);
    if (notches == 0)
        return;
    // Turned away from the user, the wheel goes back and, with Ctrl, faster.
    if (modifiers & Qt::ControlModifier)
        m_scroller.changeSpeed(-notches);
    else
        m_scroller.stepHeadlines(notches);
}

void frmmain::headlineMouseMove(int index) {
    m_chain.hover(index, m_settings.readColour(keys::HeadlineColour),
                  m_settings.readColour(keys::LinkColour), readColour());
}

void frmmain::headlineClick(int index) {
    if (index < 0 || index >= m_chain.count())
        return;
    const HeadlineChain::Label label = m_chain.label(index);
    const QString link = label.link;
    // On the layer the click is the compositor's: a token made from it lets
    // the browser come forward instead of only flashing a notice.
    if (m_layer && !link.isEmpty())
        m_layer->requestActivationToken(
            [link](const QString& token) { linkopener::open(link, token); });
    else
        linkopener::open(link);
    if (label.bold || label.identity.isEmpty() || link.isEmpty())
        return;
    m_seen.state().markRead(sourceAddress(label.source), label.identity);
    m_seen.changed();
    // Under the pointer it keeps the link colour; the read colour shows once
    // the pointer moves on.
    m_chain.markRead(label.source, label.identity, std::nullopt);
}

void frmmain::optionClick() {
    const QPoint anchor(btnOption->x() + btnOption->width() / 2, btnOption->y());
    emit optionsRequested(mapToGlobal(anchor));
}

void frmmain::exitClick() {
    programend::now();
}

void frmmain::showStoredColours() {
    applyColours();
    m_chain.colourAll(m_settings.readColour(keys::HeadlineColour), readColour());
}

PopupMenu& frmmain::popupMenu() {
    if (!m_menu) {
        // A window of its own, not a child: it keeps the desktop's colours
        // rather than the strip's.
        m_menu = std::make_unique<PopupMenu>();
        connect(m_menu.get(), &PopupMenu::settingsChosen, this,
                [this] { settingsWindow().showModal(); });
        // Queued, so that the menu has closed before the switch begins.
        connect(m_menu.get(), &PopupMenu::newsSourceChosen, this, &frmmain::MNU,
                Qt::QueuedConnection);
        connect(m_menu.get(), &PopupMenu::websiteChosen, this,
                [] { linkopener::open(QString::fromUtf8(buildsettings::kMakerUrl)); });
        connect(m_menu.get(), &PopupMenu::aboutChosen, this, [this] {
            frmabout about(m_settings);
            about.showModal();
        });
        connect(m_menu.get(), &PopupMenu::pauseChosen, &m_scroller, &Scroller::setPaused);
        connect(&m_scroller, &Scroller::pausedChanged, m_menu.get(), &PopupMenu::showPaused);
    }
    // Another program (an OPML import, a settings window) may have changed
    // the sources since the menu was last shown.
    const QStringList names = newssources::menuNames(m_settings);
    if (names != m_menu->newsSourceNames())
        m_menu->setNewsSources(names);
    m_menu->tickNewsSources(m_news.sourceNumbers());
    m_menu->showPaused(m_scroller.isPaused());
    return *m_menu;
}

frmoption& frmmain::settingsWindow() {
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<frmoption>(m_settings, this);
        connect(m_settingsWindow.get(), &frmoption::coloursSaved, this,
                &frmmain::showStoredColours);
        m_settingsWindow->load();
        m_settingsWindow->showShownSources(m_news.sourceNumbers());
    }
    return *m_settingsWindow;
}

void frmmain::MNU(int Index) {
    m_news.choose(Index);
}
