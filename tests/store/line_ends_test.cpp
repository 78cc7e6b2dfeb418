/*
 * Checks that carriage returns, alone or paired, become line feeds, and that notes and tasks apply
 * this to the text they take in.
 */
#include "core/store/line_ends.h"
#include "core/store/note.h"
#include "core/store/task_item.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

TEST(LineEnds, EveryBreakBecomesALineFeed)
{
    const struct
    {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"line feeds stay", u"# 제목\n\n- 항목\n"_s, u"# 제목\n\n- 항목\n"_s},
        {"pairs", u"# 제목\r\n\r\n- 항목\r\n"_s, u"# 제목\n\n- 항목\n"_s},
        {"lone returns", u"# 제목\r\r- 항목\r"_s, u"# 제목\n\n- 항목\n"_s},
        {"mixed", u"a\r\nb\rc\nd"_s, u"a\nb\nc\nd"_s},
        {"return before a pair", u"a\r\r\nb"_s, u"a\n\nb"_s},
        {"line feed before a return", u"a\n\rb"_s, u"a\n\nb"_s},
        {"only a return", u"\r"_s, u"\n"_s},
        {"empty", QString(), QString()},
    };
    // A return followed by a line feed is one break, and every other return is one of its own: in
    // a\r\r\nb the first return stands alone and the other two characters pair up, which gives two
    // line feeds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineEnds::normalized(c.in), c.out);
    }
}

TEST(LineEnds, TextWithoutReturnsIsNotCopied)
{
    const QString text = u"# 제목\n본문"_s;
    // Equal data pointers show that both strings share one buffer, so text without returns costs
    // no copy.
    EXPECT_EQ(LineEnds::normalized(text).constData(), text.constData());
}

TEST(LineEnds, NotesAndTasksKeepLineFeedsWhateverTheyAreGiven)
{
    Note note(u"제목"_s, u"# 머리\r\n본문\r끝"_s, madeAt, madeAt);
    EXPECT_EQ(note.content(), u"# 머리\n본문\n끝"_s);
    // The comparison with the held text comes after the breaks are converted, so the same text
    // with other breaks reports no change.
    EXPECT_FALSE(note.setContent(u"# 머리\r\n본문\n끝"_s)); // the same text
    EXPECT_TRUE(note.setContent(u"a\r\nb"_s));
    EXPECT_EQ(note.content(), u"a\nb"_s);

    TaskItem task(u"할 일"_s, QDateTime(), TaskPriority::none, false, madeAt);
    EXPECT_TRUE(task.setNote(u"첫 줄\r\n둘째 줄\r"_s));
    EXPECT_EQ(task.note(), u"첫 줄\n둘째 줄\n"_s);
    EXPECT_FALSE(task.setNote(u"첫 줄\n둘째 줄\n"_s));
}
