/*
 * Holds the word lists that the token readers compare against. Each table function builds its list
 * in a function-local static on the first call and returns a reference to that one object, so
 * callers share it and only read. Some entries depend on the form earlier steps leave a word in,
 * such as week words already joined and ordinals already cut free of their 주.
 */
#include "core/tasks/quick_add_vocabulary.h"

using namespace Qt::StringLiterals;

namespace QuickAddVocabulary {

const QList<Weekday> &weekdays()
{
    static const QList<Weekday> table = {
        {u"일요일"_s, 1},
        {u"월요일"_s, 2},
        {u"화요일"_s, 3},
        {u"수요일"_s, 4},
        {u"목요일"_s, 5},
        {u"금요일"_s, 6},
        {u"토요일"_s, 7},
    };
    return table;
}

// Weekday numbers start at 1, which leaves 0 free to mean not found.
int weekdayNumber(const QString &name)
{
    for (const Weekday &weekday : weekdays()) {
        if (weekday.name == name)
            return weekday.number;
    }
    return 0;
}

const QList<DayPart> &dayParts()
{
    static const QList<DayPart> table = {
        {u"오전"_s, false},
        {u"아침"_s, false},
        {u"새벽"_s, false},
        {u"오후"_s, true},
        {u"저녁"_s, true},
        {u"밤"_s, true},
        {u"낮"_s, true},
        {u"점심"_s, true},
    };
    return table;
}

const QHash<QString, int> &ordinals()
{
    static const QHash<QString, int> table = {
        {u"첫째"_s, 1},
        {u"첫번째"_s, 1},
        {u"둘째"_s, 2},
        {u"두번째"_s, 2},
        {u"셋째"_s, 3},
        {u"세번째"_s, 3},
        {u"넷째"_s, 4},
        {u"네번째"_s, 4},
        {u"다섯째"_s, 5},
        {u"마지막"_s, -1},
    };
    return table;
}

// relativeSpan joins these keys into a regular expression, so a new word is read there at once and
// must contain no pattern characters. remindOffset keeps its own list for counts glued to their
// unit.
const QHash<QString, int> &countWords()
{
    static const QHash<QString, int> table = {
        {u"한"_s, 1},
        {u"두"_s, 2},
        {u"세"_s, 3},
        {u"네"_s, 4},
        {u"다섯"_s, 5},
        {u"여섯"_s, 6},
        {u"일곱"_s, 7},
        {u"여덟"_s, 8},
        {u"아홉"_s, 9},
        {u"열"_s, 10},
        {u"십"_s, 10},
        {u"십오"_s, 15},
        {u"이십"_s, 20},
        {u"삼십"_s, 30},
        {u"사십"_s, 40},
        {u"오십"_s, 50},
    };
    return table;
}

const QSet<QString> &remindTriggers()
{
    static const QSet<QString> table = {
        u"알려줘"_s,
        u"알려"_s,
        u"알려주세요"_s,
        u"알려줄래"_s,
        u"알려줄래요"_s,
        u"알려줘요"_s,
    };
    return table;
}

const QSet<QString> &tailRemindTriggers()
{
    static const QSet<QString> table = {u"줘"_s, u"알림"_s, u"알람"_s, u"리마인드"_s, u"리마인더"_s};
    return table;
}

const QSet<QString> &existWords()
{
    static const QSet<QString> table = {
        u"있어"_s,
        u"있음"_s,
        u"있다"_s,
        u"있습니다"_s,
        u"있고"_s,
        u"있는데"_s,
    };
    return table;
}

const QSet<QString> &trailingCommands()
{
    static const QSet<QString> table = {
        u"등록"_s,
        u"등록해"_s,
        u"등록해줘"_s,
        u"등록하고"_s,
        u"추가"_s,
        u"추가해"_s,
        u"추가해줘"_s,
        u"추가하고"_s,
        u"잡아"_s,
        u"잡아줘"_s,
        u"잡고"_s,
        u"넣어"_s,
        u"넣어줘"_s,
        u"넣고"_s,
        u"해줘"_s,
        u"해"_s,
        u"하고"_s,
        u"그리고"_s,
        u"좀"_s,
        u"저장"_s,
        u"저장해"_s,
        u"저장해줘"_s,
        u"끝"_s,
    };
    return table;
}

// Not the same set as trailingCommands(): 추가해주세요 is here and not there, and 알려줘 is also a reminder
// trigger.
const QSet<QString> &commandEndings()
{
    static const QSet<QString> table = {
        u"알려줘"_s,
        u"알려줘요"_s,
        u"알려주세요"_s,
        u"추가"_s,
        u"추가해"_s,
        u"추가해줘"_s,
        u"추가해주세요"_s,
        u"등록"_s,
        u"등록해"_s,
        u"등록해줘"_s,
        u"등록해주세요"_s,
        u"저장"_s,
        u"저장해"_s,
        u"저장해줘"_s,
        u"저장해주세요"_s,
    };
    return table;
}

const QStringList &particles()
{
    static const QStringList table = {u"에는"_s, u"까지"_s, u"에"_s};
    return table;
}

// 이번주 is absent because splitGlued drops it, and 다음 주 has been joined by splitGlued before it is
// compared.
const QStringList &relativeDayWords()
{
    static const QStringList table = {u"오늘"_s, u"내일"_s, u"모레"_s, u"글피"_s, u"다음주"_s, u"다다음주"_s};
    return table;
}

// 부터 is listed here but not in particles(), so 3시부터 stays one token and stripParticle returns it
// unchanged.
const QStringList &gluedParticles()
{
    static const QStringList table = {u"에"_s, u"까지"_s, u"에는"_s, u"부터"_s};
    return table;
}

const QStringList &onTimeWords()
{
    static const QStringList table = {u"정각에"_s, u"정각"_s, u"제시간에"_s};
    return table;
}

// These are the units minutesPer has a factor for; a unit added here alone would give no lead
// time.
const QStringList &remindUnits()
{
    static const QStringList table = {u"분"_s, u"시간"_s, u"일"_s};
    return table;
}

// weekOrdinal skips one of these, so 마지막 주의 금요일 reads like 마지막 금요일.
const QStringList &weekWords()
{
    static const QStringList table = {u"주"_s, u"주에"_s, u"주의"_s};
    return table;
}

} // namespace QuickAddVocabulary
