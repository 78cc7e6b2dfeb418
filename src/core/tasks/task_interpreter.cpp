#include "core/tasks/task_interpreter.h"

#include "core/store/dates.h"
#include "core/store/repeat_rules.h"
#include "core/tasks/ai_task_parser.h"
#include "core/tasks/quick_add_parser.h"

#include <QPromise>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString twoDigitClock(int hour, int minute)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return QString::fromLatin1(text);
}

// The repeat rule as words the parser reads back: "매일", "3일마다", "매년", "매월 첫째주 화요일".
QString repeatWords(const QuickAddResult &result, const QDateTime &now)
{
    switch (result.repeatType) {
    case RepeatType::none:
        return {};
    case RepeatType::yearly:
        return u"매년"_s; // the parser has no words for a longer step
    case RepeatType::monthlyWeekday:
    case RepeatType::monthlyLastWeekday:
        // "매월 첫째 주 화요일" → "매월 첫째주 화요일", so the ordinal and 주 stand together.
        return Repeat::describe(result.repeatType, result.repeatInterval, result.dueDate(now))
            .replace(u" 주 "_s, u"주 "_s);
    default:
        return Repeat::describe(result.repeatType, result.repeatInterval, result.dueDate(now));
    }
}

QString reminderWords(int minutes)
{
    if (minutes == 0)
        return u"알려줘"_s;
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + u"시간 전 알려줘"_s;
    return QString::number(minutes) + u"분 전 알려줘"_s;
}

} // namespace

namespace TaskInterpreter {

QFuture<Interpretation> interpret(const QString &text, const QStringList &projects, const QDateTime &now,
    const std::shared_ptr<TaskLanguageModel> &model)
{
    const QuickAddResult rules = QuickAddParser::parse(text, now, projects);
    if (!model || !isAIAvailable(*model))
        return QtFuture::makeReadyFuture(Interpretation{rules, Source::rules});

    QPromise<Interpretation> promise;
    QFuture<Interpretation> future = promise.future();
    promise.start();
    std::thread([promise = std::move(promise), text, rules, now, model]() mutable {
        const std::optional<QuickAddResult> merged = AITaskParser::parse(text, rules, now, model);
        promise.addResult(
            merged ? Interpretation{*merged, Source::ai} : Interpretation{rules, Source::rules});
        promise.finish();
    }).detach();
    return future;
}

bool isAIAvailable(const TaskLanguageModel &model)
{
    return AITaskParser::isUsable(model);
}

QString editableLine(const QuickAddResult &result, const QDateTime &now, const QStringList &projects)
{
    // The title always comes first, also an empty one.
    QStringList parts{result.title};

    const QDateTime day
        = result.day.isValid() ? result.day : (result.hour ? Dates::startOfDay(now) : QDateTime());
    if (day.isValid()) {
        const Dates::Components c = Dates::components(day);
        parts.append(QString::number(c.month ? c.month : 1) + u'/' + QString::number(c.day ? c.day : 1));
    }
    if (result.hour)
        parts.append(twoDigitClock(*result.hour, result.minute));
    if (result.projectName) {
        QString name = *result.projectName;
        name.removeIf([](QChar c) { return c.isSpace(); });
        // The word is read with its trailing punctuation cut off and matched by prefix, so it may
        // name another project or none: written only when it reads back as this project.
        const QString word = u'#' + name;
        if (QuickAddParser::parse(word, now, projects).projectName == result.projectName)
            parts.append(word);
    }
    if (result.priority == TaskPriority::high)
        parts.append(u"!1"_s);
    else if (result.priority == TaskPriority::medium)
        parts.append(u"!2"_s);
    else if (result.priority == TaskPriority::low)
        parts.append(u"!3"_s);
    if (const QString words = repeatWords(result, now); !words.isEmpty())
        parts.append(words);
    if (result.remindMinutes)
        parts.append(reminderWords(*result.remindMinutes));
    return parts.join(u' ');
}

} // namespace TaskInterpreter
