#pragma once

#include <QString>

// The structured answer the on-device language model gives for one dictated sentence.
struct SpokenTask
{
    // The core noun phrase of the task.
    QString title;
    // Time of day as "HH:mm" on a 24-hour clock, or empty.
    QString time;
    // Minutes before the event to remind; 0 for a bare request, −1 when none was asked for.
    int remindMinutesBefore = -1;
    // 3 urgent, 2 important, 0 not said.
    int priority = 0;

    bool operator==(const SpokenTask &) const = default;
};
