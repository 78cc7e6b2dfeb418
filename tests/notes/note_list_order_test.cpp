/*
 * Checks the order of the note list: pinned notes first, then the later day, then the later edit,
 * with the numbered parts of one title brought together last. Rows are turned into notes, sorted
 * and grouped, and only their titles are compared.
 */
#include "core/notes/note_list_order.h"
#include "core/notes/note_order.h"
#include "core/store/note.h"

#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

struct Row
{
    QString title;
    int day; // days after 1 March 2026
    bool pinned = false;
    int editedMinute = 0;
};

// The titles in list order: sorted stably, then the parts of one title grouped.
QStringList listed(const QList<Row> &rows)
{
    // Owns the notes while `list` holds plain pointers to them. Moving a unique_ptr leaves the
    // note where it is, so those pointers stay good as the vector grows.
    std::vector<std::unique_ptr<Note>> notes;
    QList<Note *> list;
    const QDateTime base(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    for (const Row &row : rows) {
        auto note = std::make_unique<Note>(row.title, QString(), base.addDays(row.day), madeAt);
        note->setIsPinned(row.pinned);
        // Set last, so that the edit time the sort sees is the row's own.
        note->setUpdatedAt(base.addSecs(60 * row.editedMinute));
        list.append(note.get());
        notes.push_back(std::move(note));
    }
    // Stable, because notes equal in all keys must keep their given order, which the case with x,
    // y and z checks.
    std::stable_sort(
        list.begin(), list.end(), [](const Note *a, const Note *b) { return NoteListOrder::before(*a, *b); });
    QStringList titles;
    for (const Note *note : NoteOrder::grouped(list))
        titles.append(note->title());
    return titles;
}

} // namespace

TEST(NoteListOrder, PinnedThenDayThenLastEdit)
{
    const struct
    {
        const char *name;
        QList<Row> rows;
        QStringList order;
    } cases[] = {
        {"later day first", {{u"a"_s, 1}, {u"b"_s, 3}, {u"c"_s, 2}}, {u"b"_s, u"c"_s, u"a"_s}},
        {"a pinned note of last year before today's", {{u"today"_s, 300}, {u"old"_s, -300, true}},
            {u"old"_s, u"today"_s}},
        {"same day: the one edited last first", {{u"early"_s, 5, false, 10}, {u"late"_s, 5, false, 20}},
            {u"late"_s, u"early"_s}},
        {"all keys equal keep their order", {{u"x"_s, 5}, {u"y"_s, 5}, {u"z"_s, 5}},
            {u"x"_s, u"y"_s, u"z"_s}},
        {"parts stand together where the first falls",
            {{u"여행 (2/3)"_s, 9}, {u"회의"_s, 8}, {u"여행 (1/3)"_s, 7}, {u"장보기"_s, 6},
                {u"여행 (3/3)"_s, 5}},
            {u"여행 (1/3)"_s, u"여행 (2/3)"_s, u"여행 (3/3)"_s, u"회의"_s, u"장보기"_s}},
    };
    // In the last case part 2 of 3 has the latest day, 9, so the set stands there, ahead of the
    // note of day 8. Within the set the part number decides and not the day.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.rows), c.order);
    }
}
