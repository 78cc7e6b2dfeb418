/*
 * Drives the event popover, the event editor and the calendar access notice through their own
 * buttons and fields, then checks the texts shown and what the store holds. Most tests put an
 * event in the store, build a view on it and act on the view. A change by another program is
 * imitated by calling setEvents on the store; open views take it up when m_calendar reloads, and
 * leaving the reload out lets an editor go stale on purpose. Closing is observed as a
 * closeRequested signal, with the view itself still alive.
 */
#include "ui/calendar/calendar_access_notice.h"
#include "ui/calendar/event_detail_view.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/section_label.h"
#include "ui/design/wrapped_text.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = CalendarStore::Status;

namespace {

// findChildren walks the object tree, so the captions come in the order of the children there, and
// the tests compare that order too.
QStringList captions(const QWidget &view)
{
    QStringList out;
    for (const SectionLabel *label : view.findChildren<SectionLabel *>())
        out << label->text();
    return out;
}

QStringList texts(const QWidget &view)
{
    QStringList out;
    for (const WrappedLabel *label : view.findChildren<WrappedLabel *>()) {
        // isHidden() is true for a label that was itself hidden. isVisible() would be false for
        // every label here when the view has not been shown, as in several of these tests.
        if (!label->isHidden())
            out << label->text();
    }
    return out;
}

// Compares the whole text and returns null when no button has it, so callers assert the result
// before clicking.
QAbstractButton *buttonOf(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

using EventViewsTest = CalendarViewFixture;

} // namespace

TEST_F(EventViewsTest, ShowsOnlyTheDetailsAnEventHas)
{
    CalendarEvent plain = addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    EventDetailView bare(m_environment, plain);
    // Without a place or a repeat rule those captions are left out, and just the calendar's
    // remains.
    EXPECT_EQ(captions(bare), QStringList{u"Calendar"_s});
    EXPECT_EQ(texts(bare), (QStringList{u"회의"_s, u"3월 11일 (수) 09:00 – 10:00"_s, u"개인 · 내 캘린더"_s}));
    ASSERT_TRUE(bare.editButton());
    EXPECT_EQ(bare.width(), 300);

    CalendarEvent full = plain;
    full.title = QString();
    full.location = u"3층 회의실"_s;
    // Twenty lines, well beyond the eight that the popover is expected to show of a note.
    full.notes = QStringList(20, u"한 줄"_s).join(u'\n');
    // The 2 is the interval, every second week, which the popover still words as plain weekly.
    full.recurrenceRules = {{RecurrenceRule::Frequency::weekly, 2, {}, 0}};
    EventDetailView detailed(m_environment, full);
    EXPECT_EQ(captions(detailed), (QStringList{u"Where"_s, u"Calendar"_s, u"Repeat"_s}));
    const QStringList shown = texts(detailed);
    // An empty title is replaced by a placeholder, so the first text is never blank.
    EXPECT_EQ(shown.first(), u"(제목 없음)"_s);
    EXPECT_TRUE(shown.contains(u"매주"_s)) << "every second week still reads weekly";
    for (const WrappedLabel *label : detailed.findChildren<WrappedLabel *>()) {
        if (label->text() == full.notes) {
            // The number of shown lines depends on the width, so the view is given a size before
            // they are counted.
            label->window()->resize(300, 600);
            EXPECT_EQ(label->shownLines().size(), 8);
        }
    }

    CalendarEvent holiday = addEvent(u"삼일절"_s, at(3, 1), at(3, 2), true, true);
    EventDetailView readOnly(m_environment, holiday);
    // The accessor returns null here, as the popover does not create the button; the editor, by
    // contrast, creates its delete button and hides it.
    EXPECT_FALSE(readOnly.editButton()) << "no buttons on a read-only calendar";
    // An event with no calendar at all is treated like a read-only one and gets no delete button
    // either.
    holiday.calendar.reset();
    EXPECT_FALSE(EventDetailView(m_environment, holiday).deleteButton());
}

TEST_F(EventViewsTest, DeletesFromThePopoverOrShowsWhyNot)
{
    const CalendarEvent once = addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    EventDetailView view(m_environment, once);
    QSignalSpy closed(&view, &EventDetailView::closeRequested);
    // Applies to one change. The first click uses it up and shows the error, and the second click
    // deletes the event.
    m_calendarStore.failNextChange({CalendarError::storeFailure, u"파일을 지울 수 없어요"_s});
    view.deleteButton()->click();
    EXPECT_EQ(view.errorText(), u"파일을 지울 수 없어요"_s);
    EXPECT_EQ(closed.count(), 0) << "stays open";
    view.deleteButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(m_calendarStore.storedEvents().isEmpty()) << "a one-off event goes at once";

    CalendarEvent weekly;
    weekly.title = u"주간 회의"_s;
    weekly.startDate = at(3, 11, 9);
    weekly.endDate = at(3, 11, 10);
    weekly.calendar = m_personal;
    weekly.recurrenceRules = {{RecurrenceRule::Frequency::weekly, 1, {}, 0}};
    weekly = m_calendarStore.addEvent(weekly);
    // A copy of the stored event, so both occurrences belong to the same series and differ in
    // their dates and occurrenceDate alone.
    CalendarEvent next = weekly;
    next.startDate = at(3, 18, 9);
    next.endDate = at(3, 18, 10);
    next.origin.occurrenceDate = next.startDate;
    // The store is given both occurrences by hand, on 11 and 18 March, so removing one must leave
    // a single event in the month.
    m_calendarStore.setEvents({weekly, next});
    m_calendar.reload();
    QWidget window;
    // The view is a child of `window`, which deletes it, and the question box is later looked up
    // from the same window.
    auto *repeating
        = new EventDetailView(m_environment, m_calendar.events(at(3, 18), at(3, 19)).first(), &window);
    window.show();
    // The click returns while the question is still open, which is what lets the test find the box
    // and answer it.
    repeating->deleteButton()->click();
    QMessageBox *ask = window.findChild<QMessageBox *>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->text(), u"반복되는 일정입니다."_s);
    ASSERT_TRUE(buttonOf(ask, u"이후 모든 일정 삭제"_s));
    ASSERT_TRUE(buttonOf(ask, u"이 일정만 삭제"_s));
    buttonOf(ask, u"이 일정만 삭제"_s)->click();
    EXPECT_EQ(m_calendar.events(at(3, 1), at(4, 1)).size(), 1) << "only the chosen occurrence went";
}

