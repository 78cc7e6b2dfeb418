/*
 * Checks how tags are counted over notes: a tag's count is the number of notes that have it, not
 * how often it is written. Notes are known by an id, and giving an id new keys or a new text
 * replaces what it counted before. Keys can be handed over ready made or read straight from a
 * text, and the last test holds both ways against each other step by step. Ranking goes by count
 * first, then by the text of the tag.
 */
#include "core/notes/tag_counts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TagCounts, KeysAreLowerCaseOncePerNote)
{
    // Keys keep the order in which the tags first appear, and a tag of digits alone gives none.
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
    // Three times in one note is still one, so with the second note "work" comes to 2.
    counts.set(1, TagCounts::keysOf(u"#work #work #work"_s));
    counts.set(2, TagCounts::keysOf(u"#Work #여행"_s));
    EXPECT_EQ(counts.count(u"work"_s), 2);
    EXPECT_EQ(counts.top(6), (QStringList{u"work"_s, u"여행"_s}));

    // Seven tags of one note each: the six first by their text.
    TagCounts seven;
    // Given out of order, so that neither the order of insertion nor the ids can explain the
    // ranking; "g" falls past the limit of six.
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
    // Note 1 gives up both old keys: "a" drops to 0 and leaves the ranking, "b" drops from 2 to 1
    // and now ties with "c", where the text decides.
    counts.set(1, {u"c"_s});
    EXPECT_EQ(counts.count(u"a"_s), 0);
    EXPECT_EQ(counts.top(6), (QStringList{u"b"_s, u"c"_s}));
    counts.remove(2);
    EXPECT_EQ(counts.top(6), QStringList{u"c"_s});
    // A note without keys counts for nothing, but setting it is still needed to drop the old ones.
    counts.set(1, {});
    EXPECT_TRUE(counts.top(6).isEmpty());
}

TEST(TagCounts, ReadingATextCountsWhatItsKeysCount)
{
    QString hundreds;
    for (int i = 0; i < 300; ++i)
        hundreds += u"#t%1 #T%1\r\n"_s.arg(i);
    // The same word with its syllables split into their parts, to be counted just as its key is.
    const QString nfd = u"#개인금융부"_s.normalized(QString::NormalizationForm_D);
    QString veryLong;
    while (veryLong.size() < 100'000)
        veryLong += u"- [ ] 항목: 다음 주 #개인금융부 예산을 [[검토]]합니다\n"_s;
    // Each step gives a note a text, as the store's counts read them one after another.
    const struct
    {
        const char *name;
        qint64 id;
        QString text;
    } steps[] = {
        {"one tag on every line", 1, u"#개인금융부 첫 줄\r\n#개인금융부 둘째 줄\n"_s},
        {"the same tag in another note", 2, u"(#개인금융부) #2024"_s},
        {"decomposed", 3, nfd + u" "_s + nfd},
        {"hundreds of distinct tags, each twice", 4, hundreds},
        {"the tags of another note", 5, u"#t7 #😀이모지 #Work #work #WORK"_s},
        {"numbers only", 6, u"#2024 #12"_s},
        {"tags dropped", 4, u"태그 없음"_s},
        {"empty", 1, QString()},
        {"tags back", 4, hundreds + u"#개인금융부"_s},
        {"very long", 7, veryLong},
        {"a row id far beyond the others", 1'000'000'000'000, u"#t299 #Work"_s},
    };
    TagCounts read;
    TagCounts keyed;
    // Collects the keys of all steps so far, so that tags a later step dropped are compared as
    // well, not only those still in the ranking.
    QStringList seen;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        read.setText(step.id, step.text);
        keyed.set(step.id, TagCounts::keysOf(step.text));
        seen.append(TagCounts::keysOf(step.text));
        EXPECT_EQ(read.top(1'000), keyed.top(1'000));
        for (const QString &key : std::as_const(seen))
            EXPECT_EQ(read.count(key), keyed.count(key)) << key.toStdString();
    }
    // Counted again from nothing, the numbers given to tags before count for nothing.
    read.clear();
    keyed.clear();
    read.setText(1, u"#Work #새 #t5"_s);
    keyed.set(1, TagCounts::keysOf(u"#Work #새 #t5"_s));
    EXPECT_EQ(read.top(10), keyed.top(10));
    EXPECT_EQ(read.count(u"work"_s), 1);
}
