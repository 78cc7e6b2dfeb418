/*
 * Turns a tapped link into a target, and a tick or table edit into the note's new text. resolve()
 * reads the address first and asks the index only for wiki links. ticking() and writingTable()
 * each build the whole content anew and leave storing it to the caller.
 */
#include "core/notes/preview_actions.h"

#include "core/notes/in_app_link.h"
#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/text/plain_text.h"

namespace PreviewActions {

LinkTarget resolve(QStringView url, const LinkIndex &index)
{
    using Kind = LinkTarget::Kind;
    const InAppLink::Tap tap = InAppLink::read(url);
    switch (tap.kind) {
    case InAppLink::Tap::Kind::none:
        return {};
    case InAppLink::Tap::Kind::link: {
        if (const auto note = index.noteNamed(tap.name))
            return {Kind::note, *note, {}};
        if (const auto task = index.taskNamed(tap.name))
            return {Kind::task, *task, {}};
        // Reached only when the index finds neither; "  Plan " becomes a new note titled "Plan".
        const QString title = PlainText::trimmed(tap.name).toString();
        if (title.isEmpty())
            return {};
        return {Kind::newNote, -1, title};
    }
    case InAppLink::Tap::Kind::tag:
        return tap.name.isEmpty() ? LinkTarget{} : LinkTarget{Kind::tag, -1, tap.name};
    case InAppLink::Tap::Kind::audio:
    case InAppLink::Tap::Kind::unknownMemo:
        // The player opens only a bare memo name in the memo folder; any other it reports missing.
        return {Kind::audio, -1, tap.name};
    case InAppLink::Tap::Kind::external:
        return {Kind::external, -1, tap.name};
    }
    return {};
}

std::optional<QString> ticking(QStringView content, qsizetype line, QStringView shownLine, bool done)
{
    const QList<QStringView> lines = NoteLines::split(content);
    // The bounds are tested first to keep the index valid: with 3 lines, `line` 3 returns before
    // lines[3] is read.
    if (line < 0 || line >= lines.size() || lines[line] != shownLine)
        return std::nullopt;
    return NoteText::settingChecklist(content, line, done);
}

std::optional<QString> writingTable(QStringView content, qsizetype table, const TableFormat::Rows &rows)
{
    QString written = TableFormat::replacing(table, rows, content);
    // Comparing whole texts, not rows, lets one test cover a missing table and an unchanged one.
    if (written == content)
        return std::nullopt;
    return written;
}

} // namespace PreviewActions
