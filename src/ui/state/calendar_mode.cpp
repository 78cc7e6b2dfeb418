/*
 * Maps calendar modes to text codes and Korean labels, and reads a code back by trying rawValue()
 * on each mode, so both directions share one table.
 */
#include "ui/state/calendar_mode.h"

using namespace Qt::StringLiterals;

namespace CalendarModes {

QString rawValue(CalendarMode mode)
{
    switch (mode) {
    case CalendarMode::day:
        return u"day"_s;
    case CalendarMode::week:
        return u"week"_s;
    case CalendarMode::month:
        return u"month"_s;
    }
    return {};
}

std::optional<CalendarMode> fromRawValue(const QString &raw)
{
    // The comparison is exact: "week" is found, "Week" gives nullopt.
    for (CalendarMode mode : all) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString label(CalendarMode mode)
{
    switch (mode) {
    case CalendarMode::day:
        return u"일"_s;
    case CalendarMode::week:
        return u"주"_s;
    case CalendarMode::month:
        return u"월"_s;
    }
    return {};
}

} // namespace CalendarModes
