#pragma once

#include <QString>
#include <vector>

class Settings;

// The news sources whose headlines run through the strip together, in the
// order of the source list. By default that is the current source alone,
// whose cached copy is feed.xml; a source shown beside it keeps its own
// copy, named after its number.
namespace shownsources {

// The numbers of the sources shown: those of [Load] "sources" that name a
// source of the list, in list order, or else the current source.
std::vector<int> numbers(const Settings& settings);

// Stores `numbers` as the sources shown. None, or the current source alone,
// is the default, which a file that never held another choice keeps by not
// being written. False when the write failed.
bool store(const Settings& settings, const std::vector<int>& numbers);

struct Source {
    int number = 0;  // 0 when the current source names no source of the list
    QString address;
    QString cacheName;  // the cached copy's name in the program's folder
};

// The sources shown, with where each is downloaded from and kept.
std::vector<Source> sources(const Settings& settings);

// The name of the cached copy of the current source, and of source `number`
// when it is not the current one.
QString currentCacheName();
QString cacheName(int number);

}  // namespace shownsources
