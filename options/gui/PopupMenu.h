#pragma once

#include <QMenu>
#include <vector>

// The menu that the ticker's options button pops up: "Settings", the "News
// Source" sub-menu, the maker's web site, "About" and "Pause". It only reports what
// the user chose; the ticker acts on it.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // Pops up with its left edge at a point of the screen, upwards where
    // there is no room below; returns when it closes.
    void popUp(QPoint anchor);

    // Entries 1 to n of the news source sub-menu, one per name; "Blank"
    // (entry 0) stays only while there are none.
    void setNewsSources(const QStringList& names);
    const QStringList& newsSourceNames() const { return m_names; }
    // Ticks the entries of the sources `numbers`, whose headlines the strip shows.
    void tickNewsSources(const std::vector<int>& numbers);

    // Ticks "Pause" while the chain is paused.
    void showPaused(bool paused);
    QAction* pauseEntry() const { return m_pause; }

    QMenu* newsMenu() const { return mnunews; }
    // Entry 0 ("Blank") and the entries of sources 1 to n, by source number.
    const std::vector<QAction*>& newsSourceEntries() const { return mnunewssource; }

signals:
    void settingsChosen();
    void newsSourceChosen(int index);
    void websiteChosen();
    void aboutChosen();
    // "Pause" chosen: the chain stands still (true) or moves on.
    void pauseChosen(bool paused);

private:
    QAction* addNewsSourceEntry(const QString& caption);

    QAction* mnuset;
    QMenu* mnunews;
    std::vector<QAction*> mnunewssource;
    QStringList m_names;
    QAction* mnuquorvane;
    QAction* mnuabout;
    QAction* m_pause;
};
