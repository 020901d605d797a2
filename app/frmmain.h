#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ScrollTimer.h"
#include "feed/FeedFile.h"

class FeedRefresh;
class HeadlineStrip;
class LayerStrip;
class QToolButton;
class QScreen;
class Settings;
class frmoption;

// The ticker window: a borderless strip as wide as the screen, directly above
// the task bar, with the headlines of the current news source running through
// it and two buttons at its right end.
class frmmain : public QWidget {
    Q_OBJECT
public:
    // `settings` is the settings file, `programFolder` the folder of the
    // cached feed and of the updates.
    frmmain(const Settings& settings, const QString& programFolder, QWidget* parent = nullptr);
    ~frmmain() override;

    // The start-up: records the version, colours, places and stacks the
    // window, reads the cached feed and builds the headlines. Show the window
    // when it returns.
    void load();

    // Builds the headline labels from the feed text buffer.
    void LoadNews();

    // The cached feed's bytes, what reading the file gave, and the address
    // they came from (empty when unknown), which relative links resolve against.
    const QByteArray& feedText() const { return m_feedText; }
    void setFeedText(const QByteArray& bytes,
                     feedfile::Contents::State state = feedfile::Contents::State::Read,
                     const QUrl& address = {});
    // The number of headlines that the last LoadNews built.
    int headlineCount() const { return m_headlineCount; }
    // The address of the current news source.
    QString currentSourceUrl() const;

    HeadlineStrip* strip() const { return Picture1; }
    // Whether the strip is a layer of the Wayland desktop, drawn by us,
    // rather than this window, which then stays hidden.
    bool drawnOnLayer() const { return m_layer != nullptr; }
    QToolButton* optionButton() const { return btnOption; }
    QToolButton* exitButton() const { return btnExit; }
    ScrollTimer& scrollTimer() { return Timer1; }

    // The handlers of the strip's labels and of the buttons.
    void headlineMouseMove(int index);
    void headlineClick(int index);
    void exitClick();
    // One tick of the scroll timer.
    void scrollTick();
    // `count` ticks at once, exactly as `count` single ticks.
    void scrollTicks(int count);

    // Switches to news source `Index`: downloads its feed, shows its headlines
    // and records it as the current source. A choice made while a switch
    // downloads waits for it, and of several such choices the latest wins.
    void MNU(int Index);
    // The settings window, which owns the options menu; loaded on first use.
    frmoption& settingsWindow();
    // Shows the colours stored in the settings file on the strip and its labels.
    void showStoredColours();

signals:
    void optionsRequested(QPoint anchor);

private:
    void applyColours();
    // Makes the strip a layer of the Wayland desktop where it offers one.
    bool showOnLayer();
    void applyLayout();
    void applyStacking();
    void readFeedFile(const QUrl& address);
    void followScreen(QScreen* screen);
    void buildNewsSourceEntries();
    void runChosenSwitch();
    void switchTo(int source);
    std::optional<int> ticksUntilStripChanges(ScrollTimer::Thread thread) const;
    void runScrollTicks(int count, ScrollTimer::Thread thread);
    void followSpeed();
    void startRefreshing(bool fetched);
    bool refreshFeed();
    void takeOverRefreshedFeed();
    // Whether the ticks may read the speed on `thread`.
    bool speedReadableOn(ScrollTimer::Thread thread) const;
    // From the scroll thread: `step` runs on the GUI thread next, unless a
    // new chain is built before.
    void continueOnGuiThread(std::function<void()> step);
    // Where a tick during a takeover started from.
    struct TakeoverWatch {
        float labelZeroLeft;
        std::vector<float> departingLefts;
    };
    TakeoverWatch watchTakeover() const;
    // Whether a refreshed feed waits and the tick that started from `before`
    // brought label 0 in.
    bool refreshedFeedDueSince(const TakeoverWatch& before) const;
    // Whether that tick brought label 0 in for a refreshed feed or took a
    // departing label round, so that labels come or go.
    bool takeoverStepDue(const TakeoverWatch& before) const;
    void takeoverStep(const TakeoverWatch& before);

    const Settings& m_settings;
    const QString m_programFolder;
    const QString m_feedFile;
    HeadlineStrip* Picture1;
    QToolButton* btnOption;
    QToolButton* btnExit;
    LayerStrip* m_layer = nullptr;  // owned by the strip, which draws on it
    ScrollTimer Timer1;
    QByteArray m_feedText;
    feedfile::Contents::State m_feedState = feedfile::Contents::State::Unreadable;
    QUrl m_feedAddress;
    int m_headlineCount = 0;
    std::vector<QString> m_links;  // by label index: the channel's link, then each item's
    std::unique_ptr<frmoption> m_settingsWindow;
    std::optional<int> m_chosenSource;  // the latest news source choice not yet carried out
    bool m_switching = false;
    std::unique_ptr<FeedRefresh> m_refresh;
    // A refreshed feed waiting for label 0 to come in from the right.
    struct RefreshedFeed {
        QByteArray bytes;
        QUrl address;
    };
    std::optional<RefreshedFeed> m_refreshedFeed;
    int m_departingLabels = 0;        // labels of the previous chain still running out at the end
    std::uint64_t m_chainsBuilt = 0;  // see continueOnGuiThread()
};
