#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

// The rules of a round of downloads that the strip applies too: which
// server a source is on, and which redirects move a source for good.
namespace downloadround {

// What one server is, for spreading the downloads: the host and port of an
// address, without regard to letter case; the address itself when it has no host.
QString serverOf(const QString& address);

// Whether permanent redirects from `from` to `to` may make `to` the address
// asked from now on: not when it is the same, and not when it leaves HTTPS.
bool isLastingMove(const QString& from, const QString& to);

// Enough to hide a slow server behind the others, few enough that a round
// does not flood the user's line.
inline constexpr int kMostAtOnce = 4;
// The longest a round takes, whatever the servers do.
inline constexpr std::chrono::minutes kRoundLimit{2};

// Which of the waiting jobs, given by their servers in order, starts next:
// the first whose server has no download running. None when `running`
// downloads are as many as run at once, or every waiting job's server is busy.
std::optional<std::size_t> nextToStart(const std::vector<QString>& waitingServers,
                                       const std::vector<QString>& busyServers, int running);

}  // namespace downloadround
