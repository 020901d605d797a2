#pragma once

#include <QMenu>
#include <vector>

// The menu that the ticker's options button pops up: "Settings", the "News
// Source" sub-menu, the maker's web site, "About" and "Pause". It only reports what
// the user chose; the settings window and the ticker act on it.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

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
