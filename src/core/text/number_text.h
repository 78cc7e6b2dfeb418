#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Numbers typed into fields. Digits of every script and width (full-width "３７" included) count as
// their ASCII digits; other numerals ("½", "①") are dropped. Pure and total.
namespace NumberText {

// The text with every decimal digit (Unicode Nd) replaced by its ASCII digit, full-width signs and
// full stop by their ASCII forms, and other numerals removed; everything else is kept.
QString asciiDigits(QStringView text);
// A whole number: blanks around it, an optional sign and digits, with ',' read as a grouping
// mark. A value beyond [min, max] gives the nearer end. Nothing for any other text.
std::optional<int> integer(QStringView text, int min, int max);
// A decimal number: blanks around it, an optional sign, digits with at most one '.', and ','
// read as a grouping mark; at least one digit. Nothing for any other text or a value too large
// for a double.
std::optional<double> decimal(QStringView text);

} // namespace NumberText
