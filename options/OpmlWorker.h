#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "options/NewsSources.h"
#include "options/OpmlFile.h"

class WorkerProcess;

// OPML read and written for the settings window by a worker, one run at a
// time: the window's process never parses a file that came from elsewhere,
// and links no XML library. Each run ends with its signal; nullopt there
// means that the worker failed (it crashed, ran too long or said nothing
// whole), and the window says so.
class OpmlWorker : public QObject {
    Q_OBJECT
public:
    explicit OpmlWorker(QObject* parent = nullptr);
    ~OpmlWorker() override;  // stops a running worker

    bool isRunning() const;
    // The feeds of the OPML file at `path`; readingDone() follows.
    void read(const QString& path);
    // The OPML document that lists `sources`; documentDone() follows.
    void write(const QList<newssources::Source>& sources);

signals:
    void readingDone(const std::optional<opmlfile::Reading>& reading);
    void documentDone(const std::optional<QByteArray>& document);

private:
    // Runs `mode` on `request` and hands what it wrote, when it ended well, to `then`.
    template <typename Then>
    void run(const char* mode, const QByteArray& request, Then then);

    std::unique_ptr<WorkerProcess> m_worker;
    QByteArray m_output;
};
