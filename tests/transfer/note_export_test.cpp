/*
 * Checks how notes and tasks become export text and files. The tests go from the small parts to
 * the whole: file names and their numbering, the markdown document with its front matter, the task
 * list with its sections and escapes, the step from a TaskItem to a TaskLine, and finally a file
 * on disk. Expected documents are written out in full, so each space and line feed counts. The
 * task tests build their lines with task() and begin their expected text with listHead.
 */
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "qstring_printing.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

const QDateTime day = Dates::make(2026, 10, 16);
// How every task list begins: its heading and the mark of its escaped texts.
const QString listHead = u"# 할 일\n<!-- Brindlewick 백업 형식 2 -->\n"_s;

// QString(n, ch) repeats a single UTF-16 unit; this repeats whole strings, which a character made
// of several units needs.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Fills in the title and project; the callers set other fields where a case needs them.
NoteExport::TaskLine task(const QString &title, std::optional<QString> project = std::nullopt)
{
    NoteExport::TaskLine line;
    line.title = title;
    line.project = std::move(project);
    return line;
}

} // namespace

TEST(NoteExport, BaseNames)
{
    const QString family = u"👨‍👩‍👧"_s; // one character of 18 bytes
    const struct
    {
        const char *name;
        QString title;
        bool daily;
        // Two limits apply to a name, 80 characters and 240 bytes of UTF-8. Eighty syllables of 3
        // bytes fill the bytes exactly, while the family of 18 bytes stops at 13, since 13 × 18 =
        // 234 and one more would make 252. Trimming comes before the cut, so a cut name may end in
        // a space: 79 letters, a space and a letter lose just the last letter. A character here is
        // what a reader sees as one, so a slash with its combining mark gives a single dash.
        QString expected;
    } cases[] = {
        {"refused characters become dashes", u"a/b: c?"_s, false, u"a-b- c-"_s},
        {"the rest of the list", u"\\*\"<>|"_s, false, u"------"_s},
        {"daily notes take their day", u"아무거나"_s, true, u"2026-10-16"_s},
        {"blank title", u" "_s, false, u"노트 2026-10-16"_s},
        {"only full stops", u"..."_s, false, u"노트 2026-10-16"_s},
        {"spaces and full stops", u" . . "_s, false, u"노트 2026-10-16"_s},
        {"trimmed at both ends", u" .회의록. "_s, false, u"회의록"_s},
        {"inner blanks stay", u"a  b"_s, false, u"a  b"_s},
        {"line breaks and tabs", u"a\nb\tc\rd"_s, false, u"a-b-c-d"_s},
        {"carriage return and line feed are one character", u"a\r\nb"_s, false, u"a-b"_s},
        {"other control characters", u"a\u0001b\u007f"_s, false, u"a-b-"_s},
        {"a slash under a combining mark", u"a/\u0301b"_s, false, u"a-b"_s},
        {"80 characters", QString(100, u'x'), false, QString(80, u'x')},
        {"80 syllables fit in bytes", repeated(u"가"_s, 90), false, repeated(u"가"_s, 80)},
        {"long characters stop at 240 bytes", repeated(family, 80), false, repeated(family, 13)},
        {"a cut may end in a space", QString(79, u'x') + u" b"_s, false, QString(79, u'x') + u' '},
        {"decomposed syllables count once", u"노트"_s.normalized(QString::NormalizationForm_D), false,
            u"노트"_s.normalized(QString::NormalizationForm_D)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteExport::baseName(c.title, day, c.daily), c.expected);
    }
}

TEST(NoteExport, UniqueNamesIgnoreLetterCase)
{
    // The set is shared by the whole loop and grows with each call, so the order of the names
    // decides who gets a number.
    QSet<QString> used;
    QStringList names;
    for (const QString &name : {u"메모"_s, u"메모"_s, u"메모"_s, u"Memo"_s, u"memo"_s, u"MEMO 2"_s})
        names.append(NoteExport::unique(name, used));
    // The second Latin name differs from the first just in case and becomes "memo 2". That takes
    // the key "memo 2", so "MEMO 2" has to move on to "MEMO 2 2".
    EXPECT_EQ(
        names, (QStringList{u"메모"_s, u"메모 2"_s, u"메모 3"_s, u"Memo"_s, u"memo 2"_s, u"MEMO 2 2"_s}));
    // The set holds names in lower case, which is how names that differ just in case meet.
    EXPECT_TRUE(used.contains(u"memo 2 2"_s));
}

