#include "core/notes/note_list_order.h"

#include "core/store/note.h"

namespace NoteListOrder {

bool before(const Note &a, const Note &b)
{
    if (a.isPinned() != b.isPinned())
        return a.isPinned();
    if (a.date() == b.date())
        return a.updatedAt() > b.updatedAt();
    return a.date() > b.date();
}

} // namespace NoteListOrder
