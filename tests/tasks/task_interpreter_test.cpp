/*
 * Checks how a line of Korean text becomes a task, either by the parser's rules alone or by
 * merging in a language model's reading, and how a task is written back as an editable line. The
 * first tests run interpret() with a scripted model and compare both the result and its source
 * with what rules() gives. The later ones feed editableLine() output back to the parser and expect
 * the same task. The current time is passed in throughout, since dates in the text are relative or
 * lack a year.
 */
#include "core/tasks/ai_task_parser.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/scripted_task_language_model.h"
#include "core/tasks/task_interpreter.h"
#include "quick_add_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TaskInterpreter::Interpretation;
using TaskInterpreter::Source;

namespace {

const QStringList projects{u"개인금융부"_s};

// Blocks the calling thread without running an event loop, so the interpretation has to finish
// without one here, also when the model stays silent until the deadline.
Interpretation interpret(const QString &text, const std::shared_ptr<TaskLanguageModel> &model)
{
    QFuture<Interpretation> future = TaskInterpreter::interpret(text, projects, fridayMorning(), model);
    future.waitForFinished();
    return future.result();
}

// Expected values come from the parser itself, so the tests using this check the choice and
// merging of readings, not the rules.
QuickAddResult rules(const QString &text)
{
    return QuickAddParser::parse(text, fridayMorning(), projects);
}

} // namespace

TEST(TaskInterpreter, WithoutAModelReadsByRulesAtOnce)
{
    const QString text = u"내일 3시 치과 예약 추가해줘"_s;
    auto unavailable = TaskLanguageModel::unavailable();
    EXPECT_FALSE(TaskInterpreter::isAIAvailable(*unavailable));
    QFuture<Interpretation> future = TaskInterpreter::interpret(text, projects, fridayMorning(), unavailable);
    // Checked without waiting: with no usable model the future is already finished when it is
    // returned.
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), (Interpretation{rules(text), Source::rules}));

    auto scripted = std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u"치과"_s, {}, -1, 0});
    scripted->setSupportsKorean(false);
    EXPECT_FALSE(TaskInterpreter::isAIAvailable(*scripted));
    EXPECT_EQ(interpret(text, scripted), (Interpretation{rules(text), Source::rules}));
    scripted->setSupportsKorean(true);
    scripted->setAvailable(false);
    EXPECT_EQ(interpret(text, scripted), (Interpretation{rules(text), Source::rules}));
    // Covers both calls above: the model was not asked when it lacked Korean, nor when it was
    // unavailable.
    EXPECT_TRUE(scripted->lastPrompt().isEmpty());
}

TEST(TaskInterpreter, MergesTheModelReading)
{
    const QString text = u"내일 3시 반 치과 예약 급해 10분 전에 알려줘"_s;
    auto model = std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u"치과 예약"_s, u"15:30"_s, 10, 3});
    ASSERT_TRUE(TaskInterpreter::isAIAvailable(*model));

    // Starts from the rule reading and changes only title and priority, so day, time and reminder
    // must equal what the rules found; the model's 3 comes out as high.
    QuickAddResult expected = rules(text);
    expected.title = u"치과 예약"_s;
    expected.priority = TaskPriority::high;
    EXPECT_EQ(interpret(text, model), (Interpretation{expected, Source::ai}));
    EXPECT_EQ(model->lastInstructions(), AITaskParser::instructions());
    EXPECT_EQ(model->lastPrompt(), AITaskParser::prompt(text, fridayMorning()));
}

TEST(TaskInterpreter, FailedOrEmptyModelReadingFallsBackToRules)
{
    const QString text = u"내일 3시 회의"_s;
    EXPECT_EQ(interpret(text, std::make_shared<ScriptedTaskLanguageModel>(std::nullopt)),
        (Interpretation{rules(text), Source::rules}));
    // The model does answer here, but with a title of one space, which is not accepted as a
    // reading.
    const QString bare = u"알려줘"_s;
    EXPECT_EQ(interpret(bare, std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u" "_s, {}, -1, 0})),
        (Interpretation{rules(bare), Source::rules}));
}

TEST(TaskInterpreter, RuleReadingWinsAtTheDeadline)
{
    // The model never answers within the limit and ignores the cancellation.
    const QString text = u"내일 3시 회의"_s;
    // Title and time differ from the text, so the result would show it if the model's answer were
    // used.
    auto model = std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u"다른 제목"_s, u"16:00"_s, -1, 0});
    model->hold();
    EXPECT_EQ(interpret(text, model), (Interpretation{rules(text), Source::rules}));
    // Has to come after the check; released earlier, the model could answer in time.
    model->release();
}

