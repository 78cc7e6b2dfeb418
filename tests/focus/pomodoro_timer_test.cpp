/*
 * Drives a PomodoroTimer on a manual clock and checks what it leaves behind: its phase and state,
 * the sessions it stores, the chimes, the pending phase-end notification, its signals and the
 * saved queue. A table walks the phase changes step by step, and the cases after it take up
 * relaunching, notifications, sleep and the queue. Moving the clock with `run` ticks the timer,
 * whereas `setNow` changes only the wall time, which is how a sleep is played out. A new timer
 * reads today's sessions and the saved queue, so a case has to store these before it calls
 * makeTimer.
 */
#include "core/focus/focus_stats.h"
#include "core/store/uuid_text.h"
#include "focus_fixture.h"

#include <QSignalSpy>
#include <functional>

using namespace Qt::StringLiterals;
using Phase = PomodoroTimer::Phase;

namespace {

// "SHORT running 300.00 c1": phase, state, seconds left, completed focus phases of the cycle.
QString describe(const PomodoroTimer &timer)
{
    // A started phase stays active while paused, so running has to be asked first; idle means the
    // phase shown has not been started.
    const QString state = timer.isRunning() ? u"running"_s : timer.isActive() ? u"paused"_s : u"idle"_s;
    return PomodoroTimer::label(timer.phase()) + u' ' + state + u' '
        + QString::number(timer.remaining(), 'f', 2) + u" c"_s + QString::number(timer.completedInCycle());
}

// "C1500 I600": each recorded session, completed (C) or interrupted (I), with its focused seconds.
QString describeSessions(const ModelContext &context)
{
    QStringList out;
    // Sessions appear in the order fetch returns them, and the expected texts rely on that: those
    // recorded beforehand come ahead of the one the timer writes.
    for (const PomodoroSession *s : context.fetch<PomodoroSession>())
        out.append((s->completed() ? u"C"_s : u"I"_s) + QString::number(s->focusSeconds()));
    return out.join(u' ');
}

} // namespace

class PomodoroTimerTest : public FocusFixture
{
};