TEST_F(EventViewsTest, EditingClosesThePopoverFirstThenOpensTheSheet)
{
    const CalendarEvent event = addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    EventDetailView view(m_environment, event);
    // Starts as true, so the test also fails if closeRequested never arrives.
    bool sheetWhenClosed = true;
    QObject::connect(&view, &EventDetailView::closeRequested, &view,
        [&] { sheetWhenClosed = m_state->sheet().has_value(); });
    view.editButton()->click();
    EXPECT_FALSE(sheetWhenClosed);
    // The sheet opens some time after the popover asks to close, so the event loop has to run
    // before it can be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_state->sheet().has_value(); }));
    const auto *edit = std::get_if<SheetKind::EditEvent>(&m_state->sheet()->value);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->event, event);
}

TEST_F(EventViewsTest, TheEditorSavesWhatIsTyped)
{
    // Given just a start, the request gets an end one hour later: 10:30 becomes 10:30 to 11:30.
    m_state->newEvent(at(3, 12, 10, 30));
    const auto &request = std::get<SheetKind::NewEvent>(m_state->sheet()->value);
    // With no event passed the editor makes a new one, so it has no delete button and its save
    // button reads as adding.
    EventEditorView editor(m_environment, std::nullopt, request.start, request.end, request.allDay);
    EXPECT_EQ(editor.size(), QSize(480, 600));
    EXPECT_EQ(editor.startPicker()->dateTime(), at(3, 12, 10, 30));
    EXPECT_EQ(editor.endPicker()->dateTime(), at(3, 12, 11, 30));
    EXPECT_EQ(editor.calendarPicker()->currentText(), u"개인 · 내 캘린더"_s) << "only writable calendars";
    EXPECT_EQ(editor.calendarPicker()->count(), 1);
    EXPECT_EQ(editor.repeatPicker()->count(), 5);
    EXPECT_FALSE(editor.deleteButton());
    EXPECT_EQ(editor.saveButton()->text(), u"추가"_s);
    QSignalSpy closed(&editor, &EventEditorView::closeRequested);
    editor.saveButton()->click();
    // An empty title is refused before anything is stored, and the editor stays open so that the
    // title can be typed and saved again.
    EXPECT_EQ(editor.errorText(), u"제목을 입력해 주세요."_s);
    EXPECT_EQ(closed.count(), 0);
    QTest::keyClicks(editor.titleField(), u"dentist"_s);
    editor.saveButton()->click();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(m_calendarStore.storedEvents().size(), 1);
    EXPECT_EQ(m_calendarStore.storedEvents().first().title, u"dentist"_s);
    EXPECT_EQ(m_calendarStore.storedEvents().first().startDate, at(3, 12, 10, 30));
}

