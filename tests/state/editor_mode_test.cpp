/*
 * Checks the choice of an editor mode from plain values, with no window opened. A table runs the
 * inputs of an opening through one call, then the modes a layout offers, the modes that are
 * remembered and the reading of labels are each checked apart. The tests share no state and can
 * run in any order.
 */
#include "ui/state/editor_mode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using EditorModes::Opening;

TEST(EditorModes, OpeningMode)
{
    const auto edit = EditorMode::edit;
    const auto view = EditorMode::view;
    const auto split = EditorMode::split;
    const auto draw = EditorMode::draw;
    const auto wide = LayoutClass::wide;
    const auto phone = LayoutClass::phone;
    // The values of an opening are the stored number, whether there are pages without text, the
    // layout, a demo mode and whether there is a canvas. Pages without text give draw over stored
    // 1, but with no canvas the same row falls back to view. A demo split wins over stored 0.
    const struct
    {
        const char *name;
        Opening opening;
        EditorMode mode;
    } cases[] = {
        {"nothing stored", {std::nullopt, false, wide, std::nullopt, true}, edit},
        {"view stored", {1, false, wide, std::nullopt, true}, view},
        {"split stored, wide", {2, false, wide, std::nullopt, true}, split},
        {"split stored, phone", {2, false, phone, std::nullopt, true}, edit},
        {"draw stored opens a text note in edit", {3, false, wide, std::nullopt, true}, edit},
        {"out of range", {7, false, wide, std::nullopt, true}, edit},
        {"negative", {-1, false, wide, std::nullopt, true}, edit},
        {"pages without text", {1, true, wide, std::nullopt, true}, draw},
        {"pages without text, no canvas", {1, true, wide, std::nullopt, false}, view},
        {"demo draw", {1, false, wide, draw, true}, draw},
        {"demo draw, no canvas", {1, false, wide, draw, false}, view},
        {"demo split", {0, false, wide, split, false}, split},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorModes::opening(c.opening), c.mode);
    }
}

TEST(EditorModes, AvailableAndRemembered)
{
    using Modes = QList<EditorMode>;
    // The order of the list counts, as QList compares element by element. Split is left out on the
    // phone, and draw follows the flag.
    EXPECT_EQ(EditorModes::available(LayoutClass::wide, true),
        (Modes{EditorMode::edit, EditorMode::view, EditorMode::split, EditorMode::draw}));
    EXPECT_EQ(EditorModes::available(LayoutClass::narrow, false),
        (Modes{EditorMode::edit, EditorMode::view, EditorMode::split}));
    EXPECT_EQ(EditorModes::available(LayoutClass::phone, true),
        (Modes{EditorMode::edit, EditorMode::view, EditorMode::draw}));
    EXPECT_TRUE(EditorModes::isRemembered(EditorMode::split));
    EXPECT_FALSE(EditorModes::isRemembered(EditorMode::draw));
}

TEST(EditorModes, Labels)
{
    // Case is ignored; an unknown word or a null string gives no mode, not a default one.
    EXPECT_EQ(EditorModes::fromLabel(u"split"_s), EditorMode::split);
    EXPECT_EQ(EditorModes::fromLabel(u"DRAW"_s), EditorMode::draw);
    EXPECT_EQ(EditorModes::fromLabel(u"Edit"_s), EditorMode::edit);
    EXPECT_EQ(EditorModes::fromLabel(u"미리보기"_s), std::nullopt);
    EXPECT_EQ(EditorModes::fromLabel(QString()), std::nullopt);
}
