#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "app/ReadingState.h"

// seen.dat in the program's folder: the reading state read at the start and
// written back at most once a minute while it changes, and at the end. A
// file that is damaged or not ours is set aside as seen.dat.damaged, with one
// line on stderr, and the state starts empty. Writes replace the file as a
// whole, away from the user-interface thread, so that the scroll never waits
// for the disk.
class SeenStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kSaveIntervalMs = 60'000;

    explicit SeenStore(QString file, QObject* parent = nullptr,
                       int saveIntervalMs = kSaveIntervalMs);
    ~SeenStore() override;

    ReadingState& state() { return m_state; }
    const ReadingState& state() const { return m_state; }

    // Something in the state changed: it is written within the interval.
    void changed();
    // Writes what changed now and waits until it is on the disk.
    void saveNow();

    // The state kept in `file`; a damaged or foreign file is set aside.
    static ReadingState load(const QString& file);
    // The state kept in `file`, empty when there is none or it is damaged;
    // the file is left as it is.
    static ReadingState read(const QString& file);
    // Where a damaged file is set aside.
    static QString damagedName(const QString& file);

private:
    void saveInBackground();

    QString m_file;
    ReadingState m_state;
    QTimer m_saveTimer;
    QThreadPool m_writer;  // one write at a time, in order
};
