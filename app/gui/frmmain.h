#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/ChainMarks.h"
#include "app/HeadlineChain.h"
#include "app/HoverRest.h"
#include "app/NewsFeed.h"
#include "app/Scroller.h"
#include "app/SeenStore.h"
#include "app/StripPointer.h"
#include "app/WheelNotches.h"

class HeadlineStrip;
class LayerStrip;
class PopupMenu;
class StripButton;
class SummaryWindow;
class QScreen;
class Settings;
class frmoption;

// The ticker window: a borderless strip as wide as the screen, directly above
// the task bar, with the headlines of the current news source running through
// it and two buttons at its right end. It places and stacks itself, draws the
// chain, follows the pointer and opens the menu; the feed's life is NewsFeed's.
class frmmain : public QWidget {
    Q_OBJECT
public:
    // `settings` is the settings file, `programFolder` the folder of the cached feed.
    frmmain(const Settings& settings, const QString& programFolder, QWidget* parent = nullptr);
    ~frmmain() override;

    // Colours, places and stacks the window, shows the cached feed and starts
    // the news feed's downloads. Show the window when it returns.
    void load();

    // Builds the headline labels from the feed text at once.
    void LoadNews();

    // Sets the feed, as read, that LoadNews() builds from.
    void setFeedText(NewsFeed::Text text);
    // The number of headlines that the chain was built with.
    int headlineCount() const { return m_chain.builtCount() - 1; }

    // The labels' model; the strip follows every change of it.
    const HeadlineChain& chain() const { return m_chain; }
    HeadlineChain& chain() { return m_chain; }
    HeadlineStrip* strip() const { return Picture1; }
    // Whether the strip is a layer of the Wayland desktop, drawn by us,
    // rather than this window, which then stays hidden.
    bool drawnOnLayer() const { return m_layer != nullptr; }
    StripButton* optionButton() const { return btnOption; }
    StripButton* exitButton() const { return btnExit; }
    ScrollTimer& scrollTimer() { return m_scroller.timer(); }
    Scroller& scroller() { return m_scroller; }
    const NewsFeed& newsFeed() const { return m_news; }

    // The handlers of the strip's labels and of the buttons.
    void headlineMouseMove(int index);
    // The wheel over the strip: a headline back or forward; with Ctrl, the speed.
    void wheelOverStrip(int index, QPoint angleDelta, Qt::KeyboardModifiers modifiers);
    void headlineClick(int index);
    // The options button: the menu opens above it.
    void optionClick();
    void exitClick();
    // One tick of the scroll timer.
    void scrollTick();
    // `count` ticks at once, exactly as `count` single ticks.
    void scrollTicks(int count);

    // Switches to news source `Index` (see NewsFeed::choose()).
    void MNU(int Index);
    // The options menu, made when first asked for; each time, it is brought up
    // to date with the settings file (the news sources) and the strip (the
    // sources shown, the pause).
    PopupMenu& popupMenu();
    // The settings window, made when the user first asks for it.
    frmoption& settingsWindow();
    // Shows the colours stored in the settings file on the strip and its labels.
    void showStoredColours();
    // Writes the reading state now, as the program ends.
    void saveReadingState() { m_seen.saveNow(); }
    const ReadingState& readingState() const { return m_seen.state(); }

signals:
    void optionsRequested(QPoint anchor);

protected:
    // The pointer over the buttons and the margins; over the labels the
    // strip tells it itself.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyColours();
    // Makes the strip a layer of the Wayland desktop where it offers one.
    bool showOnLayer();
    void applyLayout();
    void applyStacking();
    void followScreen(QScreen* screen);
    // The screen of [Load] "screen" where it is there, else the primary one.
    QScreen* chosenScreen() const;
    void feedReady(NewsFeed::Arrival arrival);
    HeadlineChain::Built builtChain();
    StripPointer::Target targetAt(QPointF position) const;
    float stripWidthTwips() const;
    chainmarks::Options markOptions() const;
    // The colour of read headlines, when they show one.
    std::optional<std::int32_t> readColour() const;
    QString sourceAddress(int source) const;
    void labelCrossed(int index);
    // The summary of the headline the pointer rests on.
    void showSummary(int index);
    void hideSummary();
    // The headline under the pointer, -1 for none or for a source's label.
    int headlineAt(int label) const;
    // The strip's top left corner on the screen, in global pixels.
    QPoint stripTopLeft() const;

    const Settings& m_settings;
    SeenStore m_seen;
    HeadlineChain m_chain;
    NewsFeed m_news;
    HeadlineStrip* Picture1;
    StripButton* btnOption;
    StripButton* btnExit;
    LayerStrip* m_layer = nullptr;  // owned by the strip, which draws on it
    Scroller m_scroller;
    StripPointer m_pointer;
    WheelNotches m_wheelNotches;
    std::unique_ptr<PopupMenu> m_menu;
    std::unique_ptr<frmoption> m_settingsWindow;
    HoverRest m_rest;
    std::unique_ptr<SummaryWindow> m_summary;  // made when first shown
};
