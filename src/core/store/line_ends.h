#pragma once

#include <QString>

// Stored text keeps its line breaks as "\n" alone. Text from outside (a Windows paste, a file, an
// older store, another device) may break lines with "\r\n" or a lone "\r"; every markdown reader
// here knows only "\n", and would take the "\r" for part of the line.
namespace LineEnds {

// The text with each "\r\n" and each lone "\r" turned into "\n"; the text itself, shared and not
// copied, when it holds no "\r".
QString normalized(const QString &text);

} // namespace LineEnds
