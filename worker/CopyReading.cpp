/*
 * Reads one stored feed file into the message form that the strip receives. State, problem and
 * file time are filled in for every result; the bytes are parsed and the headlines copied only
 * when the file was read, so a caller should look at the state before the items.
 */
#include "worker/CopyReading.h"

#include <QFileInfo>

#include "feed/FeedFile.h"
#include "feed/FeedReading.h"

namespace copyreading {
namespace {

// Maps one State enum to the other by name; a value outside the listed cases also ends as
// Unreadable.
feedworker::Feed::State stateOf(feedfile::Contents::State state) {
    switch (state) {
        case feedfile::Contents::State::Read:
            return feedworker::Feed::State::Read;
        case feedfile::Contents::State::TooLarge:
            return feedworker::Feed::State::TooLarge;
        case feedfile::Contents::State::Unreadable:
            break;
    }
    return feedworker::Feed::State::Unreadable;
}

}  // namespace

feedworker::Feed read(const QString& file, const QUrl& address) {
    const feedfile::Contents contents = feedfile::read(file);
    feedworker::Feed feed;
    feed.state = stateOf(contents.state);
    feed.problem = contents.problem;
    // The file's modification time serves as the download time, so touching the file later would
    // change it.
    feed.downloadedAt = QFileInfo(file).lastModified();
    if (contents.state != feedfile::Contents::State::Read)
        return feed;
    const headlines::FeedHeadlines headlines = headlines::readFeed(contents.bytes, address);
    feed.isFeed = headlines.isFeed;
    feed.channelTitle = headlines.channelTitle;
    feed.channelLink = headlines.channelLink;
    feed.items.reserve(headlines.items.size());
    for (const headlines::Headline& headline : headlines.items)
        feed.items.push_back({headline.caption, headline.link, headline.guid, headline.published,
                              headline.description.text()});
    return feed;
}

}  // namespace copyreading