// Each case drives a fresh timer through its steps and checks where it ends up: the phase and
// state, the sessions written, the chimes played and the pending phase-end notifications.
TEST_F(PomodoroTimerTest, WalksThePhaseTable)
{
    using Step = std::function<void(PomodoroTimerTest &, PomodoroTimer &)>;
    const Step toggle = [](auto &, PomodoroTimer &t) { t.toggle(); };
    const Step pause = [](auto &, PomodoroTimer &t) { t.pause(); };
    const Step skip = [](auto &, PomodoroTimer &t) { t.skip(); };
    const Step reset = [](auto &, PomodoroTimer &t) { t.reset(); };
    // Fractions work down to a millisecond; run(0.25) is exactly one tick, enough for the timer to
    // notice a jump of the wall clock.
    const auto run = [](double s) { return Step([s](PomodoroTimerTest &f, PomodoroTimer &) { f.run(s); }); };
    // The wall clock alone jumps, as over a suspend (forward) or when the user sets it (back).
    const auto jump = [](double s) {
        // No tick comes with the jump, so the timer learns of it at its next tick or call. Setting
        // the clock back 3600 seconds after 300 have run would leave 1200 + 3600 = 4800 to go;
        // this is held at 1500, so a reset then finds no time spent and records nothing.
        return Step([s](PomodoroTimerTest &f, PomodoroTimer &) {
            f.m_clock.setNow(f.m_clock.now().addMSecs(qint64(s * 1000)));
        });
    };
    const auto pick = [](Phase p) { return Step([p](auto &, PomodoroTimer &t) { t.selectPhase(p); }); };
    // Writes the setting only. A phase under way keeps its length: with 50 set after the start,
    // the focus still ends after 1500 seconds, and the next one waits at 50 * 60 = 3000.
    const auto set = [](QLatin1StringView key, int minutes) {
        return Step(
            [key, minutes](PomodoroTimerTest &f, PomodoroTimer &) { f.m_defaults.setValue(key, minutes); });
    };
    // Takes up a changed length while idle, and leaves a started phase as it is.
    const Step resetDuration = [](auto &, PomodoroTimer &t) { t.resetDuration(); };

    const struct
    {
        const char *name;
        int doneToday; // completed focus sessions already recorded today
        // Steps run in order on one timer. For example, toggle, run(1000), jump(600), pause puts
        // 1600 seconds on the wall clock with no tick after the jump; the pause itself finds the
        // 1500 used up, completes the focus and leaves the break paused at its full 300.
        QList<Step> steps;
        // The count after the c rises with completed focus phases only, and goes back to 0 when a
        // started long break ends or is skipped. With three done, a skipped focus still leads to
        // the long break but stays at c3; skipping back and forth while idle keeps c3 too.
        QString state;
        // A focus ended early is recorded from 60 seconds of running time on: 59 leave nothing, 60
        // give I60, and 90 followed by a long pause give I90.
        QString sessions;
        // A phase that runs out plays one chime, so a focus and its break give 2; skip and reset
        // play none.
        int chimes;
        // One while a phase runs, none while it is paused or idle.
        int pending;
    } cases[] = {
        {"nominal: a fresh timer waits at the full focus length", 0, {}, u"FOCUS idle 1500.00 c0"_s, {}, 0,
            0},
        {"nominal: start runs the focus phase", 0, {toggle, run(1)}, u"FOCUS running 1499.00 c0"_s, {}, 0, 1},
        {"nominal: a completed focus phase starts the short break", 0, {toggle, run(1500)},
            u"SHORT running 300.00 c1"_s, u"C1500"_s, 1, 1},
        {"nominal: the short break ends idle in focus", 0, {toggle, run(1500), run(300)},
            u"FOCUS idle 1500.00 c1"_s, u"C1500"_s, 2, 0},
        {"nominal: the fourth completed focus phase starts the long break", 3, {toggle, run(1500)},
            u"LONG running 900.00 c4"_s, u"C1500 C1500 C1500 C1500"_s, 1, 1},
        {"nominal: the long break ends the cycle", 3, {toggle, run(1500), run(900)},
            u"FOCUS idle 1500.00 c0"_s, u"C1500 C1500 C1500 C1500"_s, 2, 0},
        {"nominal: a skipped fourth focus phase still gets the long break", 3, {toggle, run(600), skip},
            u"LONG running 900.00 c3"_s, u"C1500 C1500 C1500 I600"_s, 0, 1},
        {"nominal: skipping that long break ends the cycle", 3, {toggle, run(600), skip, skip},
            u"FOCUS idle 1500.00 c0"_s, u"C1500 C1500 C1500 I600"_s, 0, 0},
        {"nominal: skip while idle in focus with three done shows the long break", 3, {skip},
            u"LONG idle 900.00 c3"_s, u"C1500 C1500 C1500"_s, 0, 0},
        {"nominal: skip again while idle comes back to focus", 3, {skip, skip}, u"FOCUS idle 1500.00 c3"_s,
            u"C1500 C1500 C1500"_s, 0, 0},
        {"nominal: a paused phase keeps its time", 0, {toggle, run(600), pause, run(3600)},
            u"FOCUS paused 900.00 c0"_s, {}, 0, 0},
        {"nominal: a resumed phase counts only the time that ran", 0,
            {toggle, run(600), pause, run(3600), toggle, run(900)}, u"SHORT running 300.00 c1"_s, u"C1500"_s,
            1, 1},
        {"edge: pausing after the time is up leaves the break paused at full length", 0,
            {toggle, run(1000), jump(600), pause}, u"SHORT paused 300.00 c1"_s, u"C1500"_s, 1, 0},
        {"edge: pausing a break whose time is up ends it", 0, {toggle, run(1500), run(200), jump(200), pause},
            u"FOCUS idle 1500.00 c1"_s, u"C1500"_s, 2, 0},
        {"edge: sleeping through the end completes the phase on waking", 0,
            {toggle, run(600), jump(3600), run(0.25)}, u"SHORT running 300.00 c1"_s, u"C1500"_s, 1, 1},
        {"edge: a reset after 59 s records nothing", 0, {toggle, run(59), reset}, u"FOCUS idle 1500.00 c0"_s,
            {}, 0, 0},
        {"edge: a reset after 60 s records an interrupted session", 0, {toggle, run(60), reset},
            u"FOCUS idle 1500.00 c0"_s, u"I60"_s, 0, 0},
        {"edge: a skip after 59 s records nothing", 0, {toggle, run(59), skip}, u"SHORT running 300.00 c0"_s,
            {}, 0, 1},
        {"edge: a paused phase reset after 60 s counts the time that ran", 0,
            {toggle, run(90), pause, run(600), reset}, u"FOCUS idle 1500.00 c0"_s, u"I90"_s, 0, 0},
        {"edge: a clock set back never gives more than the whole phase", 0,
            {toggle, run(300), jump(-3600), run(0.25)}, u"FOCUS running 1500.00 c0"_s, {}, 0, 1},
        {"edge: a phase reset after the clock was set back records nothing", 0,
            {toggle, run(300), jump(-3600), run(0.25), reset}, u"FOCUS idle 1500.00 c0"_s, {}, 0, 0},
        {"edge: a reset during the short break keeps it idle and the count", 0,
            {toggle, run(1500), run(60), reset}, u"SHORT idle 300.00 c1"_s, u"C1500"_s, 1, 0},
        {"edge: a length changed while running applies to the next phase", 0,
            {toggle, set(Settings::focusMinutes.key, 50), resetDuration, run(1500), run(300)},
            u"FOCUS idle 3000.00 c1"_s, u"C1500"_s, 2, 0},
        {"edge: a length of 0 falls back to 25 minutes", 0,
            {set(Settings::focusMinutes.key, 0), resetDuration}, u"FOCUS idle 1500.00 c0"_s, {}, 0, 0},
        {"edge: a negative length falls back to 25 minutes", 0,
            {set(Settings::focusMinutes.key, -3), toggle, run(1)}, u"FOCUS running 1499.00 c0"_s, {}, 0, 1},
        {"nominal: a stored short break length is used", 0, {set(Settings::breakMinutes.key, 10), skip},
            u"SHORT idle 600.00 c0"_s, {}, 0, 0},
        {"nominal: the picker shows a phase at its full length while idle", 0, {pick(Phase::longBreak)},
            u"LONG idle 900.00 c0"_s, {}, 0, 0},
        {"edge: the picker does nothing while a phase is started", 0,
            {toggle, run(5), pause, pick(Phase::longBreak)}, u"FOCUS paused 1495.00 c0"_s, {}, 0, 0},
        {"edge: a reset while idle changes nothing", 0, {reset}, u"FOCUS idle 1500.00 c0"_s, {}, 0, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The name has to be new for each case, or the sessions of an earlier one would be read
        // back and change the cycle count. This also destroys the previous timer before the clock
        // is put back.
        openStore(QString::number(++n) + u".store"_s);
        m_clock.setNow(start());
        // The notification center is shared by all the cases of the table, so a reminder left by
        // the last one is taken out before anything is counted.
        m_center.removePending({QString::fromLatin1(PomodoroTimer::phaseEndID)});
        // Settings outlast a case as well; a focus length of 50 left behind would make later rows
        // start at 3000 seconds.
        m_defaults.remove(Settings::focusMinutes.key);
        m_defaults.remove(Settings::breakMinutes.key);
        // Begun from an hour before the start, a minute apart, so they fall on the same day. They
        // overlap, which does not matter, as only their number counts for the cycle. They must be
        // stored before makeTimer.
        for (int i = 0; i < c.doneToday; ++i)
            addSession(start().addSecs(-3600 + i * 60), 1500, true);
        // The player keeps its list across cases, so only the growth belongs to this one.
        const qsizetype chimesBefore = m_sounds.played().size();
        PomodoroTimer &timer = makeTimer();
        for (const Step &step : c.steps)
            step(*this, timer);
        EXPECT_EQ(describe(timer), c.state);
        EXPECT_EQ(describeSessions(*m_context), c.sessions);
        EXPECT_EQ(m_sounds.played().size() - chimesBefore, c.chimes);
        EXPECT_EQ(pendingAhead(), c.pending);
        // No ticker is left behind a timer that does not run.
        EXPECT_EQ(m_clock.activeTimers(), timer.isRunning() ? 1 : 0);
    }
}

TEST_F(PomodoroTimerTest, RelaunchResumesTheCycleFromTodaysCompletedSessions)
{
    const QDateTime today = start();
    const QDateTime yesterday = today.addDays(-1);
    // The first begins 8000 seconds before 09:00, at about 06:46, so all five lie within today.
    for (int i = 0; i < 5; ++i)
        addSession(today.addSecs(-8000 + i * 1600), 1500, true);
    addSession(today.addSecs(-600), 300, false);
    addSession(today.addSecs(-300), 120, false);
    for (int i = 0; i < 3; ++i)
        addSession(yesterday.addSecs(i * 1600), 1500, true);
    // Begun before midnight, recorded after it: yesterday's.
    addSession(QDateTime(today.date().addDays(-1), QTime(23, 50)), 1500, true);
    // Five completed sessions are one full cycle of four and one more, which leaves 1; the session
    // to come is therefore number 2. The two interrupted ones add nothing.
    EXPECT_EQ(makeTimer().completedInCycle(), 1);
    EXPECT_EQ(m_timer->sessionNumber(), 2);
}

TEST_F(PomodoroTimerTest, SchedulesOnePhaseEndNotificationWithItsTimeAndTexts)
{
    TaskItem *task = addTask(u"<b>보고서</b> & 정리"_s);
    PomodoroTimer &timer = makeTimer();
    timer.enqueue(*task, true);
    const QString id = QString::fromLatin1(PomodoroTimer::phaseEndID);
    // Checks that exactly one request is pending and returns it. With an empty list, value(0)
    // gives a default request instead of crashing, so the checks that follow still report.
    const auto only = [this]() {
        EXPECT_EQ(m_center.pendingRequests().size(), 1);
        return m_center.pendingRequests().value(0);
    };

    timer.toggle();
    NotificationRequest focus = only();
    EXPECT_EQ(focus.identifier, id);
    EXPECT_EQ(focus.title, u"집중 완료"_s);
    // The body is plain text; the desktop layer escapes it for servers that render markup.
    EXPECT_EQ(focus.body, u"<b>보고서</b> & 정리 — 잠시 쉬어 가세요."_s);
    // The request carries no sound of its own; the chime goes through the sound player and is
    // checked further down.
    EXPECT_TRUE(focus.sound.isEmpty());
    // Whole seconds: 09:00:00.600 + 25 min.
    EXPECT_EQ(focus.fireDate, QDateTime(QDate(2025, 3, 14), QTime(9, 25, 0)));

    // A change of the queue leaves the pending text alone; a pause removes it, a resume makes a new one.
    timer.dequeue(task->uid());
    EXPECT_EQ(only().body, focus.body);
    run(600);
    timer.pause();
    EXPECT_TRUE(m_center.pendingRequests().isEmpty());
    run(30);
    timer.toggle();
    focus = only();
    // The text is made when the phase is started or resumed. The queue is empty by now, so the new
    // request has the general title where the first one named the task.
    EXPECT_EQ(focus.body, u"집중 — 잠시 쉬어 가세요."_s);
    // 600 seconds had run and 30 passed in the pause, so 900 remain from 09:10:30.600; the
    // fraction is cut off again.
    EXPECT_EQ(focus.fireDate, QDateTime(QDate(2025, 3, 14), QTime(9, 25, 30)));

    // Uses up the remaining 900 seconds, so the focus completes and the break puts its own request
    // in place of the old one, 300 seconds ahead.
    run(900);
    const NotificationRequest rest = only();
    EXPECT_EQ(rest.title, u"휴식 끝"_s);
    EXPECT_EQ(rest.body, u"다시 집중할 시간입니다."_s);
    EXPECT_EQ(rest.fireDate, QDateTime(QDate(2025, 3, 14), QTime(9, 30, 30)));
    EXPECT_EQ(m_sounds.played(), QStringList{QString::fromLatin1(SoundPlayer::phaseEndSound)});

    // Skipping the break leads to an idle focus phase, so nothing is scheduled in its place and no
    // second chime is played.
    timer.skip();
    EXPECT_TRUE(m_center.pendingRequests().isEmpty());
    EXPECT_EQ(m_sounds.played().size(), 1);
}

TEST_F(PomodoroTimerTest, StartsIdleWithoutThePhaseEndAnEarlierRunLeftPending)
{
    // A run that ended without stopping its phase (killed, crashed) left its reminder behind.
    m_center.add({QString::fromLatin1(PomodoroTimer::phaseEndID), u"집중 완료"_s,
        u"집중 — 잠시 쉬어 가세요."_s, {}, start().addSecs(600)});
    m_center.add({u"other"_s, u"t"_s, u"b"_s, {}, start().addSecs(60)});
    // Creating the timer is enough to withdraw the old reminder. It goes by the identifier, so the
    // request named "other" has to survive, and the interrupted phase is not taken up again.
    const PomodoroTimer &timer = makeTimer();
    EXPECT_FALSE(timer.isActive());
    ASSERT_EQ(m_center.pendingRequests().size(), 1);
    EXPECT_EQ(m_center.pendingRequests().first().identifier, u"other"_s);
}

TEST_F(PomodoroTimerTest, TheBareExecutableSchedulesNoNotification)
{
    // Set before the timer exists, so that it runs as a program that is not installed from its
    // first moment.
    Platform::setInstalledAppOverride(false);
    m_center.add({u"other"_s, u"t"_s, u"b"_s, {}, start().addSecs(60)});
    PomodoroTimer &timer = makeTimer();
    timer.toggle();
    // The whole focus phase passes and the break starts, so together with the reset this covers
    // start, phase end and stop: none of them may add a request or touch the foreign one.
    run(1500);
    timer.reset();
    EXPECT_EQ(m_center.pendingRequests().size(), 1);
    EXPECT_EQ(m_center.pendingRequests().first().identifier, u"other"_s);
}

TEST_F(PomodoroTimerTest, RecordsWhatTheFocusWasSpentOn)
{
    TaskItem *first = addTask(u"보고서"_s);
    TaskItem *second = addTask(u"메일 정리"_s);
    PomodoroTimer &timer = makeTimer();

    // An empty queue: the general title and no task.
    timer.toggle();
    run(1500);
    // Leaves the break that followed the completed focus, so that the next toggle starts a focus
    // phase again.
    timer.skip();
    // The task current when the phase ends names the session, not the one current at its start.
    timer.enqueue(*first, false);
    timer.toggle();
    run(300);
    // With true the task goes to the front of the queue and becomes the current one in the middle
    // of the phase.
    timer.enqueue(*second, true);
    run(300);
    timer.pause();
    run(120);
    timer.reset();
    // The first queued task was deleted: no title of its own, but its id stays.
    timer.makeCurrent(first->uid());
    m_context->remove(first);
    timer.toggle();
    run(1500);

    const QList<PomodoroSession *> sessions = m_context->fetch<PomodoroSession>();
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0]->title(), u"집중"_s);
    EXPECT_EQ(sessions[0]->taskID(), QString());
    EXPECT_TRUE(sessions[0]->completed());
    EXPECT_EQ(sessions[0]->startDate(), start());
    EXPECT_EQ(sessions[0]->endDate(), start().addSecs(1500));

    EXPECT_EQ(sessions[1]->title(), u"메일 정리"_s);
    EXPECT_EQ(sessions[1]->taskID(), UuidText::format(second->uid()));
    EXPECT_FALSE(sessions[1]->completed());
    // Pauses do not count, but lie between start and end.
    EXPECT_EQ(sessions[1]->focusSeconds(), 600);
    // 300 + 300 seconds of focus and 120 of pause.
    EXPECT_EQ(sessions[1]->startDate().secsTo(sessions[1]->endDate()), 720);

    EXPECT_EQ(sessions[2]->title(), u"집중"_s);
    EXPECT_EQ(sessions[2]->taskID(), UuidText::format(first->uid()));
    // The third focus has completed and its break is running, and a break has no focus start to
    // report.
    EXPECT_FALSE(timer.runningSince().isValid());
    // Every session is saved at once.
    EXPECT_FALSE(m_context->hasChanges());
}

