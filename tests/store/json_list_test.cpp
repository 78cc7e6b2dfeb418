/*
 * Checks how lists of small records are written as JSON text and read back. Decoding is all or
 * nothing: one element that the record type refuses makes the whole list empty. Encoding sorts the
 * keys and leaves out a missing optional value, so equal lists give equal text. The tests do this
 * with study slots and subtasks, both from text and from the raw bytes of a store.
 */
#include "core/store/json_list.h"
#include "core/store/study_slot.h"
#include "core/store/subtask.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<StudySlot> readSlots(const QString &text)
{
    return JsonList::decode<StudySlot>(text, &StudySlot::fromJson);
}

QList<Subtask> readSubtasks(const QString &text)
{
    return JsonList::decode<Subtask>(text, &Subtask::fromJson);
}

} // namespace

TEST(JsonList, UnreadableTextReadsAsNoRecords)
{
    // Each text spoils a different part: the outer type, the syntax, text after the list, a
    // missing key, a fraction among the days, an optional key of the wrong type, or an element
    // that is no object.
    const char *texts[] = {
        "",
        "[]",
        "null",
        "{\"days\":[1],\"start\":0,\"minutes\":10}",
        "not json",
        "[{\"days\":[1],\"start\":0,\"minutes\":10}] trailing",
        "[{\"days\":[1],\"start\":0}]",
        "[{\"days\":[1.5],\"start\":0,\"minutes\":10}]",
        "[{\"days\":[1],\"start\":0,\"minutes\":10,\"from\":7}]",
        "[3]",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(readSlots(QString::fromUtf8(text)).isEmpty());
    }
}

TEST(JsonList, StudySlotsRoundTripWithSortedKeys)
{
    const QList<StudySlot> slots{{{2, 4, 6}, 480, 90, u"2026-03-02"_s}, {{7}, 1200, 30, std::nullopt}};
    const QString text = JsonList::encode(slots, &StudySlot::toJson);
    EXPECT_EQ(text,
        uR"([{"days":[2,4,6],"from":"2026-03-02","minutes":90,"start":480},)"
        uR"({"days":[7],"minutes":30,"start":1200}])"_s);
    EXPECT_EQ(readSlots(text), slots);
    // For the optional key, null counts the same as a missing one, and unknown keys are ignored. A
    // number there makes the list unreadable, as the test above shows.
    EXPECT_EQ(readSlots(uR"([{"days":[1],"start":0,"minutes":10,"from":null,"extra":true}])"_s),
        (QList<StudySlot>{{{1}, 0, 10, std::nullopt}}));
    EXPECT_EQ(JsonList::encode(QList<StudySlot>{}, &StudySlot::toJson), QString());
}

TEST(JsonList, SlotsDifferingOnlyInFromAreNotEqual)
{
    const StudySlot without{{2}, 480, 60, std::nullopt};
    StudySlot with = without;
    with.from = u"2026-01-05"_s;
    EXPECT_NE(without, with);
}

TEST(JsonList, SubtasksNeedAllThreeKeys)
{
    const QString good
        = uR"([{"done":true,"id":"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"a"},)"
          uR"({"done":false,"id":"1F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"b","x":1}])"_s;
    const QList<Subtask> read = readSubtasks(good);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].id, QUuid(u"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718"_s));
    EXPECT_TRUE(read[0].done);
    EXPECT_EQ(read[1].title, u"b"_s);

    // The first subtask is complete, the second lacks "done"; the good one is dropped along with
    // it.
    EXPECT_TRUE(readSubtasks(uR"([{"done":true,"id":"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"a"},)"
                             uR"({"id":"1F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"b"}])"_s)
                    .isEmpty());
    // The number 1 is not taken for true.
    EXPECT_TRUE(
        readSubtasks(uR"([{"done":1,"id":"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"a"}])"_s).isEmpty());
    EXPECT_TRUE(readSubtasks(uR"([{"done":true,"id":"not-a-uuid","title":"a"}])"_s).isEmpty());

    // The id is given in lower case and written in upper case, while the slash stays unescaped and
    // the quotes are escaped.
    const Subtask step{QUuid(u"0f3a9c1e-7b2d-4e5f-a1b2-c3d4e5f60718"_s), u"a/b \"q\""_s, false};
    EXPECT_EQ(JsonList::encode(QList<Subtask>{step}, &Subtask::toJson),
        uR"([{"done":false,"id":"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718","title":"a/b \"q\""}])"_s);
}

// The store hands over the UTF-8 bytes it holds; they decode as the text they spell, and bytes
// that are not UTF-8 as the text a QString makes of them.
TEST(JsonList, StoredBytesDecodeAsTheirText)
{
    const QByteArray id = "\"id\":\"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718\"";
    const struct
    {
        QByteArray bytes;
        QString firstTitle; // empty: no subtasks
    } cases[] = {
        {"", {}},
        {"not json", {}},
        {"[{\"done\":true," + id + ",\"title\":\"첫 단계\"}]", u"첫 단계"_s},
        {"[{\"done\":false," + id + ",\"title\":\"a\xff\"}]", u"a\uFFFD"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // The byte overload is held against the text overload for the same input. In the last case
        // the byte ff is not valid UTF-8, so both have to yield the replacement character in its
        // place.
        const QList<Subtask> fromBytes = JsonList::decode<Subtask>(c.bytes, &Subtask::fromJson);
        EXPECT_EQ(fromBytes, readSubtasks(QString::fromUtf8(c.bytes)));
        // An empty expected title stands for no subtasks, and the assertion keeps the indexing
        // below from running on a list of another size.
        ASSERT_EQ(fromBytes.size(), c.firstTitle.isEmpty() ? 0 : 1);
        if (!fromBytes.isEmpty()) {
            EXPECT_EQ(fromBytes[0].title, c.firstTitle);
        }
    }
}
