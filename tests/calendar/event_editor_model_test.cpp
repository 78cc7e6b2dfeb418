/*
 * Drives the form model behind an event sheet the way the sheet would, then compares what it shows
 * with what reached the in-memory store. A model is built on the fixture's calendar service and
 * clock, loaded, changed through its setters and ended with save, saveAsNew or remove; a failure
 * stays readable in errorText. Calls on m_calendar go through the service and reach an open form,
 * while calls on memoryStore() act on the store underneath, to make it refuse a change or differ
 * from what the form last showed, and are followed by reload() where the service has to notice.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/calendar_settings.h"
#include "core/calendar/event_editor_model.h"
#include "core/store/defaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = CalendarService::Status;

namespace {

// Adds builders that return a model in the state of a form already on screen, plus one that leaves
// a single known event in the store.
class EventEditorModelTest : public CalendarFixture
{
protected:
    // The std::nullopt in the event's place makes this a new event rather than an edit. An invalid
    // end leaves the length to defaultMinutes.
    std::unique_ptr<EventEditorModel> newEvent(
        const QDateTime &start, const QDateTime &end = {}, int defaultMinutes = 60)
    {
        auto model = std::make_unique<EventEditorModel>(
            m_calendar, m_clock, defaultMinutes, std::nullopt, start, end, false);
        // Both calls are needed, in this order: until finishLoading() the model takes a new start
        // without moving the end, so a test that skipped it would see a form that is still being
        // filled.
        model->load();
        model->finishLoading();
        return model;
    }
    // The event's own dates are passed as start and end, so the form opens on exactly the stored
    // times and the default length of 60 plays no part.
    std::unique_ptr<EventEditorModel> editing(const CalendarEvent &event)
    {
        auto model = std::make_unique<EventEditorModel>(
            m_calendar, m_clock, 60, event, event.startDate, event.endDate, false);
        model->load();
        model->finishLoading();
        return model;
    }
    // One stored event of the test calendar.
    CalendarEvent stored(const QList<RecurrenceRule> &rules = {})
    {
        // The title, place and hours set here are what later tests compare with, such as the 3층
        // that survives in an event saved as new.
        CalendarEvent event = timedEvent(u"회의"_s, at(3, 11, 10), at(3, 11, 11));
        event.location = u"3층"_s;
        event.recurrenceRules = rules;
        // Replaces whatever the store held, which lets a test call stored() once per table row and
        // still find one event.
        m_calendar.setEvents({event});
        // Reads the event back instead of returning the local one, so that its identifier and
        // calendar are those of the store and a later comparison of whole events can hold.
        return storedEvents().first();
    }
    QList<CalendarEvent> storedEvents() { return m_calendar.memoryStore().storedEvents(); }

    // Shared by the messages that send the user to the settings; being a member, it can be used
    // inside the tables of the TEST_F bodies.
    const QString place = u"설정 › 캘린더 계정"_s;
};

} // namespace

// Covers how a new event gets its hours. A bare day that is today takes the next full hour, so
// 14:20 gives 15:00; at 23:05 that hour would fall on the next day, so 09:00 of the same day is
// used, as for a bare day other than today. A start with an hour is kept as given, and an end that
// is given wins over the default length.
TEST_F(EventEditorModelTest, OpensANewEventAtAUsefulTime)
{
    const struct
    {
        const char *name;
        QDateTime now;
        QDateTime start;
        QDateTime end;
        // The default length in minutes, which sets expectedEnd only in the rows that have no end:
        // with 30, a start of 15:00 ends at 15:30.
        int minutes;
        QDateTime expectedStart;
        QDateTime expectedEnd;
    } cases[] = {
        {"a whole day today", at(3, 11, 14, 20), at(3, 11), {}, 60, at(3, 11, 15), at(3, 11, 16)},
        {"late today", at(3, 11, 23, 5), at(3, 11), {}, 60, at(3, 11, 9), at(3, 11, 10)},
        {"another day", at(3, 11, 14, 20), at(3, 14), {}, 60, at(3, 14, 9), at(3, 14, 10)},
        {"a shorter default", at(3, 11, 14, 20), at(3, 11), {}, 30, at(3, 11, 15), at(3, 11, 15, 30)},
        {"a start without an end", at(3, 11, 8), at(3, 12, 10, 30), {}, 60, at(3, 12, 10, 30),
            at(3, 12, 11, 30)},
        {"a start and an end", at(3, 11, 8), at(3, 12, 10, 30), at(3, 12, 10, 45), 60, at(3, 12, 10, 30),
            at(3, 12, 10, 45)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the model is built, because the proposed start is worked out from the
        // clock while the form opens.
        m_clock.setNow(c.now);
        const auto model = newEvent(c.start, c.end, c.minutes);
        EXPECT_EQ(model->start(), c.expectedStart);
        EXPECT_EQ(model->end(), c.expectedEnd);
        EXPECT_EQ(model->calendarID(), m_calendar.onlyCalendar().calendarIdentifier);
        EXPECT_EQ(model->heading(), u"새 일정"_s);
        EXPECT_EQ(model->saveTitle(), u"추가"_s);
        // A new event has no series yet, so there is no choice between this event and the
        // following ones.
        EXPECT_FALSE(model->offersSpan());
    }
}

// A stored length counts only when it is a positive number. Zero, a negative number and the text
// "45" all fall back to 60, the same as no stored value.
TEST_F(EventEditorModelTest, ReadsTheLengthOfNewEventsWithinRange)
{
    Defaults defaults(m_dir.filePath(u"defaults.json"_s));
    const struct
    {
        // An invalid QVariant stands for a setting that was never stored.
        QVariant stored;
        int minutes;
    } cases[] = {{{}, 60}, {30, 30}, {0, 60}, {-15, 60}, {u"45"_s, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Writes through the raw key, so that a value of the wrong type can get into the store;
        // the row without a value removes the key instead, which is a different state from storing
        // an empty one.
        if (c.stored.isValid())
            defaults.setValue(QString(Settings::defaultEventMinutes.key), c.stored);
        else
            defaults.remove(Settings::defaultEventMinutes);
        EXPECT_EQ(CalendarSettings::defaultEventMinutes(defaults), c.minutes);
    }
}

// Setting the start moves the end by the same amount: 10:00 to 11:00 becomes 12:00 to 13:00. The
// carried length has a floor of 15 minutes, so 12:00 to 12:05 moved to 14:00 ends at 14:15.
// Setting the end itself does not apply that floor to the start.
TEST_F(EventEditorModelTest, MovingTheStartKeepsTheLength)
{
    const auto model = newEvent(at(3, 12, 10), at(3, 12, 11));
    model->setStart(at(3, 12, 12));
    EXPECT_EQ(model->end(), at(3, 12, 13));
    model->setEnd(at(3, 12, 12, 5));
    model->setStart(at(3, 12, 14));
    EXPECT_EQ(model->end(), at(3, 12, 14, 15)) << "a 5-minute event grows to 15 minutes";

    // Built by hand because newEvent() would call finishLoading(), and this part needs the state
    // before it.
    EventEditorModel loading(m_calendar, m_clock, 60, std::nullopt, at(3, 12, 10), at(3, 12, 11), false);
    loading.load();
    loading.setStart(at(3, 12, 12));
    EXPECT_EQ(loading.end(), at(3, 12, 11)) << "until the form is shown the end stays";
}

// Anything short of full access blocks a save, including write-only access. The message and the
// button depend on the status: an access that was never asked for can still be requested from
// here, while the other three can be changed only in the settings.
TEST_F(EventEditorModelTest, ExplainsMissingAccessBeforeAnythingElse)
{
    const struct
    {
        const char *name;
        Status status;
        QString text;
        QString button;
    } cases[] = {
        {"never asked", Status::notDetermined, u"일정을 넣으려면 캘린더 접근을 허용해 주세요."_s, u"허용"_s},
        {"write only", Status::writeOnly,
            u"캘린더 접근이 ‘일정 추가만 허용’으로 되어 있어요. "_s + place
                + u"에서 ‘전체 접근’으로 바꿔 주세요."_s,
            u"설정 열기"_s},
        {"denied", Status::denied,
            u"캘린더 접근이 꺼져 있어요. "_s + place + u"에서 ‘전체 접근’을 허용해 주세요."_s,
            u"설정 열기"_s},
        {"restricted", Status::restricted,
            u"캘린더 접근이 꺼져 있어요. "_s + place + u"에서 ‘전체 접근’을 허용해 주세요."_s,
            u"설정 열기"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_calendar.setStatus(c.status);
        const auto model = newEvent(at(3, 12, 10));
        // Blank on purpose, so that two reasons to refuse exist at once and the test can tell
        // which is reported.
        model->setTitle(u"   "_s);
        EXPECT_FALSE(model->save());
        EXPECT_EQ(model->errorText(), c.text) << "the access comes before the empty title";
        EXPECT_TRUE(model->permissionProblem());
        EXPECT_EQ(model->accessButtonTitle(), c.button);
        EXPECT_TRUE(storedEvents().isEmpty());
    }
}

// Shows which fields are cleaned on save and which are not: the title is trimmed and must not end
// up empty, the place is stored with its blanks, and an end before the start is pulled up to the
// start.
TEST_F(EventEditorModelTest, SavesANewEventAsTyped)
{
    const auto blank = newEvent(at(3, 12, 10));
    // Nothing but white space, which trims to an empty title.
    blank->setTitle(u" \t "_s);
    EXPECT_FALSE(blank->save());
    EXPECT_EQ(blank->errorText(), u"제목을 입력해 주세요."_s);
    EXPECT_FALSE(blank->permissionProblem());

    const auto model = newEvent(at(3, 12, 10));
    model->setTitle(u"  점심  "_s);
    model->setLocation(u"  "_s);
    // One hour before the start of 10:00. The event is saved with both ends at 10:00 instead of
    // being refused.
    model->setEnd(at(3, 12, 9));
    model->setRepeat(RepeatType::weekly);
    // A span means nothing for an event that is not stored yet; setting one must not keep the save
    // from adding a single event.
    model->setSpan(CalendarSpan::futureEvents);
    ASSERT_TRUE(model->save());
    const QList<CalendarEvent> events = storedEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, u"점심"_s) << "trimmed";
    EXPECT_EQ(events[0].location, u"  "_s) << "a place is kept as typed";
    // Null and not just empty: a field that was left alone is stored as absent.
    EXPECT_TRUE(events[0].notes.isNull()) << "no notes";
    EXPECT_EQ(events[0].endDate, at(3, 12, 10)) << "an end before the start is the start";
    EXPECT_EQ(events[0].calendar->calendarIdentifier, m_calendar.onlyCalendar().calendarIdentifier);
    // The weekly choice becomes a plain rule with interval 1 and no end date.
    EXPECT_EQ(
        events[0].recurrenceRules, (QList<RecurrenceRule>{{RecurrenceRule::Frequency::weekly, 1, {}, 0}}));
}

// The first read of the calendars may end after the new-event sheet opened: its calendar is the
// default one once they are there, never none.
TEST_F(EventEditorModelTest, ANewEventTakesTheDefaultCalendarWhenTheCalendarsArrive)
{
    // Taken before the list is cleared, since it is put back later to play the calendar that
    // arrives.
    const CalendarInfo calendar = m_calendar.onlyCalendar();
    m_calendar.memoryStore().setCalendars({});
    // Emptying the list is not enough, because the service would make a calendar of its own on
    // reload; the refusal keeps the list empty.
    m_calendar.memoryStore().refuseNewCalendars(CalendarError::of(CalendarError::storeFailure));
    m_calendar.reload();
    const auto model = newEvent(at(3, 12, 10));
    ASSERT_EQ(model->calendarID(), QString());
    m_calendar.memoryStore().setCalendars({calendar});
    // No second load() on the model: it has to pick up the default calendar from the service's
    // reload by itself.
    m_calendar.reload();
    EXPECT_EQ(model->calendarID(), calendar.calendarIdentifier);
}

// A read-only calendar does not count as a place for a new event, so with nothing else to write to
// the save stops with advice about the calendar folder instead of trying the store.
TEST_F(EventEditorModelTest, NeedsACalendarForANewEvent)
{
    CalendarInfo readOnly = m_calendar.onlyCalendar();
    readOnly.allowsContentModifications = false;
    m_calendar.memoryStore().setCalendars({readOnly});
    // A calendar folder that refuses the program's own calendar.
    m_calendar.memoryStore().refuseNewCalendars(CalendarError::of(CalendarError::storeFailure));
    m_calendar.reload();
    const auto model = newEvent(at(3, 12, 10));
    model->setTitle(u"점심"_s);
    EXPECT_FALSE(model->save());
    EXPECT_EQ(model->errorText(),
        u"일정을 넣을 캘린더가 없어요. 설정 › 캘린더 계정에서 캘린더 폴더를 확인해 주세요."_s);
}

// Every refusal has to leave three things alone: the stored event, the model's copy of the event
// it was opened on, and the typed fields. The user can then correct the cause and save again
// without retyping.
TEST_F(EventEditorModelTest, ReportsEachRefusedSaveAndChangesNothing)
{
    const struct
    {
        const char *name;
        CalendarError error;
        // Chooses how the save is made to fail: false queues the row's error for the next change,
        // true takes the access away in the store after the form has opened.
        bool withdraw;
        QString text;
        bool permission;
    } cases[] = {
        {"read only", CalendarError::of(CalendarError::calendarReadOnly), false,
            u"이 캘린더에는 일정을 넣을 수 없어요(읽기 전용). CALENDAR 칸에서 다른 캘린더를 골라 주세요."_s,
            false},
        {"no events", CalendarError::of(CalendarError::calendarDoesNotAllowEvents), false,
            u"이 캘린더에는 일정을 넣을 수 없어요(읽기 전용). CALENDAR 칸에서 다른 캘린더를 골라 주세요."_s,
            false},
        {"anything else", CalendarError{CalendarError::storeFailure, u"디스크가 가득 찼어요"_s}, false,
            u"일정을 저장하지 못했어요: 디스크가 가득 찼어요"_s, false},
        {"access withdrawn meanwhile", CalendarError::of(CalendarError::notAuthorized), true,
            u"캘린더 접근 권한이 없어요. "_s + place + u"에서 ‘전체 접근’을 허용해 주세요."_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with access again, so a row that withdraws it cannot affect another.
        m_calendar.setStatus(Status::fullAccess);
        const CalendarEvent before = stored();
        const auto model = editing(before);
        EXPECT_EQ(model->heading(), u"일정 편집"_s);
        model->setTitle(u"바뀐 회의"_s);
        model->setStart(at(3, 11, 15));
        model->setRepeat(RepeatType::daily);
        // Withdrawn in the store after the form opened with access. The expected text is not the
        // one a form opened under a denied status gives, so this row covers a refusal met during
        // the save.
        if (c.withdraw)
            m_calendar.memoryStore().setStatus(Status::denied);
        else
            m_calendar.memoryStore().failNextChange(c.error);
        EXPECT_FALSE(model->save());
        EXPECT_EQ(model->errorText(), c.text);
        EXPECT_EQ(model->permissionProblem(), c.permission);
        EXPECT_EQ(storedEvents(), QList<CalendarEvent>{before}) << "the stored event is untouched";
        // The model must apply the form to a copy; if it edited existing() directly, a failed save
        // would leave it different from the store.
        EXPECT_EQ(*model->existing(), before) << "and so is the event the editor was opened on";
        EXPECT_EQ(model->title(), u"바뀐 회의"_s) << "the form keeps what was typed";
        EXPECT_EQ(model->start(), at(3, 11, 15));
    }
}

// The form can express only the kind of repeat, not an interval or an end. A rule is therefore
// rewritten only when the choice was changed; otherwise saving a new title would turn every second
// week until 1 June into every week without end.
TEST_F(EventEditorModelTest, KeepsOrReplacesTheRepeatRule)
{
    const RecurrenceRule everyOtherWeek{RecurrenceRule::Frequency::weekly, 2, at(6, 1), 0};
    {
        const auto model = editing(stored({everyOtherWeek}));
        EXPECT_TRUE(model->offersSpan());
        // Interval 2 is shown as plain weekly, the nearest choice the form has.
        EXPECT_EQ(model->repeat(), RepeatType::weekly);
        model->setTitle(u"회의 (변경)"_s);
        ASSERT_TRUE(model->save());
        EXPECT_EQ(storedEvents().first().recurrenceRules, QList<RecurrenceRule>{everyOtherWeek})
            << "an untouched choice keeps the rule with its interval and end";
    }
    {
        const auto model = editing(stored({everyOtherWeek}));
        // A changed choice drops the old rule as a whole: the interval goes from 2 back to 1 and
        // the end of 1 June disappears.
        model->setRepeat(RepeatType::monthly);
        model->setSpan(CalendarSpan::futureEvents);
        ASSERT_TRUE(model->save());
        EXPECT_EQ(storedEvents().last().recurrenceRules,
            (QList<RecurrenceRule>{{RecurrenceRule::Frequency::monthly, 1, {}, 0}}));
    }
    {
        const auto model = editing(stored({everyOtherWeek}));
        // Choosing no repeat clears the rules from the stored event rather than leaving the old
        // one in place.
        model->setRepeat(RepeatType::none);
        model->setSpan(CalendarSpan::futureEvents);
        ASSERT_TRUE(model->save());
        EXPECT_TRUE(storedEvents().first().recurrenceRules.isEmpty());
    }
    // An hourly rule has no matching choice, so it reads as none, just like an empty list. The
    // value none therefore does not prove that an event has no rules.
    const QList<RecurrenceRule> hourly{{RecurrenceRule::Frequency::hourly, 1, {}, 0}};
    EXPECT_EQ(EventEditorModel::repeatType(hourly), RepeatType::none);
    EXPECT_EQ(EventEditorModel::repeatType({}), RepeatType::none);
}

// An unknown calendar identifier is ignored when an existing event is saved, and the event keeps
// the calendar it had.
TEST_F(EventEditorModelTest, AnExistingEventStaysInItsOwnCalendar)
{
    CalendarEvent event = stored();
    const auto model = editing(event);
    model->setCalendarID(u"gone"_s);
    // A null place is different from one made of blanks: this clears the field, while blanks are
    // stored as typed.
    model->setLocation(QString());
    ASSERT_TRUE(model->save()) << "no message for a choice that matches no calendar";
    EXPECT_EQ(
        storedEvents().first().calendar->calendarIdentifier, m_calendar.onlyCalendar().calendarIdentifier);
    EXPECT_TRUE(storedEvents().first().location.isNull()) << "an empty place removes it";
}

// Whether the form can be edited depends on the calendar carried by the event. Only the local copy
// is changed here, not the store, so the answer has to come from the event handed to the model. An
// event without a calendar counts as read-only.
TEST_F(EventEditorModelTest, OpensAReadOnlyEventReadOnly)
{
    CalendarEvent event = stored();
    EXPECT_FALSE(editing(event)->isReadOnly());
    event.calendar->allowsContentModifications = false;
    EXPECT_TRUE(editing(event)->isReadOnly());
    event.calendar.reset();
    EXPECT_TRUE(editing(event)->isReadOnly());
    EXPECT_FALSE(newEvent(at(3, 12, 10))->isReadOnly());
}

// Follows the access button through both of its roles. While the status is undecided it sends a
// request, and once that is granted the model clears its error and picks the default calendar;
// after a refusal it emits settingsRequested instead and sends no further request.
TEST_F(EventEditorModelTest, AskingForAccessClearsTheErrorOnceGranted)
{
    m_calendar.setStatus(Status::notDetermined);
    const auto model = newEvent(at(3, 12, 10));
    EXPECT_TRUE(model->calendarID().isEmpty()) << "no calendar before access";
    model->setTitle(u"점심"_s);
    EXPECT_FALSE(model->save());
    QSignalSpy settings(model.get(), &EventEditorModel::settingsRequested);
    model->pressAccessButton();
    EXPECT_EQ(m_calendar.memoryStore().accessRequests(), 1);
    EXPECT_TRUE(model->errorText()) << "the answer comes later";
    // The answer arrives through the event loop, so the test has to let it run instead of checking
    // straight after the press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->errorText(); }));
    EXPECT_FALSE(model->permissionProblem());
    EXPECT_EQ(model->calendarID(), m_calendar.onlyCalendar().calendarIdentifier);
    EXPECT_EQ(settings.count(), 0);

    m_calendar.setStatus(Status::denied);
    // Saving again brings the access error back, now for the denied status.
    EXPECT_FALSE(model->save());
    model->pressAccessButton();
    EXPECT_EQ(settings.count(), 1) << "after a refusal the button opens the settings";
    EXPECT_EQ(m_calendar.memoryStore().accessRequests(), 1);
}

// A failed delete shows the store's text as it is, without the sentence that a failed save puts in
// front. The queued error is used up by one change, so the second call on the same model succeeds.
TEST_F(EventEditorModelTest, DeletesOrShowsTheBareError)
{
    const CalendarEvent event = stored();
    const auto model = editing(event);
    m_calendar.memoryStore().failNextChange({CalendarError::storeFailure, u"파일을 지울 수 없어요"_s});
    EXPECT_FALSE(model->remove(CalendarSpan::thisEvent));
    EXPECT_EQ(model->errorText(), u"파일을 지울 수 없어요"_s);
    EXPECT_EQ(storedEvents().size(), 1);
    EXPECT_TRUE(model->remove(CalendarSpan::thisEvent));
    EXPECT_TRUE(storedEvents().isEmpty());
}

// A save applies the touched fields to the event as the store holds it at that moment. Writing the
// whole form back would undo what another program changed since.
TEST_F(EventEditorModelTest, FollowsOutsideChangesInTheFieldsNotTouchedAndWritesOnlyTheOthers)
{
    const CalendarEvent opened = stored();
    const auto model = editing(opened);
    model->setTitle(u"회의 (제목만 고침)"_s);

    // Another program changes the place, the notes and the title while the form is open.
    CalendarEvent synced = opened;
    synced.title = u"서버의 제목"_s;
    synced.location = u"5층"_s;
    synced.notes = u"서버에서 온 메모"_s;
    m_calendar.setEvents({synced});
    EXPECT_EQ(model->location(), u"5층"_s);
    EXPECT_EQ(model->notes(), u"서버에서 온 메모"_s);
    EXPECT_EQ(model->title(), u"회의 (제목만 고침)"_s) << "what the user typed stays";
    EXPECT_EQ(model->start(), opened.startDate);

    // Changed again after it showed: the save still writes only the title.
    synced.location = u"6층"_s;
    // Goes straight to the store with no reload, so the form last followed 5층. Finding 6층 after
    // the save shows that the place was not written from the form.
    m_calendar.memoryStore().setEvents({synced});
    ASSERT_TRUE(model->save());
    ASSERT_EQ(storedEvents().size(), 1);
    const CalendarEvent saved = storedEvents().first();
    EXPECT_EQ(saved.title, u"회의 (제목만 고침)"_s);
    EXPECT_EQ(saved.location, u"6층"_s);
    EXPECT_EQ(saved.notes, u"서버에서 온 메모"_s);
    EXPECT_EQ(saved.startDate, opened.startDate);
}

// A field typed in and typed back to what it held is still the user's: a change from elsewhere
// leaves it, and the save writes it.
TEST_F(EventEditorModelTest, AFieldTypedBackToWhatItHeldStaysAsTyped)
{
    const CalendarEvent opened = stored();
    const auto model = editing(opened);
    // Ends on the value the event was opened with, so comparing old and new values would wrongly
    // call the title untouched; the model has to remember that it was set.
    model->setTitle(u"회의록"_s);
    model->setTitle(u"회의"_s);
    model->setLocation(u"3층 회의실"_s);
    model->setLocation(u"3층"_s);
    CalendarEvent synced = opened;
    synced.title = u"서버의 제목"_s;
    synced.location = u"5층"_s;
    synced.notes = u"서버에서 온 메모"_s;
    m_calendar.setEvents({synced});
    EXPECT_EQ(model->title(), u"회의"_s);
    EXPECT_EQ(model->location(), u"3층"_s);
    // The notes were not set in the form, so they follow the outside change even though two other
    // fields of the same event do not.
    EXPECT_EQ(model->notes(), u"서버에서 온 메모"_s);
    ASSERT_TRUE(model->save());
    const CalendarEvent saved = storedEvents().first();
    EXPECT_EQ(saved.title, u"회의"_s);
    EXPECT_EQ(saved.location, u"3층"_s);
    EXPECT_EQ(saved.notes, u"서버에서 온 메모"_s);
}

// A save must not silently bring back an event that was deleted elsewhere. It fails with its own
// message and offers saveAsNew(), which stores the form under a new identifier.
TEST_F(EventEditorModelTest, SaysAnEventWasDeletedElsewhereAndSavesTheFormAsANewEvent)
{
    const CalendarEvent opened = stored();
    const auto model = editing(opened);
    model->setTitle(u"회의 (장소 바뀜)"_s);
    model->setNotes(u"준비물: 노트북"_s);
    // The synchroniser brings its deletion while the form is open.
    m_calendar.setEvents({});
    EXPECT_FALSE(model->save());
    EXPECT_EQ(model->errorText(),
        u"이 일정은 다른 곳에서 삭제되었어요. 입력한 내용은 그대로 두었으니 새 일정으로 저장할 수 있어요."_s);
    EXPECT_TRUE(model->offersSaveAsNew());
    EXPECT_EQ(model->title(), u"회의 (장소 바뀜)"_s);
    EXPECT_EQ(model->notes(), u"준비물: 노트북"_s);
    EXPECT_TRUE(storedEvents().isEmpty());

    ASSERT_TRUE(model->saveAsNew());
    ASSERT_EQ(storedEvents().size(), 1);
    const CalendarEvent saved = storedEvents().first();
    EXPECT_NE(saved.eventIdentifier, opened.eventIdentifier);
    EXPECT_EQ(saved.title, u"회의 (장소 바뀜)"_s);
    // Place and times were not touched in the form, yet the new event has them: saveAsNew() writes
    // every field of the form, not just the changed ones.
    EXPECT_EQ(saved.location, u"3층"_s);
    EXPECT_EQ(saved.notes, u"준비물: 노트북"_s);
    EXPECT_EQ(saved.startDate, opened.startDate);
    EXPECT_EQ(saved.endDate, opened.endDate);
    EXPECT_EQ(saved.calendar->calendarIdentifier, opened.calendar->calendarIdentifier);
    // The offer ends once it is used, so the sheet does not invite the user to add the same event
    // again.
    EXPECT_FALSE(model->offersSaveAsNew());

    // Any other failure says what the store said, and offers nothing more.
    const auto other = editing(saved);
    other->setTitle(u"다시 고침"_s);
    m_calendar.memoryStore().failNextChange({CalendarError::storeFailure, u"디스크가 가득 찼어요"_s});
    EXPECT_FALSE(other->save());
    EXPECT_EQ(other->errorText(), u"일정을 저장하지 못했어요: 디스크가 가득 찼어요"_s);
    EXPECT_FALSE(other->offersSaveAsNew());
    // Without the offer saveAsNew() refuses, because the original still exists and a copy would
    // duplicate it.
    EXPECT_FALSE(other->saveAsNew());
}
