#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <set>
#include <vector>

#include "app/DownloadRound.h"
#include "app/FeedWorkerMessages.h"

// The jobs of a feed worker's request, as one round: the sources to download
// go into the staging folder, several at a time and within the round's
// limit, and every job's copy is read once its job has ended. Each result is
// handed on as it comes.
class FeedJobs : public QObject {
    Q_OBJECT
public:
    using Hand = std::function<void(const feedworker::Result& result)>;

    FeedJobs(feedworker::Request request, Hand hand, QObject* parent = nullptr);

    // Starts the jobs; finished() follows the last result, from the event loop.
    void start();

signals:
    void finished();

private:
    void roundJobFinished(std::size_t roundJob, bool complete, const DownloadFailure& failure);
    // Hands on the result of job `job` with the copy as it is now.
    void hand(std::size_t job, feedworker::Result result, bool complete);

    const feedworker::Request m_request;
    const Hand m_hand;
    DownloadRound m_round;
    std::vector<std::size_t> m_roundJobs;  // the request's job of each job of the round
    std::vector<QString> m_moves;          // by job of the round
    // The servers that asked to be left alone (429, 503) in this round.
    std::set<QString> m_keepAway;
};
