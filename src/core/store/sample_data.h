#pragma once

#include <QString>
#include <QUuid>

// The first-launch sample set and the ids derived from names.
namespace SampleData {

// The record id derived from a text: the first 16 bytes of the SHA-256 of its UTF-8 bytes, with
// the version nibble set to 5 and the RFC 4122 variant bits. Records the program generates on its
// own (sample records, the day's study and workout tasks) get ids this way, so that the same
// record made on two devices carries the same uid.
QUuid nameBasedID(const QString &text);

// The id of a sample record: nameBasedID of "brindlewick.sample." followed by its name.
QUuid fixedID(const QString &name);

} // namespace SampleData
