/*
 * Checks how a title ending in a part number such as "(2/3)" is read, and how titles or notes of
 * one set are gathered. A set shares its base text and its total; it stands where its first member
 * stood, ordered by part number, and the rest keep their order.
 */
#include "core/notes/note_order.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using NoteOrder::TitlePart;

// The parenthesis must end the title, and the number must lie between 1 and a total of at least 2,
// so (5/4), (0/3) and (1/1) are no parts. Empty pieces between slashes are skipped, so "1//3"
// reads as 1 of 3. Spaces around the base are trimmed, those inside the parenthesis refused.
// Numbers must fit in 64 bits.
TEST(NoteOrder, PartOfATitle)
{
    const struct
    {
        QString title;
        std::optional<TitlePart> part;
    } cases[] = {
        {u"수학 (12/30)"_s, TitlePart{u"수학"_s, 12, 30}},
        {u"과학(2/3)"_s, TitlePart{u"과학"_s, 2, 3}},
        {u"메모 (1//3)"_s, TitlePart{u"메모"_s, 1, 3}},
        {u"메모 (/1/3)"_s, TitlePart{u"메모"_s, 1, 3}},
        {u"메모 (+2/3)"_s, TitlePart{u"메모"_s, 2, 3}},
        {u"회의 (A) (1/2)"_s, TitlePart{u"회의 (A)"_s, 1, 2}},
        {u"\t일지\u3000(1/2)"_s, TitlePart{u"일지"_s, 1, 2}},
        {u"(1/2)"_s, TitlePart{u""_s, 1, 2}},
        {u"비율 (5/4)"_s, std::nullopt},
        {u"메모 (1/1)"_s, std::nullopt},
        {u"메모 (0/3)"_s, std::nullopt},
        {u"메모 (-1/3)"_s, std::nullopt},
        {u"메모 (1/3) "_s, std::nullopt},
        {u"메모 (1 / 3)"_s, std::nullopt},
        {u"메모 (a/3)"_s, std::nullopt},
        {u"메모 (1/3/5)"_s, std::nullopt},
        {u"메모 1/3"_s, std::nullopt},
        {u"메모 (１/３)"_s, std::nullopt},
        {u"메모 (+/3)"_s, std::nullopt},
        {u"메모 (1/99999999999999999999)"_s, std::nullopt},
        {u"메모 (9223372036854775806/9223372036854775807)"_s,
            TitlePart{u"메모"_s, 9223372036854775806LL, 9223372036854775807LL}},
        {u")"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(NoteOrder::part(c.title), c.part);
    }
}

// In the case of equal indexes, the title with a space after its parenthesis is no part. The three
// real parts gather before it as 1, 1, 2, and it keeps its place ahead of "x".
TEST(NoteOrder, GroupsPartsInPlaceOfTheFirst)
{
    const struct
    {
        const char *name;
        QStringList titles;
        QStringList ordered;
    } cases[] = {
        {"sets gather at their first member",
            {u"시험 (3/3)"_s, u"일기"_s, u"시험 (1/3)"_s, u"독서 (2/2)"_s, u"시험 (2/3)"_s, u"독서 (1/2)"_s,
                u"메모 (1/1)"_s},
            {u"시험 (1/3)"_s, u"시험 (2/3)"_s, u"시험 (3/3)"_s, u"일기"_s, u"독서 (1/2)"_s, u"독서 (2/2)"_s,
                u"메모 (1/1)"_s}},
        {"space before the parenthesis does not matter", {u"x"_s, u"과학(2/3)"_s, u"과학 (1/3)"_s},
            {u"x"_s, u"과학 (1/3)"_s, u"과학(2/3)"_s}},
        {"totals differ", {u"수학 (2/3)"_s, u"수학 (1/4)"_s}, {u"수학 (2/3)"_s, u"수학 (1/4)"_s}},
        {"bases compare exactly", {u"Math (2/2)"_s, u"math (1/2)"_s}, {u"Math (2/2)"_s, u"math (1/2)"_s}},
        {"bases compare after NFC", {u"Cafe\u0301 (2/2)"_s, u"Caf\u00e9 (1/2)"_s},
            {u"Caf\u00e9 (1/2)"_s, u"Cafe\u0301 (2/2)"_s}},
        {"equal indexes keep input order",
            {u"수학 (2/2)"_s, u"수학 (1/2) "_s, u"수학 (1/2)"_s, u"x"_s, u"수학 (1/2)"_s},
            {u"수학 (1/2)"_s, u"수학 (1/2)"_s, u"수학 (2/2)"_s, u"수학 (1/2) "_s, u"x"_s}},
        {"single member stays", {u"b"_s, u"a (2/3)"_s, u"c"_s}, {u"b"_s, u"a (2/3)"_s, u"c"_s}},
        {"empty list", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The function gives an item's title; here the items are titles themselves, so it hands
        // them back unchanged.
        EXPECT_EQ(NoteOrder::groupingParts(c.titles, [](const QString &t) { return t; }), c.ordered);
    }
}

TEST(NoteOrder, GroupsNotes)
{
    Note third(u"시험 (3/3)"_s, u""_s, madeAt, madeAt);
    Note diary(u"일기"_s, u""_s, madeAt, madeAt);
    Note first(u"시험 (1/3)"_s, u""_s, madeAt, madeAt);
    Note second(u"시험 (2/3)"_s, u""_s, madeAt, madeAt);
    // Compares pointers, so the very same notes must come back in a new order, not copies of them.
    EXPECT_EQ(NoteOrder::grouped({&third, &diary, &first, &second}),
        (QList<Note *>{&first, &second, &third, &diary}));
}
