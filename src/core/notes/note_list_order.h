#pragma once

class Note;

// The fixed order of the notes list: pinned notes first, then the later day first, and of two notes
// of the same day the one changed last first. Ties keep the order they came in.
namespace NoteListOrder {

// Strictly before: a strict weak order for a stable sort.
bool before(const Note &a, const Note &b);

} // namespace NoteListOrder
