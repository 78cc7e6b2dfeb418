#include "core/tasks/ai_task_parser.h"

#include "core/store/fmt.h"
#include "core/tasks/quick_add_tokens.h"

#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxRemindMinutes = 10080; // one week

// Compiled at construction, so the shared constants are only read afterwards.
QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}

bool mentionsTime(const QString &text)
{
    static const QRegularExpression words = compiled(
        u"(\\d{1,2}|한|두|세|네|다섯|여섯|일곱|여덟|아홉|열|열한|열두)\\s?시(?!간)|\\d{1,2}:\\d{2}"_s);
    return words.match(text).hasMatch();
}

// A span from now such as 30분 후 anywhere in the sentence. One too long to hold is none, nor is any
// part of it (the 59분 후 of 35791394시간 59분 후): the rules keep it in the title and take no time
// from it.
bool mentionsSpan(const QString &text)
{
    const QStringList tokens = QuickAddTokens::splitGlued(QuickAddTokens::tokenize(text));
    for (int i = 0; i < tokens.size(); ++i) {
        const std::optional<QuickAddTokens::RelativeSpan> span = QuickAddTokens::relativeSpan(tokens, i);
        if (span && span->minutes)
            return true;
        if (span)
            i += span->used - 1;
    }
    return false;
}

bool mentionsReminder(const QString &text)
{
    static const QRegularExpression words = compiled(u"알려|알림|알람|리마인"_s);
    return words.match(text).hasMatch();
}

bool mentionsPriority(const QString &text)
{
    static const QRegularExpression words = compiled(u"급|중요"_s);
    return words.match(text).hasMatch();
}

} // namespace

namespace AITaskParser {

QString instructions()
{
    return u"너는 한국어 플래너 앱의 할 일 입력 도우미다. 사용자가 말로 한 문장을 받아써서 주면, 그 문장에서 "
           u"할 일 "
           u"하나의 제목, 시각, 알림, 우선순위를 정확히 뽑는다. 받아쓰기라서 띄어쓰기가 틀리거나 단어가 붙어 "
           u"있을 "
           u"수 있다(예: '15분회의' = '15분 회의'). '7시 15분 회의'에서 15분은 시각이고, '10분 전에 "
           u"알려줘'의 "
           u"10분은 알림이다. 오전·오후를 말하지 않은 1~6시는 오후로 본다. 문장에 없는 정보는 절대 지어내지 "
           u"말고 "
           u"비워 둔다."_s;
}

QString prompt(const QString &text, const QDateTime &now)
{
    const QString stamp = Fmt::isoDate(now) + u' ' + Fmt::weekdayKo(now) + u' ' + Fmt::time(now);
    return u"지금: "_s + stamp + u"\n받아쓴 문장: "_s + text;
}

bool isUsable(const TaskLanguageModel &model)
{
    return model.isAvailable() && model.supportsLocale(u"ko_KR"_s);
}

std::optional<SpokenTask> withTimeout(double seconds, Operation operation)
{
    // Shared with the operation's thread, which may outlive this call.
    struct Race
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<SpokenTask> answer;
    };
    auto race = std::make_shared<Race>();
    std::stop_source stop;
    std::thread([race, token = stop.get_token(), operation = std::move(operation)] {
        std::optional<SpokenTask> answer;
        try {
            answer = operation(token);
        } catch (...) {
            answer.reset();
        }
        std::lock_guard lock(race->mutex);
        race->answer = std::move(answer);
        race->done = true;
        race->finished.notify_all();
    }).detach();

    const auto limit = std::chrono::duration<double>(seconds);
    std::unique_lock lock(race->mutex);
    if (!race->finished.wait_for(lock, limit, [&] { return race->done; })) {
        stop.request_stop();
        return std::nullopt;
    }
    return race->answer;
}

std::optional<QuickAddResult> parse(const QString &text, const QuickAddResult &rules, const QDateTime &now,
    const std::shared_ptr<TaskLanguageModel> &model)
{
    if (!model || !isUsable(*model))
        return std::nullopt;
    const QString request = prompt(text, now);
    const std::optional<SpokenTask> answer = withTimeout(timeLimitSeconds,
        [model, request](std::stop_token stop) { return model->respond(instructions(), request, stop); });
    if (!answer)
        return std::nullopt;
    return combine(*answer, text, rules);
}

std::optional<QuickAddResult> combine(
    const SpokenTask &answer, const QString &text, const QuickAddResult &rules)
{
    static const QRegularExpression timeField
        = compiled(QRegularExpression::anchoredPattern(u"(\\d{1,2}):(\\d{2})"_s));

    const QString sentence = text.normalized(QString::NormalizationForm_C);
    QuickAddResult out = rules;

    const QString title = answer.title.trimmed();
    if (!title.isEmpty())
        out.title = title;

    // A span from now (30분 후) leaves the time and the reminder to the rules, which count it from
    // the moment of reading and carry it past midnight: the model's answer has no day, and it may
    // well take the span's minutes for a lead time.
    if (!mentionsSpan(sentence)) {
        if (mentionsTime(sentence)) {
            const QRegularExpressionMatch m = timeField.match(answer.time);
            const int hour = m.captured(1).toInt();
            const int minute = m.captured(2).toInt();
            if (m.hasMatch() && hour <= 23 && minute <= 59) {
                out.hour = hour;
                out.minute = minute;
            }
        } else {
            out.hour.reset();
            out.minute = 0;
        }

        if (mentionsReminder(sentence)) {
            if (answer.remindMinutesBefore >= 0 && answer.remindMinutesBefore <= maxRemindMinutes)
                out.remindMinutes = answer.remindMinutesBefore;
            else if (!out.remindMinutes)
                out.remindMinutes = 0;
        } else {
            out.remindMinutes.reset();
        }
    }

    if (mentionsPriority(sentence) && answer.priority >= 1 && answer.priority <= 3)
        out.priority = TaskCodes::priority(answer.priority);

    if (out.title.isEmpty())
        return std::nullopt;
    return out;
}

void prewarm(TaskLanguageModel &model)
{
    if (isUsable(model))
        model.prewarm(instructions());
}

} // namespace AITaskParser
