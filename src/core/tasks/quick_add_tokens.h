#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// The token-level readers of the quick-add grammar: cutting a line into tokens, repairing glued
// words, and reading single time, date, week-ordinal and reminder lead-time phrases. All of them
// are pure, reentrant and callable from any thread; an unrecognised token gives no value.
namespace QuickAddTokens {

struct ClockTime
{
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime &) const = default;
};

struct WeekOrdinal
{
    int ordinal = 0; // 1 ... 5, or −1 for the last week
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
    int used = 0; // tokens the phrase covers, from the index on
    bool operator==(const WeekOrdinal &) const = default;
};

struct LeadTime
{
    int minutes = 0;
    int used = 0; // tokens the phrase covers, from the index on
    bool operator==(const LeadTime &) const = default;
};

// A span of time from now, such as 30분 후.
struct RelativeSpan
{
    // None for a span too long to hold in minutes: its words are no span.
    std::optional<int> minutes;
    int used = 0; // tokens the phrase covers, from the index on
    bool operator==(const RelativeSpan &) const = default;
};

// A grammar pattern that must match a whole token, compiled at once so that the shared constants
// built from it are only ever read afterwards, from any thread.
QRegularExpression wholeTokenPattern(const QString &pattern);

// Whether the text holds an ASCII digit: every numeric pattern of the grammar needs one, so
// the readers skip their patterns for plain words.
bool hasDigit(const QString &text);

// Splits the line (NFC-normalised first) at every white-space character and strips trailing
// ".,?!。~" from tokens that do not begin with "!"; tokens left empty are dropped.
QStringList tokenize(const QString &line);

// Joins week words split over two tokens ("다음 주" → 다음주) and splits a time glued to the
// following word ("저녁7시회의" → 저녁7시, 회의).
QStringList splitGlued(const QStringList &tokens);

// "9:30", "14시", "3시반", "10시30분". The hour comes back as written (3 stays 3).
std::optional<ClockTime> parseTime(const QString &token);

// Removes one trailing 에는, 까지 or 에 when what remains is a day, weekday, date or time word;
// every other token comes back unchanged.
QString stripParticle(const QString &token);

// The start of the day month/day in the year of `reference` (a day past the month's end carries
// into the next month), moved to next year when earlier than `reference`; 29 February is the next
// one not earlier than `reference`. Invalid when the month or day is out of range.
QDateTime makeDate(int month, int day, const QDateTime &reference);

// A phrase such as 첫째 주 화요일 or 마지막주 금요일에 starting at `index` (which must be valid).
std::optional<WeekOrdinal> weekOrdinal(const QStringList &tokens, int index);

// Minutes for a count (decimal digits with an optional sign, or a count word) and a unit
// (분, 시간, 일). No value for a count below 1, an unknown unit, or minutes beyond the int range.
std::optional<int> minutesFor(const QString &count, const QString &unit);

// True when tokens[index] exists and is 전, 전에 or 전에는.
bool isBefore(const QStringList &tokens, int index);

// A reminder lead time such as 1시간 전에, 하루전, 30분 전 starting at `index` (which must be valid).
std::optional<LeadTime> remindOffset(const QStringList &tokens, int index);

// A span from now starting at `index` (which must be valid): hours, minutes or hours and then
// minutes or 반, each a count (digits or a count word) and its unit, then 후 or 뒤, with or without
// 에; the parts may be glued or apart, as in 30분 후, 한 시간 뒤에, 십오분후, 1시간 30분 후, 0시간
// 5분 후 and 2시간반 뒤. No value for a span of less than a minute; no minutes for one beyond the
// int range of minutes.
std::optional<RelativeSpan> relativeSpan(const QStringList &tokens, int index);

} // namespace QuickAddTokens
