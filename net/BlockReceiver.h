#pragma once

#include <QtGlobal>

class QIODevice;

// Writes each block of the body into the file as curl hands it over, so the
// memory a download takes does not grow with the resource, and refuses a
// body longer than the largest resource taken. Once a turn has taken
// kTurnBytes, it pauses the transfer: curl would otherwise go on reading as
// long as data is waiting, and a fast server keeps the program from its other
// events meanwhile.
class BlockReceiver {
public:
    BlockReceiver(QIODevice& file, qint64 largestResource)
        : m_file(file), m_largestResource(largestResource) {}

    // curl's write callback; `self` is the receiver.
    static size_t write(char* data, size_t size, size_t count, void* self);

    // True when the body grew past the largest resource taken or the file
    // did not take a block; the transfer then ended.
    bool refused() const { return m_refused; }
    // The bytes of the body written so far.
    qint64 received() const { return m_received; }
    // True once after the receiver paused the transfer; a new turn begins.
    bool takePause();
    // Takes every block as it comes from now on. For a body that curl
    // decodes: curl (7.88) holds back the decoded rest of a pause and may
    // never hand it over, and the transfer would wait for good.
    void neverPause() { m_mayPause = false; }

    static constexpr qint64 kTurnBytes = 1024 * 1024;

private:
    size_t accept(const char* data, size_t bytes);

    QIODevice& m_file;
    qint64 m_largestResource;
    qint64 m_received = 0;
    qint64 m_receivedThisTurn = 0;
    bool m_paused = false;
    bool m_mayPause = true;
    bool m_refused = false;
};
