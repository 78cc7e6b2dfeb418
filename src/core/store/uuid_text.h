#pragma once

#include <QAnyStringView>
#include <QString>
#include <QUuid>
#include <optional>

// The text form of record ids everywhere they are stored or exchanged: 36 uppercase hexadecimal
// digits with hyphens, without braces.
namespace UuidText {

QString format(const QUuid &uuid);
// Reads the 36-character form (either case); nothing for any other text.
std::optional<QUuid> parse(QAnyStringView text);

} // namespace UuidText
