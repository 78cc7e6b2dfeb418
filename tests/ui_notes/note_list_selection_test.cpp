/*
 * Checks the picking state behind the notes list without any widget. The selection holds a mode
 * and a set of note ids; the caller passes in the listed ids whenever an operation depends on what
 * is shown. Picks may therefore include notes the present filter does not list.
 */
#include "ui/notes/note_list_selection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Random but distinct ids; the tests use an id's index as its row.
const QList<QUuid> ids = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};

} // namespace

TEST(NoteListSelection, ModeAndTexts)
{
    NoteListSelection selection;
    selection.begin();
    EXPECT_TRUE(selection.isSelecting());
    EXPECT_EQ(selection.headerTitle(), u"0개 선택"_s);
    EXPECT_EQ(selection.deleteTitle(), u"삭제 0"_s);
    selection.toggle(ids[0]);
    selection.toggle(ids[1]);
    selection.toggle(ids[0]);
    // The first id was toggled twice and so is out again, leaving one.
    EXPECT_EQ(selection.picked(), QSet<QUuid>{ids[1]});
    EXPECT_EQ(selection.confirmTitle(), u"1개를 삭제할까요?"_s);
    selection.finish();
    EXPECT_FALSE(selection.isSelecting());
    EXPECT_EQ(selection.count(), 0);

    selection.beginWith(ids[2]);
    EXPECT_TRUE(selection.isSelecting());
    EXPECT_EQ(selection.picked(), QSet<QUuid>{ids[2]});
}

TEST(NoteListSelection, PickAllUnderAFilter)
{
    // One note of another filter picked; three listed.
    const QList<QUuid> listed = ids.first(3);
    NoteListSelection selection;
    selection.beginWith(ids[3]);
    EXPECT_EQ(selection.pickAllTitle(listed), u"전체 선택"_s);
    selection.togglePickAll(listed);
    // Picking all replaces the picks instead of adding to them: the fourth id, not listed, is
    // dropped.
    EXPECT_EQ(selection.picked(), QSet<QUuid>(listed.begin(), listed.end()));
    EXPECT_EQ(selection.pickAllTitle(listed), u"선택 해제"_s);
    selection.togglePickAll(listed);
    EXPECT_EQ(selection.count(), 0);
    // Clearing the picks does not leave the mode; finish() does that.
    EXPECT_TRUE(selection.isSelecting());
    // An empty list does not count as fully picked, so the title keeps offering to select.
    EXPECT_EQ(selection.pickAllTitle({}), u"전체 선택"_s);

    // Picks under another filter stay when the listed notes change.
    selection.toggle(ids[0]);
    selection.toggle(ids[1]);
    EXPECT_EQ(selection.pickAllTitle({ids[3]}), u"전체 선택"_s);
    EXPECT_EQ(selection.count(), 2);

    NoteListSelection keys;
    keys.pickAll(listed);
    EXPECT_TRUE(keys.isSelecting());
    EXPECT_EQ(keys.count(), 3);
}

TEST(NoteListSelection, ShiftClickSpansFromTheAnchor)
{
    const struct
    {
        const char *name;
        QList<int> toggled; // rows clicked before
        int shiftRow;
        int fallback; // the open note's row, -1 for none
        QList<int> picked;
    } cases[] = {
        {"from the last click down", {0}, 2, -1, {0, 1, 2}},
        {"from the last click up", {3}, 1, -1, {1, 2, 3}},
        {"from the open note", {}, 2, 0, {0, 1, 2}},
        {"no anchor: the row alone", {}, 1, -1, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NoteListSelection selection;
        for (const int row : c.toggled)
            selection.toggle(ids[row]);
        // The anchor is the last toggled row, else the open note, else the shift-clicked row
        // itself. With row 3 toggled and row 1 shift-clicked, rows 1 to 3 are picked.
        selection.extend(ids, ids[c.shiftRow], c.fallback < 0 ? QUuid() : ids[c.fallback]);
        QSet<QUuid> expected;
        for (const int row : c.picked)
            expected.insert(ids[row]);
        EXPECT_EQ(selection.picked(), expected);
        EXPECT_TRUE(selection.isSelecting());
    }
}
