#pragma once

#include <QDateTime>
#include <QObject>
#include <memory>
#include <string>

class Clock;
class ClockTimer;

// The program's one word on which day it is. Everything that shows or decides "today" reads
// today() and follows dayChanged(), which comes at local midnight, after the wall clock jumped
// against the steady line (the machine slept, or the time was set by hand or by the network), when
// the zone changed, and whenever check() finds the day moved (the window became active again).
// Timers on the steady line stand still through a sleep, so a coarse check of both clocks and of
// the zone runs every checkMsecs. Main thread only; `clock` must outlive it.
class DayWatch : public QObject
{
    Q_OBJECT

public:
    // The period of the coarse check, and the drift between the two clocks it takes for a jump.
    static constexpr int checkMsecs = 1000;

    explicit DayWatch(Clock &clock, QObject *parent = nullptr);
    ~DayWatch() override;

    Clock &clock() const { return m_clock; }
    // The start of today in the zone of the moment, as of the last check.
    QDateTime today() const { return m_today; }
    // Looks at the clocks and the zone now and announces what changed since the last look.
    void check();

Q_SIGNALS:
    // A new day began, or the day's bounds moved with the zone, also when its start did not (a move
    // between zones a whole day apart, whose midnights are one instant): `today` is its start.
    void dayChanged(const QDateTime &today);
    // The wall clock moved other than with the steady line (also when the day stayed): what was
    // timed on the steady line is due again by the wall clock.
    void wallClockJumped();

private:
    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_midnight;
    std::unique_ptr<ClockTimer> m_poll;
    QDateTime m_today;
    QDate m_date; // of m_today, on the local calendar
    QDateTime m_next; // the start of tomorrow
    // The wall clock less the steady line, in milliseconds: it stays while neither jumps.
    qint64 m_offset = 0;
    std::string m_zone;
};
