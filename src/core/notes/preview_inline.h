#pragma once

#include "core/notes/styled_run.h"

#include <QStringView>

// How the preview shows one line of note text (a heading title, an item or quote text, a paragraph,
// a table cell): wiki links become "[[title]] ↗" links to "brindlewick://link/…", tags links to
// "brindlewick://tag/…" (an all-number "#1" stays text), '==text==' a highlighted run, and the rest
// is read as inline markdown. Code blocks and item numbers never come here. Pure and total.
namespace PreviewInline {

// U+E000 and U+E001 mark a highlight between the rewriting and the styling; a marker left without
// its partner stays in the text.
inline constexpr char16_t highlightStart = u'\uE000';
inline constexpr char16_t highlightEnd = u'\uE001';

// The line as markdown, before it is read: wiki links, tags and highlights rewritten.
QString rewritten(QStringView line);
// The shown line.
StyledText styled(QStringView line);

} // namespace PreviewInline
