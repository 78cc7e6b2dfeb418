#include "core/notes/note_list_order.h"

#include "core/store/note.h"

namespace NoteListOrder {

bool before(const Note &a, const Note &b)
{
    if (a.isPinned() != b.isPinned())
        return a.isPinned();
    // Instants compared as numbers: a list sorts with this some hundred thousand times.
    const qint64 dayA = a.date().toMSecsSinceEpoch();
    const qint64 dayB = b.date().toMSecsSinceEpoch();
    if (dayA == dayB)
        return a.updatedAt().toMSecsSinceEpoch() > b.updatedAt().toMSecsSinceEpoch();
    return dayA > dayB;
}

} // namespace NoteListOrder
