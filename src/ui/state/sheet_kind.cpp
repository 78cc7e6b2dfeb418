#include "ui/state/sheet_kind.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Seconds since 1970 the way a double prints in its shortest form that reads back the same, with
// ".0" after a whole number.
QString secondsText(const QDateTime &date)
{
    if (!date.isValid())
        return u"0.0"_s;
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'g', 17);
    // The shortest form that reads back as the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(seconds, 'f', precision);
        if (candidate.toDouble() == seconds) {
            text = candidate;
            break;
        }
    }
    return text;
}

} // namespace

QString SheetKind::id() const
{
    if (const auto *event = std::get_if<NewEvent>(&value)) {
        return u"new-event-"_s + secondsText(event->start) + u'-' + secondsText(event->end) + u'-'
            + (event->allDay ? u"true"_s : u"false"_s);
    }
    if (const auto *event = std::get_if<EditEvent>(&value))
        return u"edit-event-"_s + event->event.eventIdentifier + u'-' + secondsText(event->event.startDate);
    return u"settings"_s;
}
