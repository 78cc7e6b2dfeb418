/*
 * Maps the width class, with the note and panel flags, to the notes tab's columns and editor
 * measures, keeping no state between calls.
 */
#include "ui/notes/notes_layout.h"

namespace NotesLayout {

Columns columns(LayoutClass layout, bool noteShown, bool listHidden, bool showSide)
{
    Columns columns;
    columns.list = !(listHidden && noteShown);
    columns.listWidth = layout == LayoutClass::narrow || layout == LayoutClass::phone ? 240 : 280;
    const bool wide = layout == LayoutClass::wide;
    // Inline needs the wide class and overlay any other, so both never stand together. In the wide
    // class with the list hidden there is neither, whatever showSide says.
    columns.inlineSide = wide && noteShown && !listHidden;
    columns.sideToggle = !wide;
    columns.overlaySide = !wide && noteShown && showSide;
    return columns;
}

int horizontalInset(LayoutClass layout)
{
    switch (layout) {
    case LayoutClass::phone:
        return 18;
    case LayoutClass::narrow:
    case LayoutClass::medium:
        return 32;
    case LayoutClass::wide:
        return 64;
    }
    // Reached only by a value outside the enumerators; it gets the medium inset.
    return 32;
}

int readingWidth(LayoutClass layout)
{
    switch (layout) {
    case LayoutClass::phone:
        return 636;
    case LayoutClass::narrow:
    case LayoutClass::medium:
        return 664;
    case LayoutClass::wide:
        return 728;
    }
    return 664;
}

} // namespace NotesLayout
