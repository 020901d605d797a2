#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The rules of a download that carry exact numbers, apart from the transfer.
namespace download {

// The most bytes curl reads at once, each block written to the file as it
// arrives: few system calls for a fast transfer, and little memory.
inline constexpr long kReceiveBlockSize = 64 * 1024;
// The largest resource taken: byte counts are signed 32-bit numbers.
inline constexpr qint64 kLargestResource = 2147483647;

enum class Scheme { None, Http, Ftp };

// The transfer that a URL asks for, judged on its scheme in any letter case:
// Http for "http://" and "https://", Ftp for "ftp://", None for anything else.
Scheme schemeOf(const QString& url);

// The length that one response header line announces: the value of a
// "Content-Length" line, -1 when that value is not a decimal number (and the
// largest qint64 when it is too long for one); nullopt for any other line.
std::optional<qint64> contentLengthHeader(QByteArrayView line);

// What the size probe reports for an announced length: the length when it
// fits a signed 32-bit number, otherwise 0 (nothing or nonsense announced).
qint32 probeResult(qint64 announced);

// How a transfer ended.
struct TransferEnd {
    bool transportOk = false;  // the client finished without an error, the file took every byte
    Scheme scheme = Scheme::None;
    long status = 0;                            // the final HTTP status; not used for FTP
    qint64 received = 0;                        // bytes of the body, decoded
    qint64 announced = -1;                      // the length the size probe announced, -1 when none
    qint64 largestResource = kLargestResource;  // the most bytes the caller takes
    qint64 onTheWire = -1;  // bytes of the body as they came, encoded; -1: as received
};

// True when the body received is the complete resource and may replace the
// old file: a finished transfer, HTTP status 2xx, no more than the largest
// resource taken, and none fewer than announced (an encoded body is measured
// as it came, the announced length being its own).
bool isComplete(const TransferEnd& end);

// Why a download that is not complete failed, in a few words for the user:
// "offline", "not found", "timed out", "too large", "HTTP 500"... `curlResult`
// is how curl ended the transfer (a CURLcode).
QString failureReason(int curlResult, const TransferEnd& end);

}  // namespace download
