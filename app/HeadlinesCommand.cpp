#include "app/HeadlinesCommand.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "app/ChainBuilder.h"
#include "app/ChainMarks.h"
#include "app/FeedTransfer.h"
#include "app/HeadlineFilter.h"
#include "app/ReadingState.h"
#include "app/SeenStore.h"
#include "feed/FeedFile.h"
#include "feed/FeedReading.h"
#include "net/Download.h"
#include "options/LastResults.h"
#include "options/ShownSources.h"
#include "platform/AddressPassword.h"
#include "platform/ProfileStore.h"
#include "platform/WebAddress.h"
#include "settings/Settings.h"

namespace headlinescommand {
namespace {

void printLine(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stream);
}

bool isRemote(const QString& source) {
    return webaddress::isTransferScheme(webaddress::schemeOf(source).scheme);
}

// How the strip marks the headlines of its own sources.
struct OwnMarks {
    const ReadingState& state;
    std::vector<QString> sourceAddresses;  // by source index, as the chain is built
    bool onlyNew = false;
    bool hideRead = false;
};

QString markText(chainmarks::Mark mark) {
    switch (mark) {
        case chainmarks::Mark::New:
            return QStringLiteral("new");
        case chainmarks::Mark::Read:
            return QStringLiteral("read");
        case chainmarks::Mark::None:
            break;
    }
    return {};
}

// What readText() gives: the feed to show, if any, and the exit code so far.
struct ReadText {
    std::optional<NewsFeed::Text> text;
    int exitCode = kFeed;
};

// The feed of the file at `path`, named `name` in messages, or the exit code
// of a file that cannot be read. `downloadedAt` is the time the feed was
// fetched, which the "Updated at" label shows, and `failure` why the last
// download failed, which it names after the time; a copy that cannot be read
// still gives that label when the failure is known.
ReadText readText(const QString& path, const QString& name, const QUrl& address,
                  const QDateTime& downloadedAt, const QString& failure = QString()) {
    const feedfile::Contents contents = feedfile::read(path);
    if (contents.state == feedfile::Contents::State::Unreadable) {
        printLine(stderr, contents.problem.isEmpty()
                              ? QStringLiteral("Feedlark: could not read %1").arg(name)
                              : QStringLiteral("Feedlark: %1 %2").arg(name, contents.problem));
        if (failure.isEmpty())
            return {std::nullopt, kUnreadable};
        return {NewsFeed::Text{{}, contents.state, address, {}, failure}, kUnreadable};
    }
    if (contents.state == feedfile::Contents::State::TooLarge) {
        printLine(stderr, QStringLiteral("Feedlark: %1 is larger than %2 MB")
                              .arg(name)
                              .arg(feedfile::kMaxFeedSize >> 20));
        return {std::nullopt, kUnreadable};
    }
    return {NewsFeed::Text{headlines::readFeed(contents.bytes, address), contents.state, address,
                           downloadedAt, failure},
            kFeed};
}

// Prints one line per label of the chain of `texts` (named `names` in
// messages): its caption, a tab, and the address a click on it opens (empty
// when it opens none). Gives the exit code of the worst.
int printChain(std::span<const NewsFeed::Text> texts, const QStringList& names,
               const headlinefilter::Rules& rules, const OwnMarks* marks = nullptr) {
    const chainbuilder::Chain chain = chainbuilder::build(texts, 0, {}, rules);
    // Links resolved against an address with a password carry it along.
    for (const HeadlineChain::Label& label : chain.built.labels) {
        const QString line = label.caption + u'\t' + addresspassword::masked(label.link);
        if (!marks) {
            printLine(stdout, line);
            continue;
        }
        const chainmarks::Mark mark =
            chainmarks::markOf(label, marks->sourceAddresses, marks->state);
        if ((marks->onlyNew && mark != chainmarks::Mark::New) ||
            (marks->hideRead && mark == chainmarks::Mark::Read))
            continue;
        printLine(stdout, line + u'\t' + markText(mark));
    }
    int exitCode = kFeed;
    for (std::size_t i = 0; i < chain.sourceIsFeed.size(); ++i) {
        // A copy that could not be read has said so already.
        if (chain.sourceIsFeed[i] || texts[i].state == feedfile::Contents::State::Unreadable)
            continue;
        printLine(
            stderr,
            QStringLiteral("Feedlark: %1 is no news feed (RSS or Atom)").arg(names[qsizetype(i)]));
        exitCode = kNotAFeed;
    }
    return exitCode;
}

// The feed of one file, as it is: no rules of the reader apply to it.
int printFile(const QString& path, const QString& name, const QUrl& address) {
    const ReadText read = readText(path, name, address, QDateTime::currentDateTime());
    if (!read.text)
        return read.exitCode;
    return printChain({&*read.text, 1}, {name}, {});
}

// The feed at the address `source`, downloaded into a temporary folder.
int printRemote(const QString& source) {
    QTemporaryDir downloads;
    const QString path = downloads.filePath(QStringLiteral("feed.xml"));
    const DownloadOptions options = feedtransfer::options();
    DownloadFailure failure{QStringLiteral("not saved"), QStringLiteral("no temporary folder")};
    if (!downloads.isValid() || !DownloadAFile(path, source, options, &failure)) {
        printLine(stderr,
                  QStringLiteral("Feedlark: could not download %1: %2 (%3)")
                      .arg(addresspassword::masked(source), failure.reason, failure.detail));
        return kUnreadable;
    }
    return printFile(path, addresspassword::masked(source), QUrl(source));
}

}  // namespace

int printSource(const QString& source) {
    return isRemote(source) ? printRemote(source) : printFile(source, source, QUrl());
}

int printOwn(const QString& folder, bool onlyNew) {
    ProfileStore store(false);
    const Settings settings(store, (folder + QStringLiteral("/settings.dat")).toStdString());
    const lastresults::Results results = lastresults::read(lastresults::fileIn(folder));
    const ReadingState state = SeenStore::read(folder + QStringLiteral("/seen.dat"));
    int exitCode = kFeed;
    std::vector<NewsFeed::Text> texts;
    QStringList names;
    std::vector<QString> addresses;
    for (const shownsources::Source& source : shownsources::sources(settings)) {
        const QString feed = folder + u'/' + source.cacheName;
        ReadText read = readText(feed, feed, QUrl(source.address), QFileInfo(feed).lastModified(),
                                 lastresults::of(results, source.address).failure);
        exitCode = std::max(exitCode, read.exitCode);
        if (!read.text)
            continue;
        texts.push_back(*std::move(read.text));
        names << feed;
        addresses.push_back(source.address);
    }
    const OwnMarks marks{state, std::move(addresses), onlyNew,
                         settings.readBoolean(keys::HideRead)};
    return std::max(exitCode, printChain(texts, names, headlinefilter::rulesOf(settings), &marks));
}

}  // namespace headlinescommand
