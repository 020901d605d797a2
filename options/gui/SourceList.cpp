/*
 * Shows the news sources of the settings file as rows and keeps the user's ticks on them. A
 * source's number is its row index plus one, and the lookups rely on that. Rows are made by
 * append(), which takes the tool tip from m_lastResults, so loadFromSettings() reads the results
 * before it adds a row. Sources are read through the settings reference, which must outlive the
 * list.
 */
#include "options/gui/SourceList.h"

#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>

#include "options/LastResults.h"
#include "options/NewsSources.h"
#include "options/SourceColumns.h"
#include "settings/Settings.h"

namespace {

enum Column { kNumber, kName, kAddress };
// The box that ticks a source to be shown sits before its name: the number
// column is too narrow for it.
constexpr Column kTick = kName;

}  // namespace

SourceList::SourceList(const Settings& settings, QWidget* parent)
    : QTreeWidget(parent), m_settings(settings) {
    setColumnCount(3);
    setHeaderLabels({QString(), QString(), QString()});
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);  // the number column is narrower than the style's minimum
    setRootIsDecorated(false);
    setSortingEnabled(false);
    setUniformRowHeights(true);
}

// Works from the widget's present width, so it has to be called once the list has its size and
// again if that changes.
void SourceList::fitColumns() {
    const sourcecolumns::Widths widths = sourcecolumns::forListWidth(width());
    setColumnWidth(kNumber, widths.number);
    setColumnWidth(kName, widths.name);
    setColumnWidth(kAddress, widths.address);
}

void SourceList::loadFromSettings() {
    clear();
    // The results are kept beside the settings file, in the program's folder.
    const QString folder = QFileInfo(QString::fromStdString(m_settings.filePath())).absolutePath();
    // Read afresh on each fill and before the first append(), which looks up every address in it.
    m_lastResults = lastresults::read(lastresults::fileIn(folder));
    const int sources = newssources::count(m_settings);
    for (int number = 1; number <= sources; ++number)
        append(newssources::name(m_settings, number, keys::kListSourceNameDefault),
               newssources::url(m_settings, number));
}

void SourceList::followSettings() {
    // Saved before the reload, which clears the rows and makes the new ones unticked. With sources
    // 1 and 3 ticked and a fourth added, 1 and 3 are ticked again and 4 is not.
    const std::vector<int> ticked = tickedNumbers();
    loadFromSettings();
    tick(ticked);
}

// The number must lie between 1 and sourceCount(): topLevelItem() gives null outside that range
// and the result is used unchecked.
QString SourceList::nameAt(int number) const {
    return topLevelItem(number - 1)->text(kName);
}

QString SourceList::urlAt(int number) const {
    return topLevelItem(number - 1)->text(kAddress);
}

QList<newssources::Source> SourceList::sources() const {
    QList<newssources::Source> list;
    for (int number = 1; number <= sourceCount(); ++number)
        list.append({nameAt(number), urlAt(number)});
    return list;
}

std::vector<int> SourceList::tickedNumbers() const {
    std::vector<int> numbers;
    for (int number = 1; number <= sourceCount(); ++number)
        if (topLevelItem(number - 1)->checkState(kTick) == Qt::Checked)
            numbers.push_back(number);
    return numbers;
}

void SourceList::tick(const std::vector<int>& numbers) {
    for (int number = 1; number <= sourceCount(); ++number)
        topLevelItem(number - 1)
            ->setCheckState(kTick,
                            std::find(numbers.begin(), numbers.end(), number) != numbers.end()
                                ? Qt::Checked
                                : Qt::Unchecked);
}

void SourceList::append(const QString& name, const QString& url) {
    const int number = sourceCount() + 1;
    auto* item = new QTreeWidgetItem({QString::number(number), name, url});
    // An item shows a check box only once it has a check state, so even an unticked row needs this
    // call.
    item->setCheckState(kTick, Qt::Unchecked);
    const QString lastResult = lastresults::describe(lastresults::of(m_lastResults, url),
                                                     QDateTime::currentDateTime(), locale());
    // Set on all columns, since a tool tip belongs to a single cell, not to the row.
    for (int column = 0; column < columnCount(); ++column)
        item->setToolTip(column, lastResult);
    addTopLevelItem(item);
}
