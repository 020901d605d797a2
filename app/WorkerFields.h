#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// The framing of the small messages that pass between the strip and a
// worker in one piece (an update step's request and verdict, an OPML file
// read or written): a heading line that names the message and its version,
// then a fixed number of fields, each "<length>:<bytes>\n". Any bytes fit in
// a field, and the reader is strict: the heading, the count, every length and
// every separator must be exactly so, and nothing may follow. A worker's
// answer is read as hostile input, so a message that is not whole counts as
// no answer at all.
namespace workerfields {

// One field, as every message writes it, appended to `out`.
void appendField(QByteArray& out, QByteArrayView field);

enum class Scan { Whole, Incomplete, Broken };
// Reads the field that starts at `at`: on Whole, `field` views its bytes and
// `at` moves past it. Incomplete when `bytes` end before the field does (a
// stream read as it arrives); Broken when it is no field, or one longer than
// `longest`.
Scan readField(QByteArrayView bytes, qsizetype& at, QByteArrayView& field, qsizetype longest);

QByteArray write(QByteArrayView heading, const QList<QByteArray>& fields);

// The `fieldCount` fields of a message that opens with `heading`, or nullopt
// when `bytes` are anything else.
std::optional<QList<QByteArray>> read(QByteArrayView bytes, QByteArrayView heading,
                                      qsizetype fieldCount);

// Every field of a message that opens with `heading` and holds any number of
// them up to `maxFields`, or nullopt when `bytes` are anything else.
std::optional<QList<QByteArray>> readList(QByteArrayView bytes, QByteArrayView heading,
                                          qsizetype maxFields);

}  // namespace workerfields
