/*
 * Reads a typed or dictated Korean line into a title, date, time, repeat rule, priority, project
 * and reminder. A Walk goes over the tokens from left to right; step() tries its rules in a fixed
 * order, and the first that matches writes its part of the result and says how many tokens it
 * used. Words that no rule claims become the title. Some decisions need the whole line, so flags
 * gathered on the way are settled in finish(). parse() may walk the line a second time when a span
 * from now competes with a named day or time.
 */
#include "core/tasks/quick_add_parser.h"

#include "core/store/dates.h"
#include "core/store/repeat_rules.h"
#include "core/tasks/quick_add_tokens.h"
#include "core/tasks/quick_add_vocabulary.h"
#include "core/text/plain_text.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace QuickAddTokens;

namespace {

// Makes names comparable however they were typed: composed Hangul, no spaces, lower case. "Home
// Work" and "homework" share the key "homework".
QString projectKey(const QString &name)
{
    QString key = name.normalized(QString::NormalizationForm_C);
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key.toLower();
}

// Callers pass a digit from 1 to 3, as the pattern in priority() guarantees; anything else would
// come out as low.
TaskPriority priorityByDigit(QChar digit)
{
    if (digit == u'1')
        return TaskPriority::high;
    if (digit == u'2')
        return TaskPriority::medium;
    return TaskPriority::low;
}

// One walk over the tokens of a line.
class Walk
{
public:
    // Without `readSpans`, a span from now ("10분 후") is words like any other.
    Walk(const QString &line, const QDateTime &now, const QStringList &projects, bool readSpans)
        : m_tokens(splitGlued(tokenize(line)))
        , m_now(now)
        , m_today(Dates::startOfDay(now))
        , m_projects(projects)
        , m_readSpans(readSpans)
    { }

    // True when the line holds a span from now and names a day or a time of day as well, which
    // then win: the line is to be read again without spans, whose words stay in the title.
    bool spanSetAside() const { return m_spanSetAside; }

    QuickAddResult run()
    {
        // The step has no other increment, so a rule that returned 0 as its count would loop
        // forever.
        for (int i = 0; i < m_tokens.size();)
            i += step(i);
        finish();
        return m_result;
    }

private:
    // Applies the first rule that claims the token at i; returns the tokens it consumed.
    int step(int i)
    {
        const QString &t = m_tokens.at(i);
        // Lead times go first, on the raw token, so that the number in 10분 전에 is not claimed by a
        // later rule.
        if (const auto lead = remindOffset(m_tokens, i)) {
            m_result.remindMinutes = lead->minutes;
            m_offsetFound = true;
            return lead->used;
        }
        if (const auto span = m_readSpans ? relativeSpan(m_tokens, i) : std::nullopt) {
            m_spanSeen = true;
            // A later span replaces an earlier one. One that is too long leaves the minutes alone
            // but still counts as seen.
            if (span->minutes)
                m_spanMinutes = *span->minutes;
            else // too long to hold: no span, nor any part of it
                m_titleWords.append(m_tokens.mid(i, span->used));
            return span->used;
        }
        if (QuickAddVocabulary::remindTriggers().contains(t)) {
            m_requested = true;
            return 1;
        }
        // These words are weaker signs of a reminder: they count after a lead time or another
        // reminder request, or as the last token. Elsewhere they fall through to the later rules
        // and can stay in the title.
        if (QuickAddVocabulary::tailRemindTriggers().contains(t)
            && (m_offsetFound || m_requested || i == m_tokens.size() - 1)) {
            m_requested = true;
            return 1;
        }
        if (QuickAddVocabulary::existWords().contains(t)) {
            m_exists = true;
            return 1;
        }
        // The rules from here on mostly look at the token without its particle. The marks of a
        // priority are matched on the raw token.
        const QString s = stripParticle(t);
        if (t.startsWith(u'!') && priority(t.toLower()))
            return 1;
        // A "#" word that names no known project is not claimed here and can end up in the title
        // with its "#".
        if (project(s) || repeatWord(s))
            return 1;
        // Spares tokens without a digit the number patterns; those rules could not match them
        // anyway.
        const bool numeric = hasDigit(s);
        // Has to come before the date rules, and a bare 3일 without a repeat marker passes through
        // it.
        if (const int used = numeric ? repeatInterval(s, i) : 0)
            return used;
        if (const int used = nthWeekday(i))
            return used;
        static const QRegularExpression slashDate = wholeTokenPattern(u"(\\d{1,2})[/.](\\d{1,2})"_s);
        static const QRegularExpression gluedDate = wholeTokenPattern(u"(\\d{1,2})월(\\d{1,2})일"_s);
        if (relativeDay(s) || weekday(s) || (numeric && oneTokenDate(slashDate, s)))
            return 1;
        if (numeric && monthWordAndDay(s, i))
            return 2;
        if (numeric && oneTokenDate(gluedDate, s))
            return 1;
        if (const int used = timeOfDay(s, i))
            return used;
        // The title gets the word without its particle, unlike the words of an overlong span,
        // which are kept as they were written.
        m_titleWords.append(s);
        return 1;
    }

