#pragma once

#include <QString>
#include <optional>

// The editor's format commands and its Return key as pure functions over the whole note text and
// selection. Positions are UTF-16 units; every operation first clamps the selection it is given.
namespace MarkdownEdit {

struct Range
{
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const Range &) const = default;
};

// The whole new text and the selection to show in it.
struct Result
{
    QString text;
    Range selection;
    bool operator==(const Result &) const = default;
};

// The line prefixes toggleLine sets: "- [ ] ", "- ", "1. " (numbered on), "> ".
enum class LineKind { Checklist, Bullet, Numbered, Quote };

// Markers "**", "*", "~~", "==" (and "`"): wraps, unwraps, or puts a pair around the caret.
Result wrap(const QString &text, Range selection, const QString &marker);
// Sets the prefix on every selected line, or takes it off when every line has it already.
Result toggleLine(const QString &text, Range selection, LineKind kind);
// Steps each selected line through no heading, "# ", "## ", "### " and back.
Result cycleHeading(const QString &text, Range selection);
// Inline code, or a fence around the whole lines of a selection across lines.
Result code(const QString &text, Range selection);
// "[[" at the caret, or "[[" and "]]" around the selection.
Result link(const QString &text, Range selection);
// Two spaces before each selected line, or (outdent) two spaces, one space or one tab taken off.
Result indent(const QString &text, Range selection, bool outdent);
// The Return key: a new table row or list item, the end of an empty item, or on an empty last row
// of a table, the way out of the table. None when the key should insert a plain line break (a
// selection, or a line that is neither).
std::optional<Result> newline(const QString &text, Range selection);
// The block as a paragraph of its own in place of the selection; the caret `cursorOffset` units into
// the block, or after it.
Result insertBlock(const QString &text, Range selection, const QString &block,
    std::optional<qsizetype> cursorOffset = std::nullopt);
// The 0-based line of `offset`, as TableFormat::tableIndex counts it.
qsizetype lineIndex(qsizetype offset, const QString &text);

} // namespace MarkdownEdit
