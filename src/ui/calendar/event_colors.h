#pragma once

#include "core/calendar/event_kind.h"
#include "ui/design/theme.h"

#include <QColor>

// The colour an event is drawn in everywhere, by its kind: an ordinary event in the text colour, a
// public holiday in the danger colour, an observance muted.
namespace EventColors {

inline QColor of(EventKind kind, const Theme &theme)
{
    switch (kind) {
    case EventKind::publicHoliday:
        return theme.danger;
    case EventKind::observance:
        return theme.muted;
    case EventKind::ordinary:
        break;
    }
    return theme.text;
}

} // namespace EventColors