    // Due `minutes` from now, rounded up to the whole minute, so the due time is never before
    // the span has passed.
    void dueIn(int minutes)
    {
        // Read at 14:05:20, a span of 30 minutes gives 14:35:20, which is 20000 ms into its
        // minute, so 40000 ms are added and the task is due at 14:36:00.
        QDateTime due = m_now.addSecs(qint64(minutes) * 60);
        // The second modulo keeps the remainder from being negative for moments before 1970.
        const qint64 intoMinute = ((due.toMSecsSinceEpoch() % 60000) + 60000) % 60000;
        if (intoMinute != 0)
            due = due.addMSecs(60000 - intoMinute);
        // Day, hour and minute are taken from the rounded moment, so 23:50 plus 30 minutes becomes
        // 00:20 on the following day.
        const Dates::Components c = Dates::components(due);
        m_result.spanDue = due;
        m_result.day = Dates::startOfDay(due);
        m_result.hour = c.hour;
        m_result.minute = c.minute;
    }

    bool priority(const QString &lower)
    {
        // Digits and marks run in opposite directions: "!1" or "!p1" is high, while a single "!"
        // is low and "!!!" is high.
        static const QRegularExpression digit = wholeTokenPattern(u"!p?([1-3])"_s);
        static const QRegularExpression marks = wholeTokenPattern(u"!{1,3}"_s);
        if (const QRegularExpressionMatch m = digit.match(lower); m.hasMatch()) {
            m_result.priority = priorityByDigit(m.captured(1).front());
            return true;
        }
        if (marks.match(lower).hasMatch()) {
            static const TaskPriority byMarks[]
                = {TaskPriority::low, TaskPriority::medium, TaskPriority::high};
            // The pattern allows one to three marks, so the index stays between 0 and 2.
            m_result.priority = byMarks[lower.size() - 1];
            return true;
        }
        return false;
    }

    // A "#" word naming an existing project: exact match of the normalised names first, then
    // the first name that begins with the key.
    bool project(const QString &s)
    {
        if (!s.startsWith(u'#') || s.size() < 2 || m_projects.isEmpty())
            return false;
        // The match is made on normalised keys, but the result keeps the name exactly as listed,
        // since QuickAdd::create() compares it with the project titles as is.
        const QString key = projectKey(s.mid(1));
        const QString *prefixMatch = nullptr;
        for (const QString &name : m_projects) {
            const QString normalised = projectKey(name);
            if (normalised == key) {
                m_result.projectName = name;
                return true;
            }
            // Remembered without stopping the loop, because an exact match may still follow: with
            // "회사 업무" listed before "회사", the word #회사 picks the second.
            if (!prefixMatch && normalised.startsWith(key))
                prefixMatch = &name;
        }
        if (!prefixMatch)
            return false;
        m_result.projectName = *prefixMatch;
        return true;
    }

    bool repeatWord(const QString &s)
    {
        if (s == u"매일"_s)
            m_result.repeatType = RepeatType::daily;
        else if (s == u"매주"_s)
            m_result.repeatType = RepeatType::weekly;
        else if (s == u"매월"_s || s == u"매달"_s)
            m_result.repeatType = RepeatType::monthly;
        else if (s == u"매년"_s)
            m_result.repeatType = RepeatType::yearly;
        else if (s == u"격주"_s) {
            m_result.repeatType = RepeatType::weekly;
            m_result.repeatInterval = 2;
        } else
            return false;
        return true;
    }