TEST_F(EventViewsTest, TheEditorOffersToSaveAnEventDeletedElsewhereAsANewOne)
{
    const CalendarEvent meeting = addEvent(u"회의"_s, at(3, 12, 10), at(3, 12, 11), false);
    EventEditorView editor(m_environment, meeting, meeting.startDate, meeting.endDate, false);
    editor.resize(480, 600);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_TRUE(editor.saveAsNewButton()->isHidden());
    QTest::keyClicks(editor.titleField(), u" 2"_s);
    // There is no reload after this, so the editor still holds the event and learns of its loss
    // when it tries to save.
    m_calendarStore.setEvents({});
    QSignalSpy closed(&editor, &EventEditorView::closeRequested);
    editor.saveButton()->click();
    EXPECT_EQ(closed.count(), 0);
    // The failed save keeps the typed title, offers the second button and hides deletion, all
    // without closing.
    EXPECT_TRUE(editor.errorText().contains(u"다른 곳에서 삭제되었어요"_s));
    EXPECT_FALSE(editor.saveAsNewButton()->isHidden());
    EXPECT_EQ(editor.saveAsNewButton()->text(), u"새 일정으로 저장"_s);
    EXPECT_EQ(editor.titleField()->text(), u"회의 2"_s);
    ASSERT_TRUE(editor.deleteButton());
    EXPECT_TRUE(editor.deleteButton()->isHidden()) << "nothing is left to delete";

    editor.saveAsNewButton()->click();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(m_calendarStore.storedEvents().size(), 1);
    EXPECT_EQ(m_calendarStore.storedEvents().first().title, u"회의 2"_s);
    // The new event keeps the times of the lost one, not just the edited title.
    EXPECT_EQ(m_calendarStore.storedEvents().first().startDate, at(3, 12, 10));
}

