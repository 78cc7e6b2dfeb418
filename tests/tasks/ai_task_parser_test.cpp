/*
 * Checks how a language model's answer is laid over the result of the rule-based reading, with the
 * spoken sentence deciding which fields may change at all. The merge rows share one rule result
 * and state their expectation as edits to a copy of it, so a field that is not edited must come
 * through untouched. The remaining tests cover the prompt text, the time limit around a model call
 * and the condition for prewarming. Answers are literals or small lambdas, so no real model takes
 * part.
 */
#include "core/tasks/ai_task_parser.h"
#include "core/tasks/scripted_task_language_model.h"
#include "quick_add_test_support.h"

#include <future>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Title, hour, priority and reminder differ from what the model answers in the rows that should
// change them, so a kept value can be told from a replaced one.
QuickAddResult ruleResult()
{
    QuickAddResult r;
    r.title = u"치과 예약 급함"_s;
    r.day = day(2026, 10, 17);
    r.hour = 15;
    r.projectName = u"개인금융부"_s;
    r.priority = TaskPriority::low;
    r.repeatType = RepeatType::weekly;
    r.remindMinutes = 30;
    return r;
}

SpokenTask answer(const QString &title, const QString &time, int remind, int priority)
{
    return SpokenTask{title, time, remind, priority};
}

} // namespace

TEST(AITaskParser, MergesOnlyWhatTheSentenceMentions)
{
    const QuickAddResult rules = ruleResult();
    // Each edit works on its own copy, so `rules` stays the common input of every row. The result
    // is wrapped in an optional because `combine` returns one.
    auto with = [&](auto change) {
        QuickAddResult r = rules;
        change(r);
        return std::optional<QuickAddResult>(r);
    };
    // Time, reminder and priority are each gated by words in the sentence. Without a matching
    // word, time and reminder are cleared, but priority keeps the rule's value. With a word and an
    // unusable answer, such as 25:00, `1500` or 20000 minutes (a week is 10080), the rule's value
    // stays. A span such as "30분 후" keeps the rule's time and reminder whatever the model says.
    const struct
    {
        const char *name;
        const char16_t *text;
        SpokenTask answer;
        std::optional<QuickAddResult> merged;
    } cases[] = {
        {"model fields taken", u"내일 3시 치과 예약 급해 30분 전에 알려줘",
            answer(u" 치과 예약\n"_s, u"15:30"_s, 10, 3), with([](QuickAddResult &r) {
                r.title = u"치과 예약"_s;
                // The answer 15:30 has the same hour as the rules, 15, so only the minute changes.
                r.minute = 30;
                r.remindMinutes = 10;
                r.priority = TaskPriority::high;
            })},
        {"no time words clear the time", u"내일 치과 예약 알려줘", answer(u"치과 예약"_s, u"15:00"_s, 30, 0),
            with([](QuickAddResult &r) {
                r.title = u"치과 예약"_s;
                // The sentence names no time of day, so the hour goes although the rules and the
                // model agree on 15:00.
                r.hour.reset();
            })},
        {"hour of 25 keeps the rule time", u"내일 3시 치과 알림", answer(u"치과"_s, u"25:00"_s, 30, 0),
            with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"time without colon keeps the rule time", u"내일 세 시 치과 알림",
            answer(u"치과"_s, u"1500"_s, 30, 0), with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"empty time keeps the rule time", u"내일 9:00 치과 알람", answer(u"치과"_s, u""_s, 30, 0),
            with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"시간 is no time word", u"한 시간 동안 치과", answer(u"치과"_s, u"13:00"_s, -1, 0),
            with([](QuickAddResult &r) {
                r.title = u"치과"_s;
                // "한 시간 동안" is a duration, so 13:00 from the model is ignored and the rule's hour
                // is cleared too.
                r.hour.reset();
                r.remindMinutes.reset();
            })},
        {"reminder beyond a week keeps the rule reminder", u"3시 치과 알려줘",
            answer(u"치과"_s, u"15:00"_s, 20000, 0), with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"no reminder words clear the reminder", u"3시 치과", answer(u"치과"_s, u"15:00"_s, 10, 0),
            with([](QuickAddResult &r) {
                r.title = u"치과"_s;
                // Without reminder words neither the model's 10 minutes nor the rule's 30 may
                // stay.
                r.remindMinutes.reset();
            })},
        {"priority without priority words stays", u"3시 치과 알려줘", answer(u"치과"_s, u"15:00"_s, 30, 3),
            with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"priority 0 keeps the rule priority", u"3시 중요한 치과 알려줘",
            answer(u"치과"_s, u"15:00"_s, 30, 0), with([](QuickAddResult &r) { r.title = u"치과"_s; })},
        {"a span keeps the rule time and reminder", u"30분 후 치과 예약 알려줘",
            answer(u"치과 예약"_s, u"10:30"_s, 10, 0),
            with([](QuickAddResult &r) { r.title = u"치과 예약"_s; })},
        {"a glued span without reminder words too", u"한시간뒤에 치과 예약",
            answer(u"치과 예약"_s, u""_s, 60, 0), with([](QuickAddResult &r) { r.title = u"치과 예약"_s; })},
        {"a span too long to hold is no span", u"99999999999999999999분 후 3시 치과 예약 10분 전에 알려줘",
            answer(u"치과 예약"_s, u"15:30"_s, 10, 0), with([](QuickAddResult &r) {
                // The count has 20 digits, more than a 64-bit integer holds. It is not taken as a
                // span, so the merge proceeds as usual with 15:30 and 10 minutes.
                r.title = u"치과 예약"_s;
                r.minute = 30;
                r.remindMinutes = 10;
            })},
        {"nor is a part of it", u"35791394시간 59분 후 3시 치과 예약 10분 전에 알려줘",
            answer(u"치과 예약"_s, u"15:30"_s, 10, 0), with([](QuickAddResult &r) {
                // 35791394 hours are 2147483640 minutes, which still fits a 32-bit int, but 59
                // more make 2147483699 and pass its limit of 2147483647. The trailing "59분 후" must
                // not count as a span by itself either.
                r.title = u"치과 예약"_s;
                r.minute = 30;
                r.remindMinutes = 10;
            })},
        {"blank model title keeps the rule title", u"3시 치과 알려줘", answer(u" \n "_s, u"15:00"_s, 30, 0),
            rules},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AITaskParser::combine(c.answer, QString::fromUtf16(c.text), rules), c.merged);
    }
}