    // 2주마다, 매3일, 3주에 한 번.
    int repeatInterval(const QString &s, int i)
    {
        static const QRegularExpression interval
            = wholeTokenPattern(u"매?(\\d{1,2})(일|주|개월|달)(?:마다|에)?"_s);
        const QRegularExpressionMatch m = interval.match(s);
        if (!m.hasMatch())
            return 0;
        const int n = m.captured(1).toInt();
        const bool onceFollows = i + 1 < m_tokens.size() && m_tokens.at(i + 1) == u"한"_s;
        // A number with a unit is a repeat rule only with a marker: 마다 at the end, 매 in front, or
        // 한 as the next token. Otherwise 3일 is left to other rules, and an interval of 0 is
        // refused.
        if (n < 1 || !(s.endsWith(u"마다"_s) || s.startsWith(u'매') || onceFollows))
            return 0;
        const QString unit = m.captured(2);
        m_result.repeatType = unit == u"일"_s ? RepeatType::daily
            : unit == u"주"_s                 ? RepeatType::weekly
                                              : RepeatType::monthly;
        m_result.repeatInterval = n;
        // In 3주에 한 번 all three tokens are used up, which keeps 한 and 번 out of the title.
        if (onceFollows && i + 2 < m_tokens.size() && m_tokens.at(i + 2).startsWith(u'번'))
            return 3;
        return 1;
    }

    // The n-th (or last) weekday of this month, or of the next one once this month's is past.
    int nthWeekday(int i)
    {
        const auto phrase = weekOrdinal(m_tokens, i);
        if (!phrase)
            return 0;
        auto candidate = [&](const QDateTime &monthStart) {
            // With Sunday as 1, the second Tuesday (3) of a month that begins on a Wednesday (4)
            // gives k = (3 - 4 + 7) % 7 = 6, and 6 + 7 days after the 1st is the 14th.
            if (phrase->ordinal >= 1 && phrase->ordinal <= 4) {
                const int k = (phrase->weekday - Dates::weekday(monthStart) + 7) % 7;
                return Dates::addingDays(monthStart, k + 7 * (phrase->ordinal - 1));
            }
            return Repeat::lastWeekday(phrase->weekday, monthStart);
        };
        QDateTime day = candidate(Dates::startOfMonth(m_today));
        // An occurrence that falls on today still counts as this month's.
        if (day < m_today) {
            const int dayOfMonth = Dates::components(m_today).day;
            // Adding 32 minus the day of the month lands on the 1st plus 31 days, which is in the
            // next month whatever this one's length: from the 31st it adds 1 day, from the 28th it
            // adds 4.
            day = candidate(Dates::startOfMonth(Dates::addingDays(m_today, 32 - dayOfMonth)));
        }
        m_result.day = day;
        // A monthly rule read earlier in the line is narrowed to this weekday. For monthlyWeekday
        // the interval field then holds the ordinal, not a number of months.
        if (m_result.repeatType == RepeatType::monthly || m_result.repeatType == RepeatType::monthlyWeekday) {
            if (phrase->ordinal >= 1 && phrase->ordinal <= 4) {
                m_result.repeatType = RepeatType::monthlyWeekday;
                m_result.repeatInterval = phrase->ordinal;
            } else {
                // 다섯째 is read as the last occurrence; the interval keeps which word was said.
                m_result.repeatType = RepeatType::monthlyLastWeekday;
                m_result.repeatInterval = phrase->ordinal == 5 ? 4 : 1;
            }
        }
        return phrase->used;
    }

    bool relativeDay(const QString &s)
    {
        if (s == u"오늘"_s)
            m_result.day = m_today;
        else if (s == u"내일"_s)
            m_result.day = Dates::addingDays(m_today, 1);
        else if (s == u"모레"_s)
            m_result.day = Dates::addingDays(m_today, 2);
        else if (s == u"글피"_s)
            m_result.day = Dates::addingDays(m_today, 3);
        else if (s == u"다음주"_s) {
            // A day that was already named stays, so 다음주 after a weekday does not move it. In the
            // usual order the date set here is provisional, and a weekday that follows replaces it
            // using the week offset.
            if (!m_result.day.isValid())
                m_result.day = Dates::addingDays(m_today, 7);
            m_weekOffset = 1;
        } else if (s == u"다다음주"_s) {
            m_result.day = Dates::addingDays(m_today, 14);
            m_weekOffset = 2;
        } else
            return false;
        return true;
    }