// A focus phase begun at 23:56 on Friday, five minutes before the machine sleeps for ten hours:
// however the program learns on waking that the time ran out, the session ends at its planned
// 00:21 and belongs to Friday, and the break begins on waking.
TEST_F(PomodoroTimerTest, AFocusPhaseThatRunsOutInASleepEndsAtItsPlannedEnd)
{
    const QDateTime begun(QDate(2025, 3, 14), QTime(23, 56));
    const QDateTime woken(QDate(2025, 3, 15), QTime(10, 1));
    const struct
    {
        const char *name;
        // The ways the timer can find out after the sleep. Each completes the focus first and then
        // acts on the break: the tick lets it run, the pause holds it and the reset leaves it
        // idle.
        std::function<void(PomodoroTimer &)> onWaking;
        QString state;
    } cases[] = {
        {"the next tick", [this](PomodoroTimer &) { run(0.25); }, u"SHORT running 300.00 c1"_s},
        {"a pause", [](PomodoroTimer &t) { t.pause(); }, u"SHORT paused 300.00 c1"_s},
        {"quitting", [](PomodoroTimer &t) { t.reset(); }, u"SHORT idle 300.00 c1"_s},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openStore(u"sleep"_s + QString::number(++n) + u".store"_s);
        m_clock.setNow(begun);
        PomodoroTimer &timer = makeTimer();
        timer.toggle();
        // Five minutes run normally, to 00:01, which leaves 20 minutes; the planned end is
        // therefore 00:21.
        run(300);
        // Ten hours pass on the wall clock without a tick, so the timer still believes the focus
        // is running until onWaking is called.
        m_clock.setNow(woken);
        c.onWaking(timer);

        EXPECT_EQ(describe(timer), c.state);
        const QList<PomodoroSession *> sessions = m_context->fetch<PomodoroSession>();
        ASSERT_EQ(sessions.size(), 1);
        EXPECT_TRUE(sessions[0]->completed());
        EXPECT_EQ(sessions[0]->focusSeconds(), 1500);
        EXPECT_EQ(sessions[0]->startDate(), begun);
        EXPECT_EQ(sessions[0]->endDate(), QDateTime(QDate(2025, 3, 15), QTime(0, 21)));
        // The end lies on Saturday, but the start decides: the session counts for Friday and not
        // for the day of waking.
        EXPECT_EQ(FocusStats::done(FocusStats::today(sessions, begun)), 1);
        EXPECT_TRUE(FocusStats::today(sessions, woken).isEmpty());
        EXPECT_EQ(FocusStats::weekCount(sessions, woken, 1), 1);
        // Saturday has no session yet, which does not end the streak, so Friday alone gives 1.
        EXPECT_EQ(FocusStats::streak(sessions, woken), 1);
    }
    // The break runs its whole length from the moment of waking.
    openStore(u"sleep-break.store"_s);
    m_clock.setNow(begun);
    PomodoroTimer &timer = makeTimer();
    timer.toggle();
    run(300);
    m_clock.setNow(woken);
    // The first tick, 0.25 seconds after waking, completes the focus and starts the break. After
    // 300 seconds the break therefore has 0.25 left, and the single tick below ends it.
    run(300);
    EXPECT_EQ(timer.phase(), Phase::shortBreak);
    run(0.25);
    EXPECT_EQ(describe(timer), u"FOCUS idle 1500.00 c1"_s);
}

