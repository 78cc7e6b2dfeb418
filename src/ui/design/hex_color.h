#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colour texts as tasks store them ("#1A2B3C").
namespace HexColor {

// The opaque colour of a six-digit hexadecimal text. Every "#" and space at either end is
// ignored; inner ones are not. Anything but exactly six hex digits (an optional leading "+" counts
// as one of the six) gives nothing.
std::optional<QColor> parse(const QString &text);

} // namespace HexColor