    bool weekday(const QString &s)
    {
        const int w = QuickAddVocabulary::weekdayNumber(s);
        if (w == 0)
            return false;
        if (m_weekOffset == 0) {
            // Without a week word the next such weekday after today is meant. On a Wednesday (4),
            // Monday (2) gives (2 - 4 + 7) % 7 = 5 days, and Wednesday itself gives 7, never
            // today.
            int k = (w - Dates::weekday(m_today) + 7) % 7;
            if (k == 0)
                k = 7;
            m_result.day = Dates::addingDays(m_today, k);
        } else {
            // Weeks start on Monday here, so Sunday closes its week.
            const QDateTime monday = Dates::startOfWeek(m_today, 2);
            // On a Wednesday, 다음주 일요일 is this week's Monday plus 7 + 6 = 13 days, the Sunday that
            // ends the following week.
            m_result.day = Dates::addingDays(monday, 7 * m_weekOffset + (w - 2 + 7) % 7);
        }
        return true;
    }

    bool setDate(const QString &month, const QString &day)
    {
        const QDateTime date = makeDate(month.toInt(), day.toInt(), m_today);
        // Returning false lets the remaining rules try the token, and it stays in the title if
        // none of them wants it.
        if (!date.isValid())
            return false;
        m_result.day = date;
        return true;
    }

    // A one-token date whose pattern captures the month and the day: "10/20", "10월20일".
    bool oneTokenDate(const QRegularExpression &pattern, const QString &s)
    {
        const QRegularExpressionMatch m = pattern.match(s);
        return m.hasMatch() && setDate(m.captured(1), m.captured(2));
    }

    bool monthWordAndDay(const QString &s, int i)
    {
        static const QRegularExpression month = wholeTokenPattern(u"(\\d{1,2})월"_s);
        // The day is matched on the raw next token, so the pattern itself has to allow for the
        // particles.
        static const QRegularExpression day = wholeTokenPattern(u"(\\d{1,2})일(에|까지|에는)?"_s);
        const QRegularExpressionMatch m = month.match(s);
        if (!m.hasMatch() || i + 1 >= m_tokens.size())
            return false;
        const QRegularExpressionMatch d = day.match(m_tokens.at(i + 1));
        return d.hasMatch() && setDate(m.captured(1), d.captured(1));
    }

    // Only 전 and 전에 make the minutes before them a lead time here; 전에는 does not.
    bool leadTimeFollows(int j) const
    {
        return j < m_tokens.size() && (m_tokens.at(j) == u"전"_s || m_tokens.at(j) == u"전에"_s);
    }

    // A clock time, with a part-of-day word before it (alone or glued) and minutes after it.
    int timeOfDay(const QString &s, int i)
    {
        static const QRegularExpression minutes = wholeTokenPattern(u"(\\d{1,2})분(에|까지)?"_s);

        // Traced for 오후 3시 반: the day part stands alone, so the time word is 3시 and two tokens are
        // covered. Then 반 sets 30 minutes and makes it three, and the afternoon turns 3 into 15,
        // giving 15:30.
        QString timeWord = s;
        std::optional<bool> afternoon;
        int covered = 1;
        const QList<QuickAddVocabulary::DayPart> &parts = QuickAddVocabulary::dayParts();
        const auto exact
            = std::find_if(parts.begin(), parts.end(), [&](const auto &p) { return p.word == s; });
        if (exact != parts.end() && i + 1 < m_tokens.size()) {
            timeWord = stripParticle(m_tokens.at(i + 1));
            afternoon = exact->afternoon;
            covered = 2;
        } else {
            // Handles a glued form such as 오후3시. The first listed day part that begins the token
            // is taken, so the order of the vocabulary matters.
            for (const QuickAddVocabulary::DayPart &part : parts) {
                if (s.startsWith(part.word) && s.size() > part.word.size()) {
                    timeWord = stripParticle(s.mid(part.word.size()));
                    afternoon = part.afternoon;
                    break;
                }
            }
        }
        const auto time = parseTime(timeWord);
        // Nothing is claimed when no clock time follows, so a day part on its own stays an
        // ordinary word.
        if (!time)
            return 0;
        int h = time->hour;
        int m = time->minute;
        const bool colon = timeWord.contains(u':');
        const int j = i + covered;
        // Minutes are looked for only when the time has none yet; a time written with a colon is
        // already complete, even at 7:00.
        if (m == 0 && !colon && j < m_tokens.size()) {
            const QString &next = m_tokens.at(j);
            if (next == u"반"_s || next == u"반에"_s) {
                m = 30;
                ++covered;
            } else if (const QRegularExpressionMatch mm = minutes.match(next);
                       mm.hasMatch() && mm.captured(1).toInt() <= 59 && !leadTimeFollows(j + 1)) {
                // Minutes followed by 전 or 전에 are a reminder lead time and stay for it.
                m = mm.captured(1).toInt();
                ++covered;
            }
        }
        // An unset optional equals neither true nor false, so the last branch serves times whose
        // half of the day is unknown. Midday stays 12 in the afternoon and becomes 0 in the
        // morning. A bare 3시 is 15, whereas 3:00 and 7시 stay as they are.
        if (afternoon == true)
            h = h < 12 ? h + 12 : h;
        else if (afternoon == false)
            h = h == 12 ? 0 : h;
        else if (h >= 1 && h <= 6 && !colon)
            h += 12; // a bare 1-6 o'clock means the afternoon
        m_result.hour = h;
        m_result.minute = m;
        return covered;
    }

