/*
 * Cuts a quick-add line into words and reads the short phrases among them as times, dates and
 * spans. tokenize makes the list, splitGlued repairs it, and the readers take either one token or
 * the list with an index. Phrase readers look ahead from that index and report in `used` how many
 * tokens they covered, so a caller can step past them. Lead times and spans share countOf and
 * minutesPer. The only state kept between calls is function-local constants, mostly compiled
 * patterns.
 */
#include "core/tasks/quick_add_tokens.h"

#include "core/store/dates.h"
#include "core/tasks/quick_add_vocabulary.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Non-capturing, so it can be put inside other patterns without shifting their group numbers. The
// words repeat those of QuickAddVocabulary::dayParts(), and a word added to one list alone is
// unknown to the other.
const QString &dayPartAlternatives()
{
    static const QString alternatives = u"(?:오전|오후|저녁|아침|밤|새벽|낮|점심)"_s;
    return alternatives;
}

bool isTrailingPunctuation(QChar c)
{
    return c == u'.' || c == u',' || c == u'?' || c == u'!' || c == u'。' || c == u'~';
}

// The number a count stands for (decimal digits with an optional sign, or a count word); no value
// for other text and for digits too long for 64 bits.
std::optional<qint64> countOf(const QString &count)
{
    static const QRegularExpression integer = QuickAddTokens::wholeTokenPattern(u"[+-]?\\d+"_s);

    bool ok = false;
    if (integer.match(count).hasMatch()) {
        const qint64 n = count.toLongLong(&ok);
        if (ok)
            return n;
    }
    const auto word = QuickAddVocabulary::countWords().constFind(count);
    if (word == QuickAddVocabulary::countWords().constEnd())
        return std::nullopt;
    return word.value();
}

// Minutes in one of a unit (분, 시간, 일); 0 for an unknown unit.
qint64 minutesPer(const QString &unit)
{
    if (unit == u"분"_s)
        return 1;
    if (unit == u"시간"_s)
        return 60;
    if (unit == u"일"_s)
        return 1440;
    return 0;
}

} // namespace

