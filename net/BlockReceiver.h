#pragma once

#include <QtGlobal>
#include <vector>

// Holds what curl hands over until it is written out block by block. When
// enough is waiting, curl is paused, so the memory a download takes does not
// grow with the resource.
class BlockReceiver {
public:
    // A body longer than `largestResource` bytes is refused.
    explicit BlockReceiver(qint64 largestResource) : m_largestResource(largestResource) {}

    // curl's write callback; `self` is the receiver.
    static size_t write(char* data, size_t size, size_t count, void* self);

    qsizetype available() const { return qsizetype(m_bytes.size()) - m_consumed; }
    const char* data() const { return m_bytes.data() + m_consumed; }
    void consume(qsizetype count);

    // True once after the write callback paused the transfer.
    bool takePause();
    // True when the body grew past the largest resource taken; the transfer then ended.
    bool refused() const { return m_refused; }
    qint64 received() const { return m_received; }

private:
    size_t accept(const char* data, size_t bytes);

    static constexpr qsizetype kHeldLimit = 256 * 1024;

    qint64 m_largestResource;
    std::vector<char> m_bytes;
    qsizetype m_consumed = 0;
    qint64 m_received = 0;
    bool m_paused = false;
    bool m_refused = false;
};
