/*
 * Checks what a click or an edit in the preview leads to. A link's URL is resolved against an
 * index of notes and tasks into a target. A tick or an edited table becomes the note's new full
 * text, or nullopt when there is nothing to write.
 */
#include "core/notes/preview_actions.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using PreviewActions::LinkTarget;
using Kind = LinkTarget::Kind;

void PrintTo(const LinkTarget &t, std::ostream *os)
{
    *os << "{kind " << int(t.kind) << ", position " << t.position << ", '" << t.name.toStdString() << "'}";
}

TEST(PreviewActions, ResolvesLinks)
{
    // 회의 names both note 1 and task 1, so a case can show that notes win. The true on 프로젝트 marks a
    // project: its title leads to a new note, not to a task.
    const LinkIndex index({{QUuid::createUuid(), u"Weekly"_s, {}}, {QUuid::createUuid(), u"회의"_s, {}}},
        {{u"주간 보고"_s, {}, false}, {u"회의"_s, {}, false}, {u"프로젝트"_s, {}, true}});
    // A position counts from 0 within the notes or within the tasks. Targets outside the index
    // have -1 and carry a name instead, and {} is what a link that leads nowhere gives.
    const struct
    {
        const char *name;
        QString url;
        LinkTarget target;
    } cases[] = {
        {"note ignoring case", u"brindlewick://link/weekly"_s, {Kind::note, 0, {}}},
        {"note before task", u"brindlewick://link/%ED%9A%8C%EC%9D%98"_s, {Kind::note, 1, {}}},
        {"trimmed like every link", u"brindlewick://link/%20%ED%9A%8C%EC%9D%98%20"_s, {Kind::note, 1, {}}},
        {"task", u"brindlewick://link/%EC%A3%BC%EA%B0%84%20%EB%B3%B4%EA%B3%A0"_s, {Kind::task, 0, {}}},
        {"project is no target", u"brindlewick://link/%ED%94%84%EB%A1%9C%EC%A0%9D%ED%8A%B8"_s,
            {Kind::newNote, -1, u"프로젝트"_s}},
        {"new note keeps case", u"brindlewick://link/Weekly%20Plan"_s, {Kind::newNote, -1, u"Weekly Plan"_s}},
        {"new note trimmed", u"brindlewick://link/%20%EC%83%88%20"_s, {Kind::newNote, -1, u"새"_s}},
        {"blank title", u"brindlewick://link/%20%20"_s, {}},
        {"tag", u"brindlewick://tag/%EA%B0%9C%EC%9D%B8"_s, {Kind::tag, -1, u"개인"_s}},
        {"memo", u"brindlewick://audio/a.m4a"_s, {Kind::audio, -1, u"a.m4a"_s}},
        // The player opens no such name and reports the memo missing.
        {"memo outside its folder", u"brindlewick://audio/..%2Fa.m4a"_s, {Kind::audio, -1, u"../a.m4a"_s}},
        {"memo without a name", u"brindlewick://audio/"_s, {}},
        {"web", u"https://example.com"_s, {Kind::external, -1, u"https://example.com"_s}},
        {"file", u"file:///home"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewActions::resolve(c.url, index), c.target);
    }
}

TEST(PreviewActions, TicksOnlyTheLineItShowed)
{
    const QString content = u"# 장보기\n- [ ] 우유\n- [x] 빵"_s;
    EXPECT_EQ(PreviewActions::ticking(content, 1, u"- [ ] 우유", true), u"# 장보기\n- [x] 우유\n- [x] 빵"_s);
    EXPECT_EQ(PreviewActions::ticking(content, 2, u"- [x] 빵", false), u"# 장보기\n- [ ] 우유\n- [ ] 빵"_s);
    // The note changed under the preview: a line was added above, so line 1 now holds other text.
    const QString edited = u"# 장보기\n- [ ] 달걀\n- [ ] 우유\n- [x] 빵"_s;
    EXPECT_EQ(PreviewActions::ticking(edited, 1, u"- [ ] 우유", true), std::nullopt);
    // The note has three lines, so a number past the end gives nullopt too.
    EXPECT_EQ(PreviewActions::ticking(content, 9, u"- [ ] 우유", true), std::nullopt);
}

TEST(PreviewActions, WritesATableBackInPlace)
{
    const QString content = u"위\n|a|b|\n|-|-|\n|1|2|\n아래"_s;
    const TableFormat::Rows rows{{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}};
    // The other lines stay as they were; the table is written aligned.
    EXPECT_EQ(
        PreviewActions::writingTable(content, 0, rows), u"위\n"_s + TableFormat::render(rows) + u"\n아래"_s);
    const QString rendered
        = u"위\n"_s + TableFormat::render({{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}) + u"\n아래"_s;
    // The table already stands in its rendered form and the rows are the same, so there is nothing
    // to write.
    EXPECT_EQ(PreviewActions::writingTable(rendered, 0, {{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}), std::nullopt);
    // The note's one table has index 0, so 3 finds none.
    EXPECT_EQ(PreviewActions::writingTable(content, 3, {{u"x"_s}}), std::nullopt);
    // Empty rows take the table out together with its line break, leaving no blank line between 위
    // and 아래.
    EXPECT_EQ(PreviewActions::writingTable(content, 0, {}), u"위\n아래"_s);
}
