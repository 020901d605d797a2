#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real HTTP server on 127.0.0.1 (tests/options/feed_server.py) serving the
// feeds that a test puts into it; "/slow/NAME" serves NAME slowly.
class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    bool isListening() const { return m_port > 0; }
    void put(const QString& name, const QByteArray& feed) const;
    QString url(const QString& path) const;
    // The paths asked for so far, in order.
    QStringList requests() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};