// A title being composed (an input method's syllable not yet committed) when another program
// changes the event keeps its text and its composition, and the committed syllable joins it.
TEST_F(EventViewsTest, TheEditorKeepsATitleBeingComposed)
{
    const CalendarEvent meeting = addEvent(u"회의"_s, at(3, 12, 10), at(3, 12, 11), false);
    EventEditorView editor(m_environment, meeting, meeting.startDate, meeting.endDate, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QLineEdit *title = editor.titleField();
    title->setFocus();
    // Puts the cursor after the existing text without selecting it, so the composed syllable is
    // added to the title and replaces nothing.
    title->end(false);
    QInputMethodEvent composing(u"록"_s, {});
    QApplication::sendEvent(title, &composing);

    // Title and place both change in the store. The place should reach the editor at once, while
    // the title is held back by the composition.
    CalendarEvent synced = m_calendarStore.storedEvents().first();
    synced.title = u"서버의 제목"_s;
    synced.location = u"5층"_s;
    m_calendarStore.setEvents({synced});
    m_calendar.reload();
    EXPECT_EQ(editor.locationField()->text(), u"5층"_s);
    // QLineEdit leaves uncommitted input out of text(), so the composed syllable is not part of it
    // yet.
    EXPECT_EQ(title->text(), u"회의"_s);
    QInputMethodEvent committed;
    committed.setCommitString(u"록"_s);
    QApplication::sendEvent(title, &committed);
    EXPECT_EQ(title->text(), u"회의록"_s);
    // The model has to agree with the field, or a save would miss the committed syllable.
    EXPECT_EQ(editor.model().title(), u"회의록"_s);
}

// A day field shows its whole text, minutes included, with or without a time, in the narrowest
// window's sheet.
TEST_F(EventViewsTest, TheDayFieldsShowTheirWholeText)
{
    // Month, day, hour and minute all have two digits in both dates, so the fields hold their
    // longest numbers.
    EventEditorView editor(m_environment, std::nullopt, at(10, 28, 20, 58), at(12, 28, 22, 58), false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Collects the texts of fields that are too narrow, so a failed check names the text that was
    // cut.
    const auto cut = [&editor] {
        QStringList found;
        for (QDateTimeEdit *picker : {editor.startPicker(), editor.endPicker()}) {
            // Toggling all-day changes the fields, so their layout is brought up to date before
            // the widths are read.
            QApplication::processEvents();
            const auto *field = picker->findChild<QLineEdit *>();
            const int needed = field->fontMetrics().horizontalAdvance(field->text());
            // The text margins take up room inside the field, so they are subtracted before
            // comparing with the width of the text.
            if (field->width() - field->textMargins().left() - field->textMargins().right() < needed)
                found << field->text();
        }
        return found;
    };
    EXPECT_EQ(cut(), QStringList());
    editor.allDayToggle()->click();
    EXPECT_EQ(cut(), QStringList());
    editor.allDayToggle()->click();
    EXPECT_EQ(cut(), QStringList());
    // After switching all-day on and off again the time is back as it was.
    EXPECT_TRUE(editor.startPicker()->text().endsWith(u"20:58"_s));
}

TEST_F(EventViewsTest, TheEditorOpensAReadOnlyEventReadOnly)
{
    const CalendarEvent holiday = addEvent(u"삼일절"_s, at(3, 1), at(3, 2), true, true);
    EventEditorView editor(m_environment, holiday, holiday.startDate, holiday.endDate, true);
    EXPECT_FALSE(editor.titleField()->isEnabled());
    EXPECT_TRUE(editor.saveButton()->isHidden());
    // The button exists but is hidden, so the pointer is asserted before it is used.
    ASSERT_TRUE(editor.deleteButton());
    EXPECT_TRUE(editor.deleteButton()->isHidden());
    // The holiday calendar has no source title in the fixture, so nothing follows the separator.
    EXPECT_EQ(editor.calendarPicker()->currentText(), u"대한민국 공휴일 · "_s) << "names its own calendar";
    // Return in the editor must not change the stored event while it is read-only.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(m_calendarStore.storedEvents().first().title, u"삼일절"_s);
}

TEST_F(EventViewsTest, TheNoticeExplainsEachStatus)
{
    const QString place = u"설정 › 캘린더 계정"_s;
    const struct
    {
        const char *name;
        Status status;
        QString message;
        QString button;
    } cases[] = {
        {"never asked", Status::notDetermined,
            u"캘린더 접근을 허용하면 이 컴퓨터의 캘린더 폴더에 있는 일정이 표시됩니다. 온라인 캘린더를 잇는 방법은 "_s
                + place + u"에 있습니다."_s,
            u"허용"_s},
        {"write only", Status::writeOnly,
            u"'일정 추가만' 허용되어 있어 일정을 읽을 수 없습니다. "_s + place
                + u"에서 '전체 접근'으로 바꿔 주세요."_s,
            u"설정 열기"_s},
        {"denied", Status::denied, u"캘린더 접근이 꺼져 있습니다. "_s + place + u"에서 허용해 주세요."_s,
            u"설정 열기"_s},
        {"restricted", Status::restricted,
            u"캘린더 접근이 꺼져 있습니다. "_s + place + u"에서 허용해 주세요."_s, u"설정 열기"_s},
    };
    QWidget window;
    auto *notice = new CalendarAccessNotice(m_calendar, &window);
    // isVisible() also depends on the parents, so without this every visibility check below would
    // be false.
    window.show();
    EXPECT_FALSE(notice->isVisible()) << "nothing to say with full access";
    QSignalSpy settings(notice, &CalendarAccessNotice::settingsRequested);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_calendarStore.setStatus(c.status);
        m_calendar.refreshStatus();
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->messageText(), c.message);
        EXPECT_EQ(notice->button()->text(), c.button);
    }
    // The loop ended on the restricted status, for which the button asks for the settings and does
    // not request access.
    notice->button()->click();
    EXPECT_EQ(settings.count(), 1) << "after a refusal the button opens the settings";

    m_calendarStore.setStatus(Status::notDetermined);
    m_calendar.refreshStatus();
    // The answer has to be in place before the click that requests access.
    m_calendarStore.setAccessAnswer(Status::fullAccess);
    notice->button()->click();
    EXPECT_EQ(m_calendarStore.accessRequests(), 1);
    // The answer arrives through the event loop, so the notice goes a moment after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); })) << "a grant takes the notice away";
    // Still one: with the status undetermined the button requests access and leaves the settings
    // alone.
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(EventViewsTest, ThePopoverShowsWhatAnotherProgramChanged)
{
    // The returned event is edited and put back, so the store's new version is still the one the
    // popover shows.
    CalendarEvent event = addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    EventDetailView view(m_environment, event);
    event.location = u"2층 회의실"_s;
    event.notes = u"서버에서 온 메모"_s;
    m_calendarStore.setEvents({event});
    // The popover was built before the edit and follows it through this reload.
    m_calendar.reload();
    EXPECT_EQ(view.event().location, u"2층 회의실"_s);
    EXPECT_EQ(captions(view), (QStringList{u"Where"_s, u"Calendar"_s}));
    // The place appears between time and calendar, and the note comes last without a caption of
    // its own.
    EXPECT_EQ(texts(view),
        (QStringList{u"회의"_s, u"3월 11일 (수) 09:00 – 10:00"_s, u"2층 회의실"_s, u"개인 · 내 캘린더"_s,
            u"서버에서 온 메모"_s}));
    ASSERT_TRUE(view.editButton());
}
