/*
 * Reads calendar settings and bounds each as a 64-bit number before narrowing it to int, so that a
 * huge stored value cannot wrap into range.
 */
#include "core/calendar/calendar_settings.h"

#include "core/store/defaults.h"

#include <algorithm>
#include <limits>

namespace CalendarSettings {

int firstWeekday(const Defaults &defaults)
{
    return int(std::clamp<qint64>(defaults.value(Settings::firstWeekday), 1, 7));
}

int dayStartHour(const Defaults &defaults)
{
    return int(std::clamp<qint64>(defaults.value(Settings::dayStartHour), 0, 23));
}

int defaultEventMinutes(const Defaults &defaults)
{
    const qint64 minutes = defaults.value(Settings::defaultEventMinutes);
    // Zero or less takes the setting's fallback, not the nearest allowed length.
    if (minutes < 1)
        return int(Settings::defaultEventMinutes.fallback);
    // Capped so that the length in seconds still fits an int.
    return int(std::min<qint64>(minutes, std::numeric_limits<int>::max() / 60));
}

} // namespace CalendarSettings
