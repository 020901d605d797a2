#include "app/Scroller.h"

#include <utility>

#include "app/HeadlineChain.h"
#include "app/ScrollPlan.h"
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
}

float Scroller::stripWidthTwips() const {
    return twips::fromPixels(m_stripPixels());
}

void Scroller::ticks(int count) {
    const auto readSpeed = [this] { return m_settings.scrollSpeed(); };
    m_chain.ticks(count, readSpeed, stripWidthTwips());
}

void Scroller::chainRebuilt() {
    if (m_timer.isActive())
        m_timer.start();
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
            m_timer.start();
        return;
    }
    if (!m_timer.isActive() || !m_settings.readBoolean(keys::PauseUnderPointer))
        return;
    m_timer.stop();
    m_pausedUnderPointer = true;
}
