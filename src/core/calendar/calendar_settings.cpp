#include "core/calendar/calendar_settings.h"

#include "core/store/defaults.h"

#include <algorithm>
#include <limits>

namespace CalendarSettings {

int firstWeekday(const Defaults &defaults)
{
    return int(std::clamp<qint64>(defaults.integer(firstWeekdayKey, 1), 1, 7));
}

int dayStartHour(const Defaults &defaults)
{
    return int(std::clamp<qint64>(defaults.integer(dayStartHourKey, 8), 0, 23));
}

int defaultEventMinutes(const Defaults &defaults)
{
    const qint64 minutes = defaults.integer(defaultEventMinutesKey, 60);
    // Capped so that the length in seconds still fits an int.
    return minutes < 1 ? 60 : int(std::min<qint64>(minutes, std::numeric_limits<int>::max() / 60));
}

} // namespace CalendarSettings
