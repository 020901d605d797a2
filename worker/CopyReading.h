#pragma once

#include <QString>
#include <QUrl>

#include "app/FeedWorkerMessages.h"

// A copy of a feed as the worker hands it to the strip: its headlines, with
// each item's description read into the plain text of its summary.
namespace copyreading {

// The feed in `file`; its relative links resolve against `address`.
feedworker::Feed read(const QString& file, const QUrl& address);

}  // namespace copyreading
