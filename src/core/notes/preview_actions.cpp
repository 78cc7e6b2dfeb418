#include "core/notes/preview_actions.h"

#include "core/notes/in_app_link.h"
#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/text/plain_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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
    if (line < 0 || line >= lines.size() || lines[line] != shownLine)
        return std::nullopt;
    return NoteText::settingChecklist(content, line, done);
}

std::optional<QString> writingTable(QStringView content, qsizetype table, const TableFormat::Rows &rows)
{
    QString written = TableFormat::replacing(table, rows, content);
    if (written == content)
        return std::nullopt;
    return written;
}

QString insertingTable(QStringView content, qsizetype table, const TableFormat::Rows &rows)
{
    if (std::none_of(rows.begin(), rows.end(), [](const QStringList &row) { return !row.isEmpty(); }))
        return content.toString();
    const QString rendered = TableFormat::render(rows);
    const QList<TableFormat::Block> tables = TableFormat::blocks(content);
    if (table >= 0 && table < tables.size()) {
        const QList<QStringView> lines = NoteLines::split(content);
        const qsizetype at = lines[tables[table].firstLine].data() - content.data();
        QString put = content.first(at).toString();
        put += rendered + u"\n\n"_s;
        put += content.sliced(at);
        return put;
    }
    if (content.isEmpty())
        return rendered;
    return content.toString() + (content.endsWith(u'\n') ? u"\n"_s : u"\n\n"_s) + rendered;
}

} // namespace PreviewActions
