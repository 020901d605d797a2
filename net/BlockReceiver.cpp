/*
 * Each block from curl is either put off by a pause, refused by returning 0, or written and
 * counted, and takePause() opens the next turn.
 */
#include "net/BlockReceiver.h"

#include <curl/curl.h>

#include <QIODevice>

size_t BlockReceiver::write(char* data, size_t size, size_t count, void* self) {
    return static_cast<BlockReceiver*>(self)->accept(data, size * count);
}

size_t BlockReceiver::accept(const char* data, size_t bytes) {
    // Checked before the block is taken, so a turn may pass kTurnBytes by the rest of one block.
    if (m_mayPause && m_receivedThisTurn >= kTurnBytes) {
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE;  // curl hands the same block over again on resuming
    }
    const auto length = qint64(bytes);
    if (m_received + length > m_largestResource || m_file.write(data, length) != length) {
        m_refused = true;
        return 0;  // ends the transfer
    }
    m_received += length;
    m_receivedThisTurn += length;
    return bytes;
}

bool BlockReceiver::takePause() {
    if (!m_paused)
        return false;
    m_paused = false;
    m_receivedThisTurn = 0;
    return true;
}
