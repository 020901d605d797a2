#include "app/WorkerFields.h"

#include <algorithm>

namespace workerfields {
namespace {

// A length is written in at most this many digits.
constexpr qsizetype kMaxDigits = 12;

// A length as written: decimal digits without a leading zero (but "0"), small
// enough that adding it to a position cannot overflow.
std::optional<qsizetype> readLength(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > kMaxDigits ||
        (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    qsizetype length = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    return length;
}

// Reads fields up to `maxFields`, to the end of `bytes` or until `fieldCount`
// of them are read (-1: to the end); nullopt unless the end of `bytes` came
// with the last field.
std::optional<QList<QByteArray>> readFields(QByteArrayView bytes, QByteArrayView heading,
                                            qsizetype fieldCount, qsizetype maxFields) {
    if (!bytes.startsWith(heading) || bytes.size() <= heading.size() ||
        bytes[heading.size()] != '\n')
        return std::nullopt;
    qsizetype at = heading.size() + 1;
    QList<QByteArray> fields;
    while (fields.size() != fieldCount && at < bytes.size()) {
        QByteArrayView field;
        if (fields.size() == maxFields || readField(bytes, at, field, bytes.size()) != Scan::Whole)
            return std::nullopt;
        fields.append(field.toByteArray());
    }
    if (at != bytes.size() || (fieldCount >= 0 && fields.size() != fieldCount))
        return std::nullopt;
    return fields;
}

}  // namespace

void appendField(QByteArray& out, QByteArrayView field) {
    out += QByteArray::number(field.size());
    out += ':';
    out += field;
    out += '\n';
}

Scan readField(QByteArrayView bytes, qsizetype& at, QByteArrayView& field, qsizetype longest) {
    const QByteArrayView rest = bytes.sliced(at);
    const qsizetype colon = rest.first(std::min(rest.size(), kMaxDigits + 1)).indexOf(':');
    if (colon < 0) {
        const bool digitsSoFar =
            std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
        return rest.size() <= kMaxDigits && digitsSoFar ? Scan::Incomplete : Scan::Broken;
    }
    const std::optional<qsizetype> length = readLength(rest.first(colon));
    if (!length || *length > longest)
        return Scan::Broken;
    // The field's bytes and its newline.
    if (rest.size() - colon - 1 < *length + 1)
        return Scan::Incomplete;
    if (rest[colon + 1 + *length] != '\n')
        return Scan::Broken;
    field = rest.sliced(colon + 1, *length);
    at += colon + 1 + *length + 1;
    return Scan::Whole;
}

QByteArray write(QByteArrayView heading, const QList<QByteArray>& fields) {
    QByteArray out = heading.toByteArray() + '\n';
    for (const QByteArray& field : fields)
        appendField(out, field);
    return out;
}

std::optional<QList<QByteArray>> read(QByteArrayView bytes, QByteArrayView heading,
                                      qsizetype fieldCount) {
    return readFields(bytes, heading, fieldCount, fieldCount);
}

std::optional<QList<QByteArray>> readList(QByteArrayView bytes, QByteArrayView heading,
                                          qsizetype maxFields) {
    return readFields(bytes, heading, -1, maxFields);
}

}  // namespace workerfields
