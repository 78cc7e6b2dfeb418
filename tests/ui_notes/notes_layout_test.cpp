/*
 * Checks as plain tables the pure functions that turn a layout class and a few flags into the
 * notes screen's columns and text widths.
 */
#include "ui/notes/notes_layout.h"

#include <gtest/gtest.h>

// Hiding the list takes effect only while a note is shown: in the wide layout the first flag turns
// false with a note and stays true without one. The list is 280 wide, but 240 in the narrow
// layout.
TEST(NotesLayout, Columns)
{
    using C = NotesLayout::Columns;
    const auto wide = LayoutClass::wide;
    const auto medium = LayoutClass::medium;
    const auto narrow = LayoutClass::narrow;
    const struct
    {
        const char *name;
        LayoutClass layout;
        bool noteShown, listHidden, showSide;
        C columns;
    } cases[] = {
        {"wide, list and note", wide, true, false, false, {true, 280, true, false, false}},
        {"wide, list hidden: no panel, even if asked", wide, true, true, true,
            {false, 280, false, false, false}},
        {"wide, no note: the list stays", wide, false, true, false, {true, 280, false, false, false}},
        {"medium, panel asked", medium, true, false, true, {true, 280, false, true, true}},
        {"narrow", narrow, true, false, false, {true, 240, false, false, true}},
        {"narrow, panel asked without a note", narrow, false, false, true, {true, 240, false, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotesLayout::columns(c.layout, c.noteShown, c.listHidden, c.showSide), c.columns);
    }
}

// In each case the reading width is 600 plus the inset on both sides: for wide, 600 + 2 * 64 =
// 728.
TEST(NotesLayout, ColumnMeasures)
{
    const struct
    {
        LayoutClass layout;
        int inset;
        int reading;
    } cases[] = {
        {LayoutClass::phone, 18, 636},
        {LayoutClass::narrow, 32, 664},
        {LayoutClass::medium, 32, 664},
        {LayoutClass::wide, 64, 728},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NotesLayout::horizontalInset(c.layout), c.inset);
        EXPECT_EQ(NotesLayout::readingWidth(c.layout), c.reading);
    }
}