TEST(TaskInterpreter, WritesEditableLines)
{
    const QDateTime now = fridayMorning();
    QuickAddResult r;
    r.title = u"약 먹기"_s;
    r.hour = 9;
    r.minute = 5;
    r.remindMinutes = 90;
    // An hour without a day is written with its date, here 10/16, and 90 minutes stay in minutes.
    // Below, 120 becomes 2 hours.
    EXPECT_EQ(TaskInterpreter::editableLine(r, now, projects), u"약 먹기 10/16 09:05 90분 전 알려줘"_s);
    r.remindMinutes = 120;
    r.projectName = u"개인 금융부"_s;
    r.priority = TaskPriority::medium;
    r.repeatType = RepeatType::daily;
    r.repeatInterval = 3;
    // The space inside the project name is dropped in the tag, and the name is in the list passed
    // here.
    EXPECT_EQ(TaskInterpreter::editableLine(r, now, {u"개인 금융부"_s}),
        u"약 먹기 10/16 09:05 #개인금융부 !2 3일마다 2시간 전 알려줘"_s);

    QuickAddResult untitled;
    untitled.day = day(2026, 10, 20);
    untitled.remindMinutes = 0;
    // An empty title still leaves the separating space in front, and a reminder of 0 minutes is
    // written without a lead time.
    EXPECT_EQ(TaskInterpreter::editableLine(untitled, now, projects), u" 10/20 알려줘"_s);

    // With neither day nor hour set, no date is written.
    QuickAddResult plain;
    plain.title = u"장보기"_s;
    plain.repeatType = RepeatType::yearly;
    plain.repeatInterval = 2;
    EXPECT_EQ(TaskInterpreter::editableLine(plain, now, projects), u"장보기 매년"_s);
}

TEST(TaskInterpreter, EditableLinesParseBackToTheSameTask)
{
    const QDateTime now = fridayMorning();
    const char16_t *lines[] = {
        u"다음 주 수요일 치과 예약 오후 2시 반 30분 전에 알려줘",
        u"매월 첫째 주 화요일 오전 10시 팀회의",
        u"매월 마지막주 금요일 오후 4시 월말 정산",
        u"내일 14시 출시 일정 회의 #개인금융부 !p1",
        u"2주마다 월요일 운동",
        u"격주 금요일 청소",
        u"10월 20일에 엄마 생신 하루 전에 알려줘",
        u"3시 커피 !",
        u"모레 장보기 매월 !!",
        u"오늘 5시에 운동 알려줘",
        u"아침 운동 매일",
    };
    for (const char16_t *text : lines) {
        const QString line = QString::fromUtf16(text);
        SCOPED_TRACE(line.toStdString());
        const QuickAddResult first = rules(line);
        const QString editable = TaskInterpreter::editableLine(first, now, projects);
        SCOPED_TRACE(editable.toStdString());
        const QuickAddResult again = rules(editable);
        EXPECT_EQ(again.title, first.title);
        // Compares the resolved dates, not the day fields: the editable line spells out a date
        // even where the first text gave only an hour, as in the coffee line.
        EXPECT_EQ(again.dueDate(now), first.dueDate(now));
        EXPECT_EQ(again.hasTime(), first.hasTime());
        EXPECT_EQ(again.projectName, first.projectName);
        EXPECT_EQ(again.priority, first.priority);
        EXPECT_EQ(again.repeatType, first.repeatType);
        EXPECT_EQ(again.repeatInterval, first.repeatInterval);
        EXPECT_EQ(again.remindMinutes, first.remindMinutes);
    }
}

// The parser cuts marks such as ! and ? from the end of a tag and then looks for a matching or
// longer name. With 긴급 and 긴급! both in the list, "#긴급!" would read as 긴급, so the tag is left out
// rather than naming another project.
TEST(TaskInterpreter, EditableLinesNameTheProjectOnlyWhereItReadsBack)
{
    const QDateTime now = fridayMorning();
    const struct
    {
        const char *name;
        QStringList projects;
        QString project;
        QString line;
    } cases[] = {
        {"trailing marks cut, found by prefix", {u"긴급!"_s}, u"긴급!"_s, u"회의 #긴급!"_s},
        {"trailing marks cut, another name matches", {u"긴급"_s, u"긴급!"_s}, u"긴급!"_s, u"회의"_s},
        {"an earlier name shares the prefix", {u"긴급 회의"_s, u"긴급?"_s}, u"긴급?"_s, u"회의"_s},
        {"the shorter name itself", {u"긴급"_s, u"긴급!"_s}, u"긴급"_s, u"회의 #긴급"_s},
        {"marks only", {u".,?!。~"_s}, u".,?!。~"_s, u"회의"_s},
        {"marks inside the name", {u"a!b"_s}, u"a!b"_s, u"회의 #a!b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QuickAddResult r;
        r.title = u"회의"_s;
        r.projectName = c.project;
        const QString line = TaskInterpreter::editableLine(r, now, c.projects);
        EXPECT_EQ(line, c.line);
        const QuickAddResult again = QuickAddParser::parse(line, now, c.projects);
        EXPECT_EQ(again.title, u"회의"_s);
        // Either the tag reads back as the very project given or there is none; the title check
        // above shows that no part of the tag ends up in the title.
        EXPECT_EQ(again.projectName, line.contains(u'#') ? std::optional<QString>(c.project) : std::nullopt);
    }
}

// The line carries no year. From June 2027 the next 29 February is in 2028, so the parser must go
// on to the leap year and not settle on 2027.
TEST(TaskInterpreter, EditableLineOfTheTwentyNinthOfFebruaryReadsBackToThatDay)
{
    const QDateTime now = Dates::make(2027, 6, 1, 9, 0);
    QuickAddResult r;
    r.title = u"윤일 점검"_s;
    r.day = day(2028, 2, 29);
    r.hour = 9;
    const QString line = TaskInterpreter::editableLine(r, now, {});
    EXPECT_EQ(line, u"윤일 점검 2/29 09:00"_s);
    const QuickAddResult again = QuickAddParser::parse(line, now, {});
    EXPECT_EQ(again.dueDate(now), r.dueDate(now));
    EXPECT_EQ(again.title, r.title);
}
