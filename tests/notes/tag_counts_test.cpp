#include "core/notes/tag_counts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TagCounts, KeysAreLowerCaseOncePerNote)
{
    const struct
    {
        const char *name;
        QString text;
        QStringList keys;
    } cases[] = {
        {"repeated in other cases", u"#work #Work\n#WORK 마감"_s, {u"work"_s}},
        {"first appearance order", u"#b #a #c #a"_s, {u"b"_s, u"a"_s, u"c"_s}},
        {"numbers are no tags", u"#2024 #회의"_s, {u"회의"_s}},
        {"none", u"그냥 글"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagCounts::keysOf(c.text), c.keys);
    }
}

TEST(TagCounts, CountsNotesAndRanksByCountThenText)
{
    TagCounts counts;
    counts.set(1, TagCounts::keysOf(u"#work #work #work"_s));
    counts.set(2, TagCounts::keysOf(u"#Work #여행"_s));
    EXPECT_EQ(counts.count(u"work"_s), 2);
    EXPECT_EQ(counts.top(6), (QStringList{u"work"_s, u"여행"_s}));

    // Seven tags of one note each: the six first by their text.
    TagCounts seven;
    const QStringList tags{u"g"_s, u"c"_s, u"a"_s, u"f"_s, u"b"_s, u"e"_s, u"d"_s};
    for (qsizetype i = 0; i < tags.size(); ++i)
        seven.set(i, {tags[i]});
    EXPECT_EQ(seven.top(6), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}));
    // Code points, not UTF-16 units: U+1F600 comes after U+FF21.
    TagCounts wide;
    wide.set(1, {u"😀"_s});
    wide.set(2, {u"Ａ"_s});
    EXPECT_EQ(wide.top(2), (QStringList{u"Ａ"_s, u"😀"_s}));
}

TEST(TagCounts, ReplacingAndRemovingANoteRecountsOnlyIt)
{
    TagCounts counts;
    counts.set(1, {u"a"_s, u"b"_s});
    counts.set(2, {u"b"_s});
    EXPECT_EQ(counts.top(6), (QStringList{u"b"_s, u"a"_s}));
    counts.set(1, {u"c"_s});
    EXPECT_EQ(counts.count(u"a"_s), 0);
    EXPECT_EQ(counts.top(6), (QStringList{u"b"_s, u"c"_s}));
    counts.remove(2);
    EXPECT_EQ(counts.top(6), QStringList{u"c"_s});
    counts.set(1, {});
    EXPECT_TRUE(counts.top(6).isEmpty());
}
