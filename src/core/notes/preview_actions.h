#pragma once

#include "core/notes/link_index.h"
#include "core/notes/table_format.h"

#include <QString>
#include <QStringView>
#include <optional>

// What the preview's three live parts do to a note and where a tapped link leads, as pure functions;
// the preview widget applies the results to the models.
namespace PreviewActions {

// Where a tapped link leads.
struct LinkTarget
{
    enum class Kind {
        none, // nothing happens
        note, // open the note at `position` of the indexed notes
        task, // open the task at `position` of the indexed tasks
        newNote, // create, save and open a note titled `name`
        tag, // filter the notes list by the tag `name`
        audio, // play or stop the voice memo file `name`, or report it missing
        external, // hand the address `name` to the desktop
    };
    Kind kind = Kind::none;
    qsizetype position = -1;
    QString name;
    bool operator==(const LinkTarget &) const = default;
};

// A wiki link's title is resolved as the link index reads links: trimmed, letter case ignored, a
// note before a task; a title that names neither makes a note of the trimmed title, and a title of
// only blanks does nothing.
LinkTarget resolve(QStringView url, const LinkIndex &index);

// The content with the box of `line` set to `done`, or none when that line no longer reads
// `shownLine` (the note changed after the preview was drawn): a tap never ticks a line it did not
// show.
std::optional<QString> ticking(QStringView content, qsizetype line, QStringView shownLine, bool done);

// The content with table `table` written from `rows`, or none when that changes nothing (an index
// that names no table, or rows that render as the table already stands).
std::optional<QString> writingTable(QStringView content, qsizetype table, const TableFormat::Rows &rows);

} // namespace PreviewActions