TEST(NoteExport, MarkdownDocuments)
{
    const struct
    {
        const char *name;
        QString title;
        QString content;
        bool pinned;
        std::optional<QString> handwriting;
        // In the quoted title, quotes, backslashes and line breaks are escaped, since a raw break
        // would split the front matter line; the heading repeats the title unescaped. Tags are
        // lower-cased and listed once, and a hash before digits alone or inside a link target
        // makes none.
        QString expected;
    } cases[] = {
        {"everything", u"제주 \"여행\""_s, u"일정 #여행 #가족\n본문"_s, true, u"../손글씨/제주.png"_s,
            u"---\ntitle: \"제주 \\\"여행\\\"\"\ndate: 2026-10-16\npinned: true\ntags: [여행, 가족]\n"
            "handwriting: \"../손글씨/제주.png\"\n---\n\n# 제주 \"여행\"\n\n일정 #여행 #가족\n본문\n"_s},
        {"nothing optional", u"회의"_s, u"본문"_s, false, std::nullopt,
            u"---\ntitle: \"회의\"\ndate: 2026-10-16\n---\n\n# 회의\n\n본문\n"_s},
        {"no title, no heading", QString(), u"본문\n"_s, false, std::nullopt,
            u"---\ntitle: \"\"\ndate: 2026-10-16\n---\n\n본문\n"_s},
        {"empty content still ends the file", u"t"_s, QString(), false, std::nullopt,
            u"---\ntitle: \"t\"\ndate: 2026-10-16\n---\n\n# t\n\n\n"_s},
        {"backslash before a quote", u"a\\\"b"_s, u"x"_s, false, std::nullopt,
            u"---\ntitle: \"a\\\\\\\"b\"\ndate: 2026-10-16\n---\n\n# a\\\"b\n\nx\n"_s},
        {"line breaks of the title stay on its line", u"첫 줄\n둘째 줄\r"_s, u"x"_s, false, std::nullopt,
            u"---\ntitle: \"첫 줄\\n둘째 줄\\r\"\ndate: 2026-10-16\n---\n\n# 첫 줄\n둘째 줄\r\n\nx\n"_s},
        {"tags in lower case, each once", u"t"_s, u"#Work #work #회의 #2026"_s, false, std::nullopt,
            u"---\ntitle: \"t\"\ndate: 2026-10-16\ntags: [work, 회의]\n---\n\n# t\n\n#Work #work #회의 #2026\n"_s},
        {"a link's anchor is no tag", u"t"_s, u"- [개요](#개요)\n- [설치](#설치) #문서"_s, false,
            std::nullopt,
            u"---\ntitle: \"t\"\ndate: 2026-10-16\ntags: [문서]\n---\n\n# t\n\n- [개요](#개요)\n- [설치](#설치) #문서\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteExport::markdownDocument(c.title, c.content, day, c.pinned, c.handwriting), c.expected);
        // The backup's copy ends in a line feed of its own, so a content's last one shows.
        const QString backup = NoteExport::backupDocument(c.title, c.content, day, c.pinned, c.handwriting);
        // A content of one word and a line feed ends the plain document in one line feed but the
        // backup in two. Without the extra one, contents with and without that last line feed
        // would give the same text.
        EXPECT_EQ(backup, c.content.endsWith(u'\n') ? c.expected + u'\n' : c.expected);
    }
}

TEST(NoteExport, TaskListOfTheWorkedExample)
{
    NoteExport::TaskLine booking = task(u"숙소 예약"_s, u"가족 여행"_s);
    // hasTime decides whether the hour is printed: this due date shows 14:00, while the second
    // task, without the flag, shows its day alone.
    booking.due = Dates::at(day, 14, 0);
    booking.hasTime = true;
    booking.priority = 3;
    booking.note = u"조식\n바다"_s;
    booking.subtasks = {{u"비교"_s, true}};
    // A task without a project goes to the inbox section, which comes after the projects.
    NoteExport::TaskLine water = task(u"물"_s);
    water.done = true;
    water.due = day;
    water.repeatLabel = u"매일"_s;
    EXPECT_EQ(NoteExport::tasksMarkdown({booking, water}, {u"가족 여행"_s}),
        listHead
            + u"\n## 가족 여행\n\n- [ ] 숙소 예약 (마감 2026-10-16 14:00, P1)\n  - [x] 비교\n    > 조식\n"
              "    > 바다\n\n## 수신함\n\n- [x] 물 (마감 2026-10-16, 매일)\n"_s);
}

TEST(NoteExport, TaskListSections)
{
    // Priorities print in reverse, 3 as P1, 2 as P2 and 1 as P3. Values outside that range, such
    // as 4 and -1 below, print no mark.
    NoteExport::TaskLine low = task(u"낮음"_s);
    low.priority = 1;
    NoteExport::TaskLine medium = task(u"보통"_s);
    medium.priority = 2;
    NoteExport::TaskLine odd = task(u"이상한 값"_s);
    odd.priority = 4;
    NoteExport::TaskLine negative = task(u"음수"_s);
    negative.priority = -1;
    NoteExport::TaskLine blankNote = task(QString());
    // The two line feeds make three lines, and each is written after its quote mark with its own
    // spaces, even when it is blank.
    blankNote.note = u"  \n \n"_s;
    NoteExport::TaskLine innerBlank = task(u"메모"_s);
    innerBlank.note = u"\n가\n\n 나\n"_s;
    NoteExport::TaskLine emptyStep = task(u"단계"_s);
    emptyStep.subtasks = {{QString(), false}};
    // This title ends just like a printed priority. Its closing parenthesis gets a backslash, so
    // it can be told from the real mark that follows.
    NoteExport::TaskLine marked = task(u"보고서 제출 (P1)"_s);
    marked.priority = 3;
    // An unescaped line break would end the list item early, and a project named like the inbox
    // would be taken for it; its heading gets a leading backslash.
    NoteExport::TaskLine broken = task(u"장보기\n우유\r\\"_s, u"수신함"_s);
    broken.subtasks = {{u"첫\n둘"_s, true}};
    broken.note = u"a\\n\rb"_s;

    const struct
    {
        const char *name;
        QList<NoteExport::TaskLine> lines;
        // Sections follow this order, then come projects it lacks, then the inbox. A title listed
        // twice gives one section, and one without lines gives none.
        QStringList order;
        QString expected;
    } cases[] = {
        {"no lines", {}, {u"가"_s}, listHead},
        {"a project without lines has no section", {task(u"a"_s, u"나"_s)}, {u"가"_s, u"나"_s},
            listHead + u"\n## 나\n\n- [ ] a\n"_s},
        {"priorities", {low, medium, odd, negative}, {},
            listHead + u"\n## 수신함\n\n- [ ] 낮음 (P3)\n- [ ] 보통 (P2)\n- [ ] 이상한 값\n- [ ] 음수\n"_s},
        {"empty title, blank note, empty step", {blankNote, emptyStep}, {},
            listHead
                + u"\n## 수신함\n\n- [ ] 제목 없음\n    >   \n    >  \n    > \n- [ ] 단계\n  - [ ] \n"_s},
        {"note lines are kept whole", {innerBlank}, {},
            listHead + u"\n## 수신함\n\n- [ ] 메모\n    > \n    > 가\n    > \n    >  나\n    > \n"_s},
        {"an empty project title is the inbox", {task(u"a"_s, QString())}, {QString()},
            listHead + u"\n## 수신함\n\n- [ ] a\n"_s},
        {"projects the order lacks come before the inbox",
            {task(u"a"_s), task(u"b"_s, u"없는"_s), task(u"c"_s, u"가"_s)}, {u"가"_s},
            listHead + u"\n## 가\n\n- [ ] c\n\n## 없는\n\n- [ ] b\n\n## 수신함\n\n- [ ] a\n"_s},
        {"a title twice in the order is written once", {task(u"a"_s, u"가"_s), task(u"b"_s, u"가"_s)},
            {u"가"_s, u"가"_s}, listHead + u"\n## 가\n\n- [ ] a\n- [ ] b\n"_s},
        {"a title's own parenthesis, a title that is the placeholder",
            {marked, task(u"제목 없음"_s), task(u"f(x)"_s)}, {},
            listHead + u"\n## 수신함\n\n- [ ] 보고서 제출 (P1\\) (P1)\n- [ ] \\제목 없음\n- [ ] f(x\\)\n"_s},
        {"line breaks and backslashes, a project named as the inbox", {broken}, {u"수신함"_s},
            listHead + u"\n## \\수신함\n\n- [ ] 장보기\\n우유\\r\\\\\n  - [x] 첫\\n둘\n    > a\\\\n\\rb\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteExport::tasksMarkdown(c.lines, c.order), c.expected);
    }
}

TEST(NoteExport, TaskLineOfATask)
{
    TaskItem project(u"가족 여행"_s, QDateTime(), TaskPriority::none, true, madeAt);
    TaskItem item(u"숙소 예약"_s, Dates::at(day, 14, 0), TaskPriority::high, false, madeAt);
    item.setHasDueTime(true);
    // The item is handed a pointer to the project, which is declared first and so is destroyed
    // after it.
    item.setProject(&project);
    item.setRepeatType(RepeatType::weekly);
    item.setRepeatInterval(1);
    item.setNote(u"조식"_s);
    item.setSubtasks({Subtask{QUuid::createUuid(), u"비교"_s, true}});
    item.setStatus(TaskStatus::done, day);

    const NoteExport::TaskLine line = NoteExport::taskLine(item);
    EXPECT_EQ(line.title, u"숙소 예약"_s);
    EXPECT_TRUE(line.done);
    EXPECT_EQ(line.due, Dates::at(day, 14, 0));
    EXPECT_TRUE(line.hasTime);
    EXPECT_EQ(line.priority, 3);
    EXPECT_EQ(line.repeatLabel, u"매주"_s);
    EXPECT_EQ(line.note, u"조식"_s);
    EXPECT_EQ(line.subtasks, (QList<NoteExport::TaskLine::Step>{{u"비교"_s, true}}));
    EXPECT_EQ(line.project, u"가족 여행"_s);

    // A repeat rule without a due date does not repeat; no project gives none.
    TaskItem loose(u"물"_s, QDateTime(), TaskPriority::none, false, madeAt);
    // The rule is set but there is no due date to repeat from, so the label must stay without a
    // value.
    loose.setRepeatType(RepeatType::daily);
    EXPECT_EQ(NoteExport::taskLine(loose).repeatLabel, std::nullopt);
    EXPECT_EQ(NoteExport::taskLine(loose).project, std::nullopt);
    EXPECT_FALSE(NoteExport::taskLine(loose).due.isValid());
}

TEST(NoteExport, MarkdownFileIsPrivateAndReplacesTheLastExport)
{
    Note note(u"회의: 1차"_s, u"첫 판"_s, day, madeAt);
    QString error;
    const QString first = NoteExport::markdownFile(note, &error);
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(first).fileName(), u"회의- 1차.md"_s);
    // Qt's permission flags use one hex digit per class of user, so the mask is hexadecimal
    // 0x0077, not the octal 077 of Unix modes.
    EXPECT_EQ(QFileInfo(first).permissions() & 0x0077, 0); // no group or other bits
    EXPECT_EQ(QFileInfo(QFileInfo(first).path()).permissions() & 0x0077, 0);

    note.setContent(u"둘째 판"_s);
    // The name comes from the unchanged title, so the second export must land on the same path and
    // hold the new text alone.
    EXPECT_EQ(NoteExport::markdownFile(note, &error), first);
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
        NoteExport::markdownDocument(note.title(), u"둘째 판"_s, day, false));
}
