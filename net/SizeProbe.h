#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QtGlobal>

// The size probe: a full request whose answer headers tell the resource's
// length, and whose body is not read.
class SizeProbe {
public:
    // Sets the probe's callbacks on `handle`; the probe must outlive its transfer.
    void attach(CURL* handle);
    // Takes the callbacks off again, so the handle can fetch the body next.
    static void detach(CURL* handle);

    // The length announced by the last response, -1 when none is usable.
    qint64 announced() const { return m_announced; }
    // The Retry-After value of the last response, empty when none.
    const QByteArray& retryAfter() const { return m_retryAfter; }

private:
    static size_t readHeader(char* data, size_t size, size_t count, void* self);
    static size_t stopAtBody(char* data, size_t size, size_t count, void* self);

    qint64 m_announced = -1;
    QByteArray m_retryAfter;
};
