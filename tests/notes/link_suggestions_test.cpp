/*
 * Checks what is offered while a link title is typed: matching notes, then matching tasks, and
 * perhaps a row for a new link. The fixture owns the records and hands them over as pointers in
 * the order they were made, which stands for the editor's order. Each test passes the list from
 * candidates on to offersNewLink, so the new link row depends on what was really offered, not on
 * all titles there are.
 */
#include "core/notes/link_suggestions.h"
#include "core/store/note.h"
#include "core/store/task_item.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using LinkSuggestions::Candidate;

namespace {

// Notes newest first and tasks in their order, as the editor hands them over.
class LinkSuggestionsTest : public ::testing::Test
{
protected:
    // The pointer stays valid while more notes are added: the vector may move its unique_ptrs, but
    // not the records they own.
    Note *note(const QString &title)
    {
        m_notes.push_back(std::make_unique<Note>(title, QString(), madeAt, madeAt));
        return m_notes.back().get();
    }
    TaskItem *task(const QString &title, bool project = false)
    {
        m_tasks.push_back(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, project, madeAt));
        return m_tasks.back().get();
    }
    QList<Note *> notes() const
    {
        QList<Note *> result;
        for (const auto &n : m_notes)
            result.append(n.get());
        return result;
    }
    QList<TaskItem *> tasks() const
    {
        QList<TaskItem *> result;
        for (const auto &t : m_tasks)
            result.append(t.get());
        return result;
    }

    std::vector<std::unique_ptr<Note>> m_notes;
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

} // namespace

TEST_F(LinkSuggestionsTest, NotesFirstThenTasksWithinTheirLimits)
{
    for (int i = 0; i < 8; ++i)
        note(u"회의 "_s + QString::number(i));
    note(QString());
    for (int i = 0; i < 7; ++i)
        task(u"회의 준비 "_s + QString::number(i));
    task(u"회의 프로젝트"_s, true);
    const QList<Candidate> all = LinkSuggestions::candidates(u""_s, notes(), tasks(), QUuid());
    // Six of the notes and five of the tasks. ASSERT rather than EXPECT, since the lines below
    // index up to 10 and must not run on a shorter list.
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all[0], (Candidate{u"회의 0"_s, false}));
    EXPECT_EQ(all[5], (Candidate{u"회의 5"_s, false}));
    EXPECT_EQ(all[6], (Candidate{u"회의 준비 0"_s, true}));
    EXPECT_EQ(all[10], (Candidate{u"회의 준비 4"_s, true}));
    // An empty query lists everything up to the limits but has no title to make a link from.
    EXPECT_FALSE(LinkSuggestions::offersNewLink(u""_s, all));
    EXPECT_EQ(LinkSuggestions::header(u""_s), u"Link · 제목 입력"_s);
}

TEST_F(LinkSuggestionsTest, MatchesAndTheNewLinkRow)
{
    Note *self = note(u"Weekly Plan"_s);
    note(u"weekly review"_s);
    note(u"장보기"_s);
    task(u"Weekly 정리"_s);
    task(u"weekly"_s, true); // a project is never offered

    struct Case
    {
        QString query;
        QList<Candidate> expected;
        bool newLink;
    };
    // The bool in a Candidate is true for a task. A query of three blanks is not the empty query:
    // it finds nothing, and offers no new link either.
    const QList<Case> cases{
        // The note being edited is never offered; case is ignored.
        {u"WEEKLY"_s, {{u"weekly review"_s, false}, {u"Weekly 정리"_s, true}}, true},
        // A title equal to the query in another case leaves out the new link.
        {u"WEEKLY REVIEW"_s, {{u"weekly review"_s, false}}, false},
        {u"없는 제목 "_s, {}, true},
        {u"   "_s, {}, false},
    };
    for (const Case &c : cases) {
        const QList<Candidate> found = LinkSuggestions::candidates(c.query, notes(), tasks(), self->uid());
        EXPECT_EQ(found, c.expected) << c.query.toStdString();
        EXPECT_EQ(LinkSuggestions::offersNewLink(c.query, found), c.newLink) << c.query.toStdString();
    }
    // The trailing blank is cut from the title to be linked, while the row's text shows the query
    // just as it was typed.
    EXPECT_EQ(LinkSuggestions::newLinkTitle(u"없는 제목 "_s), u"없는 제목"_s);
    EXPECT_EQ(LinkSuggestions::newLinkText(u"없는 제목 "_s), u"+ 새 링크 \"없는 제목 \""_s);
    EXPECT_EQ(LinkSuggestions::header(u"we"_s), u"Link · we"_s);
}

TEST_F(LinkSuggestionsTest, PartsStandTogetherAndCanPushTheExactTitleOut)
{
    // The second part comes first and the first part only after five drafts, so nothing but
    // regrouping can bring them together.
    note(u"보고서 (2/2)"_s);
    for (int i = 0; i < 5; ++i)
        note(u"보고서 초안 "_s + QString::number(i));
    note(u"보고서 (1/2)"_s);
    note(u"보고서"_s);
    const QList<Candidate> found = LinkSuggestions::candidates(u"보고서"_s, notes(), tasks(), QUuid());
    // Parts are grouped before the list is cut to six. The first part is the seventh note made,
    // yet it leads the list; the two parts leave four places, which drafts take.
    ASSERT_EQ(found.size(), 6);
    EXPECT_EQ(found[0].title, u"보고서 (1/2)"_s);
    EXPECT_EQ(found[1].title, u"보고서 (2/2)"_s);
    // The note titled exactly as the query fell past the first six.
    EXPECT_TRUE(LinkSuggestions::offersNewLink(u"보고서"_s, found));
}
