#pragma once

#include <QDateTime>

// A span of time: a start instant and a length in whole seconds.
struct DateInterval
{
    QDateTime start;
    qint64 seconds = 0;

    QDateTime end() const { return start.addSecs(seconds); }
    bool operator==(const DateInterval &) const = default;
};
