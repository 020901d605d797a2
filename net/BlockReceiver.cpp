#include "net/BlockReceiver.h"

#include <curl/curl.h>

size_t BlockReceiver::write(char* data, size_t size, size_t count, void* self) {
    return static_cast<BlockReceiver*>(self)->accept(data, size * count);
}

size_t BlockReceiver::accept(const char* data, size_t bytes) {
    if (available() >= kHeldLimit) {
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (m_received + qint64(bytes) > m_largestResource) {
        m_refused = true;
        return 0;  // ends the transfer
    }
    if (m_consumed >= kHeldLimit) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + m_consumed);
        m_consumed = 0;
    }
    m_bytes.insert(m_bytes.end(), data, data + bytes);
    m_received += qint64(bytes);
    return bytes;
}

void BlockReceiver::consume(qsizetype count) {
    m_consumed += count;
    if (m_consumed == qsizetype(m_bytes.size())) {
        m_bytes.clear();
        m_consumed = 0;
    }
}

bool BlockReceiver::takePause() {
    const bool paused = m_paused;
    m_paused = false;
    return paused;
}
