/*
 * Checks facts that follow a note's text edit by edit against a fresh reading of the whole.
 * update() takes the complete new text and returns how many lines it read again;
 * expectSameAsWholeText() then compares every fact with what NoteText and PlainText make of that
 * text. The line counts are bounded too, since a reader that started over each time would give the
 * same facts.
 */
#include "core/notes/note_text_facts.h"
#include "core/text/plain_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void expectSameAsWholeText(const NoteTextFacts &facts, const QString &text)
{
    EXPECT_EQ(facts.characterCount(), PlainText::characterCount(text));
    EXPECT_EQ(facts.checklistCount(), NoteText::checklist(text).size());
    EXPECT_EQ(facts.headings(), NoteText::headings(text));
    EXPECT_EQ(facts.tags(), NoteText::tags(text));
    EXPECT_EQ(facts.links(), NoteText::links(text));
}

const QString sample = u"# 여행 계획 #Travel\n"
                       u"- [ ] [[숙소 예약]] #travel\n"
                       u"- [x] 항공권 😀\n"
                       u"\n"
                       u"## 일정\r\n"
                       u"첫날 [[ 회의 ]] #제주 #2024\n"
                       u"### 메모\n"
                       u"끝"_s;

} // namespace

TEST(NoteTextFacts, ReadsLikeTheWholeText)
{
    const QString texts[] = {u""_s, u"\n\n"_s, sample, u"#a\n#A\n[[x]] [[X]]"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        expectSameAsWholeText(NoteTextFacts(text), text);
    }
}

TEST(NoteTextFacts, FollowsTypingLineByLine)
{
    // Typed one unit at a time, then taken apart from the middle: every step agrees with the whole
    // text and reads at most the two lines around the caret.
    NoteTextFacts facts;
    QString text;
    // Goes by UTF-16 units, so the emoji is half there for one step.
    for (const QChar c : sample) {
        text += c;
        SCOPED_TRACE(text.toStdString());
        // Two, because a typed line break makes two lines out of one.
        EXPECT_LE(facts.update(text), 2);
        expectSameAsWholeText(facts, text);
    }
    while (!text.isEmpty()) {
        text.remove(text.size() / 2, 1);
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(facts.update(text), 2);
        expectSameAsWholeText(facts, text);
    }
}

TEST(NoteTextFacts, ReplacingTheWholeText)
{
    NoteTextFacts facts(sample);
    EXPECT_EQ(facts.update(sample), 0);
    const QString other = u"## 다른 노트\n#다른"_s;
    // Neither line of the new text occurs in the sample, so both are read.
    EXPECT_EQ(facts.update(other), 2);
    expectSameAsWholeText(facts, other);
    EXPECT_EQ(facts.headings().first().line, 0);
}