TEST_F(PomodoroTimerTest, RunningSinceIsTheStartOfAnActiveFocusPhase)
{
    PomodoroTimer &timer = makeTimer();
    EXPECT_FALSE(timer.runningSince().isValid());
    timer.toggle();
    run(100);
    timer.pause();
    // The start survives a pause: it is the moment of the first toggle, not of the last resume.
    EXPECT_EQ(timer.runningSince(), start());
    timer.toggle();
    // 100 seconds before the pause and 1400 after it complete the 1500 of the phase.
    run(1400);
    EXPECT_EQ(timer.phase(), Phase::shortBreak);
    EXPECT_FALSE(timer.runningSince().isValid());
}

TEST_F(PomodoroTimerTest, SignalsOnlyRealChanges)
{
    PomodoroTimer &timer = makeTimer();
    QSignalSpy running(&timer, &PomodoroTimer::runningChanged);
    QSignalSpy remaining(&timer, &PomodoroTimer::remainingChanged);
    QSignalSpy phase(&timer, &PomodoroTimer::phaseChanged);
    // Neither call changes anything here, as the timer already shows a focus phase at its full
    // length, so no signal may come.
    timer.resetDuration();
    timer.selectPhase(Phase::focus);
    EXPECT_EQ(remaining.size(), 0);
    EXPECT_EQ(phase.size(), 0);
    timer.toggle();
    run(1);
    // Four ticks a second, each a new value.
    EXPECT_EQ(running.size(), 1);
    // Starting adds no signal of its own, since the time left is still 1500 at that moment; the
    // four come from ticks 250 ms apart.
    EXPECT_EQ(remaining.size(), 4);
    timer.pause();
    // No ticks reach a paused timer, so the count stays at 4.
    run(10);
    EXPECT_EQ(remaining.size(), 4);
    EXPECT_EQ(phase.size(), 0);
}

