#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// What the strip and its update worker say to each other. Each step of the
// update check (the version file, the package) is one run of a worker of its
// own, which never reads a feed: the strip writes the step's request to the
// worker's standard input, and the worker writes its verdict to its standard
// output and exits. The strip only decides and hands over, so the verdict is
// all that it takes from the worker, read strictly: anything but a whole
// verdict of the step asked means no update.
namespace updateworker {

enum class Step { Version, Package };

struct Request {
    Step step = Step::Version;
    QString url;   // of the version file or the package
    QString file;  // where it goes; the worker writes nowhere but in its folder
    // Whose signature a package must carry (empty for the version file).
    QByteArray trustedPem;
    QString publisherName;
    bool operator==(const Request&) const = default;
};

struct Verdict {
    // The accepted text of the version file; nullopt when none was fetched
    // or it was no version.
    std::optional<QString> publishedVersion;
    // The package carries the publisher's signature and is now its payload
    // alone, executable, at the request's file; when false, it is deleted.
    bool packageAccepted = false;
    bool operator==(const Verdict&) const = default;
};

QByteArray encode(const Request& request);
std::optional<Request> decodeRequest(QByteArrayView bytes);

// A verdict as the worker writes it for a step.
QByteArray encode(Step step, const Verdict& verdict);
// The verdict of `step` in `bytes`, or nullopt when they are not exactly one.
// A published version is taken only when it is a version text itself.
std::optional<Verdict> decodeVerdict(Step step, QByteArrayView bytes);

// A verdict is a few dozen bytes; a worker that writes more is broken.
inline constexpr qint64 kLongestVerdict = 1024;

}  // namespace updateworker
