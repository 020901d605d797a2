#include "app/Scroller.h"

#include <utility>

#include "app/ChainStep.h"
#include "app/HeadlineChain.h"
#include "app/ScrollPlan.h"
#include "options/SpeedKnob.h"
#include "platform/ProfileStore.h"
#include "platform/Twips.h"
#include "settings/Settings.h"

Scroller::Scroller(HeadlineChain& chain, const Settings& settings, std::function<int()> stripPixels,
                   QObject* parent)
    : QObject(parent),
      m_chain(chain),
      m_settings(settings),
      m_stripPixels(std::move(stripPixels)),
      m_timer([this] { return ticksUntilStripChanges(); }, [this](int count) { ticks(count); }) {
    // The scroll sleeps between the ticks that show: a change of the speed
    // changes that plan.
    const QString settingsFile = QString::fromStdString(m_settings.filePath());
    connect(&m_settings.store(), &ProfileStore::fileChanging, this,
            [this, settingsFile](const QString& file) {
                if (file == settingsFile)
                    m_timer.expectChange();
            });
    connect(&m_pageTimer, &QTimer::timeout, this, &Scroller::turnPage);
}

void Scroller::start(const std::function<bool()>& desktopWantsReducedMotion) {
    m_motion = motionchoice::fromSetting(m_settings.read(keys::Motion), desktopWantsReducedMotion);
    m_pageTimer.setInterval(
        std::chrono::seconds(motionchoice::pageSeconds(m_settings.read(keys::PageSeconds))));
    m_paused = m_settings.readBoolean(keys::Paused);
    m_started = true;
    moveStanding();
    followPauses();
}

float Scroller::stripWidthTwips() const {
    return twips::fromPixels(m_stripPixels());
}

void Scroller::ticks(int count) {
    const auto readSpeed = [this] { return m_settings.scrollSpeed(); };
    m_chain.ticks(count, readSpeed, stripWidthTwips());
}

void Scroller::followPauses() {
    if (!m_started)
        return;
    // Standing still costs no wake-up at all: the timer of the motion stops.
    const bool run = !standsStill();
    QTimer& pages = m_pageTimer;
    if (m_motion == Motion::Page) {
        m_timer.stop();
        if (!run)
            pages.stop();
        else if (!pages.isActive())
            pages.start();
        return;
    }
    if (!run)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void Scroller::moveStanding() {
    // A chain that stands would show nothing while its first label waits
    // beyond the right edge: it starts at the left edge.
    if (m_motion == Motion::Scroll && !m_paused)
        return;
    if (m_chain.count() == 0)
        return;
    const float stripWidth = stripWidthTwips();
    if (m_chain.extent(0).left >= stripWidth)
        m_chain.advanceTo(0, stripWidth);
}

void Scroller::chainRebuilt() {
    moveStanding();
    if (m_timer.isActive())
        m_timer.start();
    if (m_pageTimer.isActive())
        m_pageTimer.start();  // the new chain's first page stands its full time
}

std::optional<int> Scroller::ticksUntilStripChanges() const {
    // A change of speed that nobody reports is only seen by reading it at every tick.
    if (!m_settings.store().reportsChanges(m_settings.filePath()))
        return 1;
    // Even a chain that takes seconds to move a pixel is looked at once a second.
    constexpr int kLongestSleep = 100;
    return scrollplan::ticksUntilNextPixel(m_chain.extents(), m_settings.scrollSpeed(),
                                           m_stripPixels(), kLongestSleep);
}

void Scroller::followPointer(bool overChain) {
    // With [Load] "pause" on, the chain stands still under the pointer, so
    // that a headline can be read and clicked at any speed; it costs no
    // wake-up meanwhile, and moves on from where it stood.
    if (!overChain) {
        if (std::exchange(m_pausedUnderPointer, false))
            followPauses();
        return;
    }
    if (standsStill() || !m_settings.readBoolean(keys::PauseUnderPointer))
        return;
    m_pausedUnderPointer = true;
    followPauses();
}

void Scroller::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_settings.write(keys::Paused, paused ? "True" : "False");
    followPauses();
    emit pausedChanged(paused);
}

void Scroller::turnPage() {
    const float stripWidth = stripWidthTwips();
    if (const std::optional<int> next = chainstep::nextPage(m_chain.extents(), stripWidth))
        m_chain.advanceTo(*next, stripWidth);
}

void Scroller::stepHeadlines(int steps) {
    const float stripWidth = stripWidthTwips();
    for (; steps > 0; --steps)
        if (const std::optional<int> next = chainstep::nextLabel(m_chain.extents()))
            m_chain.advanceTo(*next, stripWidth);
    for (; steps < 0; ++steps)
        m_chain.stepBack();
    // Other labels are in view: the scroll plans anew from here.
    m_timer.expectChange();
    if (m_pageTimer.isActive())
        m_pageTimer.start();  // the page the user stepped to stands its full time
}

void Scroller::changeSpeed(int steps) {
    // Under the file's writer lock, from the speed stored now, as another
    // program or the settings window may have changed it a moment ago.
    m_settings.change([this, steps] {
        float left = speedknob::leftForSpeed(m_settings.readNumber(keys::ScrollSpeed));
        for (int step = 0; step != steps; step += steps > 0 ? 1 : -1) {
            const std::optional<float> next =
                steps > 0 ? speedknob::faster(left) : speedknob::slower(left);
            if (!next)
                break;
            left = *next;
        }
        return m_settings.write(keys::ScrollSpeed, speedknob::speedText(left));
    });
}