TEST_F(PomodoroTimerTest, QueueLoadsSavesAndKeepsOneEntryPerTask)
{
    TaskItem *a = addTask(u"a"_s);
    TaskItem *b = addTask(u"b"_s);
    TaskItem *c = addTask(u"c"_s);
    const QString key = Settings::focusQueue.key;
    const auto text = [](const TaskItem *t) { return UuidText::format(t->uid()); };

    const struct
    {
        const char *name;
        // A text that is no id is dropped by itself, but one entry that is not a text rejects the
        // whole list, even with a good id beside it.
        QVariant stored;
        QList<QUuid> loaded;
    } loads[] = {
        {"nominal: the saved order", QStringList{text(b), text(a)}, {b->uid(), a->uid()}},
        {"nominal: lower-case ids", QStringList{text(a).toLower()}, {a->uid()}},
        {"robustness: garbage dropped", QStringList{u"garbage"_s, text(a)}, {a->uid()}},
        {"robustness: repeated ids survive loading", QStringList{text(a), text(a)}, {a->uid(), a->uid()}},
        {"robustness: not a list of texts", QVariantList{text(a), 7}, {}},
        {"robustness: not a list", text(a), {}},
        {"robustness: absent", QVariant(), {}},
    };
    for (const auto &l : loads) {
        SCOPED_TRACE(l.name);
        if (l.stored.isValid())
            m_defaults.setValue(key, l.stored);
        else
            m_defaults.remove(key);
        // The spy is set up after the value was stored, so it sees only what the timer itself
        // would write.
        QSignalSpy written(&m_defaults, &Defaults::changed);
        EXPECT_EQ(makeTimer().queue(), l.loaded);
        // Loading writes nothing back.
        EXPECT_EQ(written.size(), 0);
    }

    m_defaults.setValue(key, QStringList{text(a), text(b), text(a)});
    PomodoroTimer &timer = makeTimer();
    QSignalSpy changed(&timer, &PomodoroTimer::queueChanged);
    QSignalSpy written(&m_defaults, &Defaults::changed);
    const auto queue = [&timer]() { return timer.queue(); };

    // c is not in the queue, and makeCurrent does not add it. The prune below finds all ids valid
    // and leaves even the repeated a alone, so neither call signals or saves.
    timer.makeCurrent(c->uid());
    timer.prune({a->uid(), b->uid(), c->uid()});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(written.size(), 0);

    // Adding a task first takes out its existing entries, so a, b, a becomes b, a.
    timer.enqueue(*a, false);
    EXPECT_EQ(queue(), (QList<QUuid>{b->uid(), a->uid()}));
    timer.enqueue(*c, true);
    EXPECT_EQ(queue(), (QList<QUuid>{c->uid(), b->uid(), a->uid()}));
    // c is already in front, so this call changes nothing and is not among the five signals
    // counted below.
    timer.enqueue(*c, true);
    timer.makeCurrent(a->uid());
    EXPECT_EQ(queue(), (QList<QUuid>{a->uid(), c->uid(), b->uid()}));
    EXPECT_EQ(timer.currentTask(m_context->fetch<TaskItem>()), a);
    timer.dequeue(a->uid());
    EXPECT_EQ(timer.currentTask(m_context->fetch<TaskItem>()), c);
    // Only b is still valid, so c goes, although its task is still in the store.
    timer.prune({b->uid()});
    EXPECT_EQ(queue(), QList<QUuid>{b->uid()});
    EXPECT_EQ(m_defaults.value(key).toStringList(), QStringList{text(b)});
    // Every change was saved, in the upper-case form.
    EXPECT_EQ(changed.size(), 5);
    // makeTimer replaces the timer that `timer` and `queue` refer to, so neither may be used after
    // this line. The new one proves that the queue can be read back from the settings.
    EXPECT_EQ(makeTimer().queue(), QList<QUuid>{b->uid()});
}

TEST_F(PomodoroTimerTest, CurrentTaskIsTheFirstEntryOnly)
{
    TaskItem *live = addTask(u"live"_s);
    const QUuid stale = QUuid::createUuid();
    // Stored before makeTimer, since the queue is loaded when the timer is created.
    m_defaults.setValue(
        Settings::focusQueue.key, QStringList{UuidText::format(stale), UuidText::format(live->uid())});
    PomodoroTimer &timer = makeTimer();
    // The first entry has no task, and the timer does not look further to the live one behind it;
    // only pruning moves that one up.
    EXPECT_EQ(timer.currentTask(m_context->fetch<TaskItem>()), nullptr);
    timer.prune({live->uid()});
    EXPECT_EQ(timer.currentTask(m_context->fetch<TaskItem>()), live);
    EXPECT_EQ(timer.currentTask({}), nullptr);
}
