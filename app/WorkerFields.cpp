#include "app/WorkerFields.h"

namespace workerfields {
namespace {

// A length as written: decimal digits without a leading zero (but "0"), small
// enough that adding it to a position cannot overflow.
std::optional<qsizetype> readLength(QByteArrayView digits) {
    constexpr qsizetype kMaxDigits = 12;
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
        if (fields.size() == maxFields)
            return std::nullopt;
        const qsizetype colon = bytes.indexOf(':', at);
        if (colon < 0)
            return std::nullopt;
        const std::optional<qsizetype> length = readLength(bytes.sliced(at, colon - at));
        // The field's bytes and its newline must both be there.
        if (!length || *length >= bytes.size() - colon - 1 || bytes[colon + 1 + *length] != '\n')
            return std::nullopt;
        fields.append(bytes.sliced(colon + 1, *length).toByteArray());
        at = colon + 1 + *length + 1;
    }
    if (at != bytes.size() || (fieldCount >= 0 && fields.size() != fieldCount))
        return std::nullopt;
    return fields;
}

}  // namespace

QByteArray write(QByteArrayView heading, const QList<QByteArray>& fields) {
    QByteArray out = heading.toByteArray() + '\n';
    for (const QByteArray& field : fields)
        out += QByteArray::number(field.size()) + ':' + field + '\n';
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