namespace QuickAddTokens {

QRegularExpression wholeTokenPattern(const QString &pattern)
{
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    re.optimize();
    return re;
}

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringList tokenize(const QString &line)
{
    // The word tables are compared by exact string, so Hangul typed as separate jamo has to be
    // composed before any lookup.
    const QString text = line.normalized(QString::NormalizationForm_C);
    QStringList tokens;
    qsizetype start = -1;
    auto flush = [&](qsizetype end) {
        if (start < 0)
            return;
        QString piece = text.mid(start, end - start);
        start = -1;
        // A leading "!" keeps its token whole, so "!!" survives, while "회의..." becomes 회의 and a
        // lone "..." disappears.
        if (!piece.startsWith(u'!')) {
            while (!piece.isEmpty() && isTrailingPunctuation(piece.back()))
                piece.chop(1);
        }
        if (!piece.isEmpty())
            tokens.append(piece);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            flush(i);
        else if (start < 0)
            start = i;
    }
    flush(text.size());
    return tokens;
}

QStringList splitGlued(const QStringList &tokens)
{
    // Group 1 is the longest time that still leaves a character for group 2: 3시30분회의 gives 3시30분
    // and 회의, while a bare 10시30분 gives 10시 and 30분.
    static const QRegularExpression gluedTime
        = wholeTokenPattern(u"("_s + dayPartAlternatives() + u"?\\d{1,2}시(?:\\d{1,2}분|반)?)(.+)"_s);
    static const QRegularExpression gluedMinutes = wholeTokenPattern(u"(\\d{1,2}분)(.+)"_s);
    static const QRegularExpression hourToken = wholeTokenPattern(dayPartAlternatives() + u"?\\d{1,2}시"_s);

    const QStringList &particles = QuickAddVocabulary::gluedParticles();
    QStringList out;
    out.reserve(tokens.size());
    for (const QString &t : tokens) {
        // Week words are joined onto the word already written to `out`, so 다음 followed by 주에
        // becomes 다음주 and the particle is gone. 다다음 주, 다음 다음주 and 다음다음주 all end as 다다음주, the form
        // relativeDayWords() holds.
        const bool weekWord = t == u"주"_s || t == u"주에"_s;
        const QString last = out.isEmpty() ? QString() : out.back();
        if (weekWord && last == u"다음"_s) {
            out.back() = u"다음주"_s;
            continue;
        }
        if (weekWord && last == u"다다음"_s) {
            out.back() = u"다다음주"_s;
            continue;
        }
        if ((t == u"다음주"_s || t == u"다음주에"_s) && last == u"다음"_s) {
            out.back() = u"다다음주"_s;
            continue;
        }
        if (t == u"다음다음주"_s || t == u"다음다음주에"_s) {
            out.append(u"다다음주"_s);
            continue;
        }
        // The current week leaves no token behind, whether written 이번 주 or 이번주: 이번주 금요일 goes on as
        // 금요일 alone.
        if (weekWord && last == u"이번"_s) {
            out.removeLast();
            continue;
        }
        if (t == u"이번주"_s || t == u"이번주에"_s)
            continue;

        if (!hasDigit(t)) {
            out.append(t);
            continue;
        }
        const QRegularExpressionMatch time = gluedTime.match(t);
        if (time.hasMatch()) {
            const QString rest = time.captured(2);
            // 3시간 is a length and not three o'clock, and 3시에 keeps its particle for stripParticle
            // to remove, so neither is split.
            if (!rest.startsWith(u'간') && !particles.contains(rest)) {
                out.append(time.captured(1));
                out.append(rest);
                continue;
            }
        }
        const QRegularExpressionMatch minutes = gluedMinutes.match(t);
        // Minutes are parted from a word only after an hour token: 3시 30분회의 gives 30분 and 회의, but
        // 30분회의 alone stays whole. A rest beginning with 전 stays attached for the lead-time
        // reader, as in 30분전에.
        if (minutes.hasMatch() && !out.isEmpty() && hourToken.match(last).hasMatch()) {
            const QString rest = minutes.captured(2);
            if (!rest.startsWith(u'전') && !particles.contains(rest)) {
                out.append(minutes.captured(1));
                out.append(rest);
                continue;
            }
        }
        out.append(t);
    }
    return out;
}

std::optional<ClockTime> parseTime(const QString &token)
{
    static const QRegularExpression colon = wholeTokenPattern(u"(\\d{1,2}):(\\d{2})"_s);
    static const QRegularExpression korean = wholeTokenPattern(u"(\\d{1,2})시(반|(\\d{1,2})분)?"_s);
    if (!hasDigit(token))
        return std::nullopt;

    const QRegularExpressionMatch c = colon.match(token);
    if (c.hasMatch()) {
        const int hour = c.captured(1).toInt();
        const int minute = c.captured(2).toInt();
        if (hour <= 23 && minute <= 59)
            return ClockTime{hour, minute};
    }
    const QRegularExpressionMatch k = korean.match(token);
    if (!k.hasMatch())
        return std::nullopt;
    const int hour = k.captured(1).toInt();
    if (hour > 23)
        return std::nullopt;
    if (k.captured(2) == u"반"_s)
        return ClockTime{hour, 30};
    if (k.hasCaptured(3))
        return ClockTime{hour, k.captured(3).toInt()};
    return ClockTime{hour, 0};
}

QString stripParticle(const QString &token)
{
    static const QRegularExpression dateWord
        = wholeTokenPattern(u"(\\d{1,2})[/.](\\d{1,2})|(\\d{1,2})월(\\d{1,2})일|(\\d{1,2})월"_s);

    for (const QString &particle : QuickAddVocabulary::particles()) {
        if (!token.endsWith(particle) || token.size() <= particle.size())
            continue;
        const QString base = token.chopped(particle.size());
        if (QuickAddVocabulary::relativeDayWords().contains(base))
            return base;
        if (QuickAddVocabulary::weekdayNumber(base) != 0)
            return base;
        if (!hasDigit(base))
            continue; // no date or time word without a digit
        if (dateWord.match(base).hasMatch())
            return base;
        // parseTime knows no day parts, so the two characters of 오전 or 오후 are skipped first: 오후3시에
        // is tested as 3시 and returned as 오후3시.
        const bool marked = base.startsWith(u"오전"_s) || base.startsWith(u"오후"_s);
        if (parseTime(marked ? base.mid(2) : base))
            return base;
    }
    return token;
}

QDateTime makeDate(int month, int day, const QDateTime &reference)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    const int year = Dates::components(reference).year;
    // Eight years are enough to reach a leap year across a century year that is not one: after 29
    // February 2096 the next is in 2104.
    if (month == 2 && day == 29) {
        // The next 29 February that is not before the reference, never 1 March of a common year.
        for (int y = year; y <= year + 8; ++y) {
            if (!QDate::isLeapYear(y))
                continue;
            const QDateTime leapDay = Dates::make(y, 2, 29);
            if (leapDay.isValid() && leapDay >= reference)
                return leapDay;
        }
        return {};
    }
    const QDateTime date = Dates::make(year, month, day);
    if (!date.isValid())
        return {};
    // Compares full moments, so the reference should be a start of day: with today at 15:00,
    // today's own date already counts as past and moves on a year.
    if (date < reference)
        return Dates::adding(date, Dates::Unit::Year, 1);
    return date;
}

