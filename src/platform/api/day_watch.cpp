#include "platform/api/day_watch.h"

#include "core/store/dates.h"
#include "core/store/local_zone.h"
#include "platform/api/clock.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The day of `moment` on the local calendar.
QDate localDate(const QDateTime &moment)
{
    const Dates::Components c = Dates::components(moment);
    return QDate(c.year, c.month, c.day);
}

} // namespace

DayWatch::DayWatch(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_midnight(clock.makeTimer(Qt::PreciseTimer))
    , m_poll(clock.makeTimer(Qt::VeryCoarseTimer))
    , m_today(Dates::startOfDay(clock.now()))
    , m_date(localDate(m_today))
    , m_next(Dates::addingDays(m_today, 1))
    , m_offset(clock.now().toMSecsSinceEpoch() - clock.steadyMsecs())
    , m_zone(LocalZone::key())
{
    connect(m_midnight.get(), &ClockTimer::timeout, this, &DayWatch::check);
    connect(m_poll.get(), &ClockTimer::timeout, this, [this] {
        check();
        m_poll->start(std::chrono::milliseconds(checkMsecs));
    });
    check();
    m_poll->start(std::chrono::milliseconds(checkMsecs));
}

DayWatch::~DayWatch() = default;

void DayWatch::check()
{
    const QDateTime now = m_clock.now();
    const qint64 offsetNow = now.toMSecsSinceEpoch() - m_clock.steadyMsecs();
    const bool jumped = std::llabs(offsetNow - m_offset) > checkMsecs;
    m_offset = offsetNow;
    const std::string &zone = LocalZone::key();
    const bool zoneMoved = zone != m_zone;
    if (zoneMoved)
        m_zone = zone;
    // Within the day and with nothing moved, the day stands: the calendar is asked only when it
    // may have changed.
    bool newDay = false;
    if (jumped || zoneMoved || now >= m_next || now < m_today) {
        const QDateTime today = Dates::startOfDay(now);
        // Zones a whole day apart (Pago Pago and Auckland) share their midnights: the date tells.
        const QDate date = localDate(today);
        newDay = today != m_today || date != m_date;
        m_today = today;
        m_date = date;
        m_next = Dates::addingDays(today, 1);
        // The midnight timer runs on the steady line: after a jump or a move of the zone the next
        // midnight is somewhere else on it.
        m_midnight->stop();
    }
    if (!m_midnight->isActive())
        m_midnight->start(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(m_next))));
    if (jumped)
        Q_EMIT wallClockJumped();
    if (newDay)
        Q_EMIT dayChanged(m_today);
}