    void finish()
    {
        // Runs before the particle is cut below, so that the cut applies to the last word that
        // really remains in the title.
        while (
            !m_titleWords.isEmpty() && QuickAddVocabulary::trailingCommands().contains(m_titleWords.back()))
            m_titleWords.removeLast();
        if (m_exists && !m_titleWords.isEmpty()) {
            // 회의가 있어 → 회의
            QString &last = m_titleWords.back();
            // The minimum of three characters protects short nouns that merely end in the same
            // syllable, such as 휴가.
            if (PlainText::characterCount(last) >= 3 && (last.endsWith(u'가') || last.endsWith(u'이')))
                last.chop(1);
        }
        // Has to be settled before dueIn(), which fills in the day and hour itself and would make
        // each span look as if it competed with a named date.
        m_spanSetAside = m_spanSeen && (m_result.day.isValid() || m_result.hour);
        if (m_spanMinutes && !m_spanSetAside)
            dueIn(*m_spanMinutes);
        // A reminder asked for without a lead time fires at the due time itself.
        if (m_requested && !m_offsetFound)
            m_result.remindMinutes = 0;
        m_result.title = m_titleWords.join(u' ');
    }

    const QStringList m_tokens;
    const QDateTime m_now;
    // Start of the current day, the base of the day rules, while spans count from the exact moment
    // in m_now.
    const QDateTime m_today;
    // A reference, so the caller's list has to outlive the walk.
    const QStringList &m_projects;
    const bool m_readSpans;
    bool m_spanSeen = false;
    std::optional<int> m_spanMinutes; // of the last span read
    bool m_spanSetAside = false;
    // Set by 다음주 (1) and 다다음주 (2) and kept for the rest of the line; 0 means that no such word
    // came before the weekday.
    int m_weekOffset = 0;
    // A lead time was read. It takes the place of the zero lead that a plain request would give.
    bool m_offsetFound = false;
    bool m_requested = false;
    bool m_exists = false;
    QStringList m_titleWords;
    QuickAddResult m_result;
};

} // namespace

namespace QuickAddParser {

QuickAddResult parse(const QString &line, const QDateTime &now, const QStringList &projects)
{
    Walk walk(line, now, projects, true);
    const QuickAddResult result = walk.run();
    // The second reading needs a new Walk, as the first has already filled its result, flags and
    // title. With spans turned off it cannot set one aside again, so two readings are the limit.
    if (walk.spanSetAside())
        return Walk(line, now, projects, false).run();
    return result;
}

bool endsWithCommand(const QString &line)
{
    const QStringList tokens = tokenize(line);
    if (tokens.isEmpty())
        return false;
    const QSet<QString> &endings = QuickAddVocabulary::commandEndings();
    if (endings.contains(tokens.back()))
        return true;
    // Speech recognition may put a space inside a command, so the last two tokens are also tried
    // joined. With a single token this repeats the check above.
    const QString joined = tokens.size() >= 2 ? tokens.at(tokens.size() - 2) + tokens.back() : tokens.back();
    return endings.contains(joined);
}

} // namespace QuickAddParser
