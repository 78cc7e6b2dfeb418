#pragma once

#include "ui/state/layout_class.h"

// The measures of the notes tab by the window's width class: which columns stand and how wide, and
// the editor's padding and text column. Pure tables.
namespace NotesLayout {

// The columns of the tab in one layout.
struct Columns
{
    bool list = true;
    int listWidth = 280;
    bool inlineSide = false; // the side panel as a third column
    bool overlaySide = false; // the side panel over the screen
    bool sideToggle = false; // the editor offers the side-panel button
    bool operator==(const Columns &) const = default;
};

inline constexpr int sideWidth = 220;
inline constexpr int overlayWidth = 260;

// With no note shown the list always stands. The side panel stands inline only in the wide class
// with the list shown; in the narrow and medium classes it is an overlay while `showSide`.
Columns columns(LayoutClass layout, bool noteShown, bool listHidden, bool showSide);

// The editor's left and right padding, and the greatest width of its text column.
int horizontalInset(LayoutClass layout);
int readingWidth(LayoutClass layout);

} // namespace NotesLayout