std::optional<WeekOrdinal> weekOrdinal(const QStringList &tokens, int index)
{
    QString w = tokens.at(index);
    if (w.endsWith(u"주에"_s) && w.size() > 2)
        w.chop(2);
    else if (w.endsWith(u'주') && w.size() > 1)
        w.chop(1);
    const auto ordinal = QuickAddVocabulary::ordinals().constFind(w);
    if (ordinal == QuickAddVocabulary::ordinals().constEnd())
        return std::nullopt;
    int next = index + 1;
    if (next < tokens.size() && QuickAddVocabulary::weekWords().contains(tokens.at(next)))
        next = index + 2;
    if (next >= tokens.size())
        return std::nullopt;
    // The weekday may carry a particle, as in 금요일에. For 첫째 주 화요일 `next` is index + 2 and `used`
    // comes out as 3; for 첫째주 화요일 it is 2.
    const int weekday = QuickAddVocabulary::weekdayNumber(stripParticle(tokens.at(next)));
    if (weekday == 0)
        return std::nullopt;
    return WeekOrdinal{ordinal.value(), weekday, next - index + 1};
}

std::optional<int> minutesFor(const QString &count, const QString &unit)
{
    const std::optional<qint64> n = countOf(count);
    const qint64 factor = minutesPer(unit);
    if (!n || *n < 1 || factor == 0)
        return std::nullopt;
    // An overflowing lead time is no lead time rather than a wrong one.
    if (*n > std::numeric_limits<int>::max() / factor)
        return std::nullopt;
    // The division above keeps this product in range: for hours the largest count is 35791394,
    // which makes 2147483640 minutes.
    return static_cast<int>(*n * factor);
}

bool isBefore(const QStringList &tokens, int index)
{
    if (index < 0 || index >= tokens.size())
        return false;
    const QString &token = tokens.at(index);
    return token == u"전"_s || token == u"전에"_s || token == u"전에는"_s;
}

