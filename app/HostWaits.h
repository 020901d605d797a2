#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <map>
#include <optional>

// The servers that asked us to keep away (HTTP 429 or 503 with Retry-After),
// and until when; kept in a small file of the program's folder, so that a
// restart does not ask them before their time either. Servers are named as
// downloadround::serverOf() names them.
class HostWaits {
public:
    // `file`: where the waits are kept; read here.
    explicit HostWaits(QString file);

    struct Hold {
        QDateTime until;
        long status = 0;  // of the answer that asked for it
    };
    // Until when `server` is not to be asked; nothing when it may be asked now.
    std::optional<Hold> holdOf(const QString& server) const;

    // What an answer of `server` says for the waits: a 429 or 503 with a
    // Retry-After holds it that long; a 429 without one holds it for
    // `firstWait`, and for twice the last wait when it was held before, up to
    // a day. Any other answer lets it go. Kept at once.
    void noteAnswer(const QString& server, long status,
                    std::optional<std::chrono::seconds> retryAfter, std::chrono::seconds firstWait);

private:
    struct Wait {
        qint64 untilSeconds = 0;  // since the epoch
        qint64 lengthSeconds = 0;
        long status = 0;
    };
    void save() const;

    QString m_file;
    std::map<QString, Wait> m_waits;
};
