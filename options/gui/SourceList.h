#pragma once

#include <QTreeWidget>
#include <vector>

#include "options/LastResults.h"
#include "options/NewsSources.h"

class Settings;

// The list of news sources in the settings window: one row per source with
// its number, name and address, as the settings file holds them, and how its
// last download went in the row's tool tip. Sources are added to the file,
// never written from the list; the list follows.
class SourceList : public QTreeWidget {
    Q_OBJECT
public:
    SourceList(const Settings& settings, QWidget* parent = nullptr);

    // Sets the column widths from the list's width.
    void fitColumns();
    // Fills the list from the settings file, missing names under the source domain name.
    void loadFromSettings();
    // Fills the list from the settings file again, keeping the ticks: numbers
    // stay with their sources, since sources are only ever added at the end.
    void followSettings();

    int sourceCount() const { return topLevelItemCount(); }
    QString nameAt(int number) const;
    QString urlAt(int number) const;

    QList<newssources::Source> sources() const;

    // The sources ticked to be shown together, by number.
    std::vector<int> tickedNumbers() const;
    // Ticks the sources `numbers` and no others.
    void tick(const std::vector<int>& numbers);

    void append(const QString& name, const QString& url);

private:
    const Settings& m_settings;
    lastresults::Results m_lastResults;  // as they were when the list was filled
};
