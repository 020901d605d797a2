#include "options/SourceList.h"

#include <QHeaderView>

#include "options/NewsSources.h"
#include "options/SourceColumns.h"
#include "settings/Settings.h"

namespace {

enum Column { kNumber, kName, kAddress };

// Writes a source key only when the file does not already hold the value, so
// that adding a source to a long list costs a few writes, not one per key.
void store(const std::string& key, const QString& value) {
    const std::string text = value.toStdString();
    // A stored value never holds a line break, so this default marks a missing key.
    if (settings::read(keys::kSourceSection, key, "\n") != text)
        settings::write(keys::kSourceSection, key, text);
}

}  // namespace

SourceList::SourceList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setHeaderLabels({QString(), QString(), QString()});
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);  // the number column is narrower than the style's minimum
    setRootIsDecorated(false);
    setSortingEnabled(false);
    setUniformRowHeights(true);
}

void SourceList::fitColumns() {
    const sourcecolumns::Widths widths = sourcecolumns::forListWidth(width());
    setColumnWidth(kNumber, widths.number);
    setColumnWidth(kName, widths.name);
    setColumnWidth(kAddress, widths.address);
}

void SourceList::loadFromSettings() {
    clear();
    const int sources = newssources::count();
    for (int number = 1; number <= sources; ++number)
        append(newssources::name(number, keys::kListSourceNameDefault), newssources::url(number));
}

QString SourceList::nameAt(int number) const {
    return topLevelItem(number - 1)->text(kName);
}

QString SourceList::urlAt(int number) const {
    return topLevelItem(number - 1)->text(kAddress);
}

void SourceList::append(const QString& name, const QString& url) {
    const int number = sourceCount() + 1;
    addTopLevelItem(new QTreeWidgetItem({QString::number(number), name, url}));
}

void SourceList::writeToSettings() const {
    const int sources = sourceCount();
    settings::write(keys::SourceCount, std::to_string(sources));
    for (int number = 1; number <= sources; ++number) {
        const std::string nameKey = keys::sourceNameKey(number);
        store(nameKey, nameAt(number));
        store(keys::sourceUrlKey(nameKey), urlAt(number));
    }
}