TEST(AITaskParser, ReminderRequestWithoutLeadTime)
{
    QuickAddResult rules = ruleResult();
    // With no rule reminder to fall back on, a request to be reminded gives 0, which is different
    // from unset. The model's -1 and its out-of-range 20000 both end there.
    rules.remindMinutes.reset();
    const auto merged = AITaskParser::combine(answer(u"치과"_s, u""_s, -1, 0), u"3시 치과 알려줘"_s, rules);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->remindMinutes, 0);
    const auto beyond
        = AITaskParser::combine(answer(u"치과"_s, u""_s, 20000, 0), u"3시 치과 알려줘"_s, rules);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->remindMinutes, 0);
}

TEST(AITaskParser, NoTitleAtAllIsNoReading)
{
    QuickAddResult rules;
    // A blank model title normally falls back to the rule title. Here that is empty as well, so
    // there is nothing to return.
    EXPECT_EQ(AITaskParser::combine(answer(u"  "_s, u""_s, -1, 0), u"알려줘"_s, rules), std::nullopt);
}

TEST(AITaskParser, PromptCarriesTheTimeAndTheTranscript)
{
    EXPECT_EQ(AITaskParser::prompt(u"내일 3시 회의"_s, fridayMorning()),
        u"지금: 2026-10-16 금요일 10:00\n받아쓴 문장: 내일 3시 회의"_s);
}

TEST(AITaskParser, TimeoutGivesUpWithoutWaitingForTheOperation)
{
    // The operation ignores the stop request and only ends once the test lets it.
    auto release = std::make_shared<std::promise<void>>();
    // Held by shared_ptr and captured by value, because the operation is still running when
    // `withTimeout` returns.
    auto stopSeen = std::make_shared<std::promise<bool>>();
    // A shared_future can be copied into the lambda, which a plain future cannot.
    std::shared_future<void> released = release->get_future().share();
    std::future<bool> seen = stopSeen->get_future();

    const auto result = AITaskParser::withTimeout(0.05, [released, stopSeen](std::stop_token stop) {
        released.wait();
        // Reached only after the release below, hence after the timeout, so a true value shows
        // that giving up also requested the stop.
        stopSeen->set_value(stop.stop_requested());
        return std::optional<SpokenTask>(SpokenTask{u"늦은 답"_s, {}, -1, 0});
    });
    EXPECT_EQ(result, std::nullopt);
    // Released only once the result is in. A `withTimeout` that waited for the operation would
    // never get here.
    release->set_value();
    EXPECT_TRUE(seen.get());
}

TEST(AITaskParser, TimeoutPassesAnswersAndFailuresThrough)
{
    const SpokenTask quick{u"회의"_s, u"09:00"_s, -1, 0};
    EXPECT_EQ(AITaskParser::withTimeout(5, [&](std::stop_token) { return std::optional(quick); }), quick);
    EXPECT_EQ(AITaskParser::withTimeout(5, [](std::stop_token) { return std::optional<SpokenTask>(); }),
        std::nullopt);
    // An exception from the operation must not escape: it is turned into nullopt, the same as no
    // answer.
    EXPECT_EQ(
        AITaskParser::withTimeout(5,
            [](std::stop_token) -> std::optional<SpokenTask> { throw std::runtime_error("model failed"); }),
        std::nullopt);
}

TEST(AITaskParser, PrewarmsOnlyAUsableModel)
{
    ScriptedTaskLanguageModel model(std::nullopt);
    AITaskParser::prewarm(model);
    EXPECT_EQ(model.prewarmCount(), 1);
    model.setSupportsKorean(false);
    AITaskParser::prewarm(model);
    // The count stays at 1, so the second call did not reach a model that lacks Korean.
    EXPECT_EQ(model.prewarmCount(), 1);
}