std::optional<LeadTime> remindOffset(const QStringList &tokens, int index)
{
    // Forms that fit in one token are tried first, then two, then three: 30분전 gives 30 with `used`
    // 1, 30분 전 uses 2, and 30 분 전 uses 3.
    static const QString counts = u"(\\d+|한|두|세|네|다섯|여섯|열|십오|이십|삼십|사십|오십)"_s;
    static const QRegularExpression gluedBefore
        = wholeTokenPattern(counts + u"\\s?(분|시간|일)전(에|에는)?"_s);
    static const QRegularExpression amount = wholeTokenPattern(counts + u"(분|시간|일)"_s);

    const QString &t = tokens.at(index);
    if (QuickAddVocabulary::onTimeWords().contains(t))
        return LeadTime{0, 1};
    if (t == u"전날"_s || t == u"전날에"_s)
        return LeadTime{1440, 1};
    if (const QRegularExpressionMatch m
        = t.contains(u'전') ? gluedBefore.match(t) : QRegularExpressionMatch();
        m.hasMatch()) {
        if (const auto minutes = minutesFor(m.captured(1), m.captured(2)))
            return LeadTime{*minutes, 1};
    }
    if (t == u"하루전"_s || t == u"하루전에"_s)
        return LeadTime{1440, 1};
    if (t == u"하루"_s && isBefore(tokens, index + 1))
        return LeadTime{1440, 2};
    if (const QRegularExpressionMatch m
        = isBefore(tokens, index + 1) ? amount.match(t) : QRegularExpressionMatch();
        m.hasMatch()) {
        if (const auto minutes = minutesFor(m.captured(1), m.captured(2)))
            return LeadTime{*minutes, 2};
    }
    if (index + 1 < tokens.size() && QuickAddVocabulary::remindUnits().contains(tokens.at(index + 1))
        && isBefore(tokens, index + 2)) {
        // The count goes to minutesFor without a pattern, so any word in countWords() will do: 일곱
        // 시간 전 gives 7 × 60 = 420.
        if (const auto minutes = minutesFor(t, tokens.at(index + 1)))
            return LeadTime{*minutes, 3};
    }
    return std::nullopt;
}

std::optional<RelativeSpan> relativeSpan(const QStringList &tokens, int index)
{
    // Captures the hours, 반 after them, and the minutes after hours or alone.
    static const QRegularExpression span = [] {
        // The hash gives its keys in no fixed order, so 십 may stand before 십오. Because the whole
        // word must match, the regex backtracks to the count that fits.
        const QString count = u"(\\d+|"_s + QuickAddVocabulary::countWords().keys().join(u'|') + u')';
        return wholeTokenPattern(
            u"(?:"_s + count + u"시간(?:(반)|"_s + count + u"분)?|"_s + count + u"분)(?:후|뒤)에?"_s);
    }();
    constexpr int longest = 5; // 1 시간 30 분 후

    // The parts are read as one word, whatever spaces stood between them.
    QString joined;
    // Grows the joined text one token at a time and takes the first match: 1시간 30분 후 fails at 1시간
    // and at 1시간30분, then matches at three tokens with 60 + 30 = 90.
    for (int used = 1; used <= longest && index + used <= tokens.size(); ++used) {
        joined += tokens.at(index + used - 1);
        const QRegularExpressionMatch m = span.match(joined);
        if (!m.hasMatch())
            continue;
        // A part may be none ("0시간 5분 후") as long as the whole is a minute or more.
        qint64 total = m.hasCaptured(2) ? 30 : 0;
        bool fits = true;
        for (const auto &[group, unit] : {std::pair{1, u"시간"_s}, {3, u"분"_s}, {4, u"분"_s}}) {
            if (!m.hasCaptured(group))
                continue;
            // Digits too long for 64 bits are a count too large to hold.
            const std::optional<qint64> n = countOf(m.captured(group));
            // Once false, `fits` stays false, which also keeps an empty `n` from being read. Each
            // count is capped at the int maximum, so multiplying it by 60 cannot overflow 64 bits.
            fits = fits && n && *n <= std::numeric_limits<int>::max();
            if (fits)
                total += *n * minutesPer(unit);
        }
        // `used` is still reported without minutes, so a caller can tell an oversized span from
        // words that are no span, which give no value at all.
        if (!fits || total > std::numeric_limits<int>::max())
            return RelativeSpan{std::nullopt, used};
        if (total < 1)
            return std::nullopt;
        return RelativeSpan{int(total), used};
    }
    return std::nullopt;
}

} // namespace QuickAddTokens
