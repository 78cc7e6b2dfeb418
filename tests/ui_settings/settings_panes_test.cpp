/*
 * Runs the general, task, focus, shortcut and calendar panes on the shared shell fixture and
 * compares what they show with what they store. Most tests build a pane from m_environment, click
 * its controls, and read the result from m_defaults, the timer or the calendar model. For the
 * calendar pane a test first sets up m_calendarStore and calls m_calendar.refreshStatus(), and
 * builds the pane after that. The pane replaces widgets as its state changes, so tests flush
 * deferred deletions before they look for widgets again. The helpers collect row titles and
 * visible texts, so that rows can be checked by their wording.
 */
#include "fixtures/opened_urls.h"
#include "fixtures/shell_fixture.h"
#include "platform/vdir_calendar_store.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/wrapped_text.h"
#include "ui/settings/calendar_settings_pane.h"
#include "ui/settings/focus_settings_pane.h"
#include "ui/settings/general_settings_pane.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/setting_blocks.h"
#include "ui/settings/shortcut_settings_pane.h"
#include "ui/settings/task_settings_pane.h"
#include "ui/settings/theme_picker.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sizes the control to its hint first, because the segment rectangles depend on the size and a
// pane that was never shown may not have laid it out.
void clickSegment(MonoSegmented *control, int index)
{
    control->resize(control->sizeHint());
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRects().at(index).center());
}

// Returns the titles in the order findChildren meets the rows. The tests compare whole lists, so
// an added, missing or moved row makes them fail.
QStringList rowTitles(const QWidget &pane)
{
    QStringList titles;
    for (const SettingRow *row : pane.findChildren<SettingRow *>())
        titles << row->title();
    return titles;
}

} // namespace

using SettingsPanesTest = ShellFixture;

namespace {

// Builds a calendar whose source differs by account name and type, which is enough for the pane to
// group by account. The calendar's own type stays synced even when the source is local.
CalendarInfo calendar(const QString &id, const QString &title, const QString &account,
    CalendarSource::Type sourceType = CalendarSource::Type::synced)
{
    return {id, title, CalendarInfo::Type::synced, true, CalendarSource{account, sourceType}, u"#3366cc"_s};
}

// Gathers the texts of both label classes, plain labels first and wrapped ones after them, so the
// order is not that of the screen. Callers therefore ask whether a text is contained and do not
// rely on its place.
QStringList shownTexts(const QWidget &pane)
{
    // Widgets added to a shown layout appear once the event loop turns.
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QLabel *label : pane.findChildren<QLabel *>()) {
        // isVisibleTo tells whether the label would show if the pane did, so this also works for a
        // pane on which show() was never called.
        if (label->isVisibleTo(&pane))
            texts << label->text();
    }
    for (const WrappedLabel *label : pane.findChildren<WrappedLabel *>()) {
        if (label->isVisibleTo(&pane))
            texts << label->text();
    }
    return texts;
}

} // namespace

TEST_F(SettingsPanesTest, TheGeneralPaneStoresEveryControlsPick)
{
    GeneralSettingsPane pane(m_environment);
    pane.resize(583, 800);
    pane.show();
    // The third segment stores 2, which is the dark look, and the theme object has to follow
    // without a restart or a new pane.
    clickSegment(pane.appearance(), 2);
    EXPECT_EQ(m_defaults.stored(Settings::appearance), 2);
    EXPECT_TRUE(m_themes.isDark()) << "the theme follows at once";
    QTest::mouseClick(pane.themes()->swatches().at(3), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::surfaceTheme), 3);
    EXPECT_EQ(pane.themes()->selection(), 3);
    // The click names a point in the dot's own coordinates, where the calls around it use the
    // widget's centre.
    QTest::mouseClick(pane.accents()->dots().at(5), Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(m_defaults.stored(Settings::accentChoice), 5);
    EXPECT_EQ(pane.themes()->accent(), 5) << "the swatches' dots take the new accent";
    EXPECT_EQ(pane.accents()->dots().at(5)->accessibleName(), u"보라"_s);
    // Triggers the menu's action directly, without opening the menu, which would need a popup and
    // its own event handling.
    pane.startScreen()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(m_defaults.stored(Settings::startScreen), 3);
    EXPECT_EQ(pane.startScreen()->text(), u"노트 ▾"_s);
    // Index and value differ here: the second segment stores 2, because the weekdays count from 1.
    clickSegment(pane.firstWeekday(), 1);
    EXPECT_EQ(m_defaults.stored(Settings::firstWeekday), 2);
    QTest::mouseClick(pane.trayWindow(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::showMenuBarExtra), false);
    // Only four titles are expected although the pane has more controls; the swatches and accent
    // dots add no row title of their own.
    EXPECT_EQ(rowTitles(pane),
        (QStringList{u"모양"_s, u"시작 화면"_s, u"한 주의 시작"_s, u"메뉴 막대에 오늘 할 일 표시"_s}));
}

TEST_F(SettingsPanesTest, TheGeneralPaneShowsValuesWrittenFromOutsideItsChoices)
{
    // Values no choice stands for are written before the pane exists. The pane has to take them as
    // they are: the start screen shows an empty name before its arrow, and the selections keep 12
    // and -1 instead of moving to a valid choice.
    m_defaults.set(Settings::startScreen, 9);
    m_defaults.set(Settings::accentChoice, 12);
    m_defaults.set(Settings::surfaceTheme, -1);
    GeneralSettingsPane pane(m_environment);
    EXPECT_EQ(pane.startScreen()->text(), u" ▾"_s);
    EXPECT_EQ(pane.accents()->selection(), 12);
    EXPECT_EQ(pane.themes()->selection(), -1);
    m_defaults.set(Settings::startScreen, 1);
    EXPECT_EQ(pane.startScreen()->text(), u"캘린더 · 일 ▾"_s) << "a change elsewhere shows at once";
}

TEST_F(SettingsPanesTest, TheTaskPaneStoresThePriorityAndTheCompletedSwitch)
{
    TaskSettingsPane pane(m_environment);
    QStringList labels;
    // Joins title and stored value, as the numbers run against the names: P1 is 3 and P3 is 1.
    // Swapping titles without their values would change what a stored priority means.
    for (const MonoSegmented::Item &item : pane.priority()->items())
        labels << item.title + u'=' + QString::number(item.value.toLongLong());
    EXPECT_EQ(labels, (QStringList{u"—=0"_s, u"P3=1"_s, u"P2=2"_s, u"P1=3"_s}));
    clickSegment(pane.priority(), 3);
    EXPECT_EQ(m_defaults.stored(Settings::defaultPriority), 3);
    EXPECT_TRUE(pane.showCompleted()->isChecked());
    QTest::mouseClick(pane.showCompleted(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::showCompletedTasks), false);
    m_defaults.set(Settings::defaultPriority, 5);
    EXPECT_EQ(pane.priority()->selection(), QVariant(qint64(5))) << "a 5 selects no segment";
    EXPECT_EQ(rowTitles(pane),
        (QStringList{u"기본 우선순위"_s, u"프로젝트에 완료 항목 표시"_s, u"빠른 입력 문법"_s}));
}

TEST_F(SettingsPanesTest, TheFocusSteppersStoreTheirKeysWithinTheirRanges)
{
    FocusSettingsPane pane(m_environment);
    // Each row sets a start value, clicks once and names the result. Rows that start at a bound
    // must store that bound again, such as 120 up to 120. The others show the step: 5 to 6 for the
    // short break, 15 to 10 for the long one, 4 to 3 for the goal.
    const struct
    {
        MonoStepper *stepper;
        const Setting<qint64> &setting;
        qint64 start;
        bool up;
        qint64 stored;
        const char16_t *shown;
    } cases[] = {
        {pane.focusLength(), Settings::focusMinutes, 120, true, 120, u"2h"},
        {pane.focusLength(), Settings::focusMinutes, 5, false, 5, u"5m"},
        {pane.shortBreak(), Settings::breakMinutes, 5, true, 6, u"6m"},
        {pane.shortBreak(), Settings::breakMinutes, 30, true, 30, u"30m"},
        {pane.longBreak(), Settings::longBreakMinutes, 15, false, 10, u"10m"},
        {pane.longBreak(), Settings::longBreakMinutes, 60, true, 60, u"1h"},
        {pane.goal(), Settings::dailyFocusGoal, 16, true, 16, u"16"},
        {pane.goal(), Settings::dailyFocusGoal, 4, false, 3, u"3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.setting.key).toStdString());
        // The bound stepper picks up this write at once, so one pane can serve all the cases and
        // the click starts from c.start.
        m_defaults.set(c.setting, c.start);
        QTest::mouseClick(c.up ? c.stepper->increaseButton() : c.stepper->decreaseButton(), Qt::LeftButton);
        EXPECT_EQ(m_defaults.stored(c.setting), c.stored);
        EXPECT_EQ(c.stepper->text(), QString::fromUtf16(c.shown));
    }
}

TEST_F(SettingsPanesTest, ALengthReachesTheTimerOnlyWhileItIsIdle)
{
    FocusSettingsPane pane(m_environment);
    ASSERT_FALSE(m_pomodoro->isActive());
    ASSERT_EQ(m_pomodoro->phase(), PomodoroTimer::Phase::focus);
    // From the default of 25 minutes one step gives 30. The timer counts in seconds, so both its
    // total and its remaining time must be 30 * 60 = 1800.
    QTest::mouseClick(pane.focusLength()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_pomodoro->total(), 30 * 60.0);
    EXPECT_EQ(m_pomodoro->remaining(), 30 * 60.0);
    // The break length is stored too, but the idle timer stands in its focus phase, so its total
    // must not move.
    QTest::mouseClick(pane.shortBreak()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_pomodoro->total(), 30 * 60.0) << "the focus phase keeps the focus length";

    m_pomodoro->toggle();
    ASSERT_TRUE(m_pomodoro->isRunning());
    m_clock.advance(std::chrono::seconds(60));
    // The setting goes from 30 to 35 while the phase runs. The store takes it, but the running
    // phase keeps its 1800 seconds.
    QTest::mouseClick(pane.focusLength()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.value(Settings::focusMinutes), 35);
    EXPECT_EQ(m_pomodoro->total(), 30 * 60.0) << "a running phase keeps its length";
    m_pomodoro->toggle();
    ASSERT_FALSE(m_pomodoro->isRunning());
    // Paused is not idle: the setting is now 40, and the total is still that of the phase that was
    // begun.
    QTest::mouseClick(pane.focusLength()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_pomodoro->total(), 30 * 60.0) << "so does a paused one";
    // reset() ends the phase and reads the setting again, so both steps made in the meantime
    // arrive together: 30 + 5 + 5 = 40 minutes.
    m_pomodoro->reset();
    EXPECT_EQ(m_pomodoro->total(), 40 * 60.0) << "the next phase takes the new length";
}

TEST_F(SettingsPanesTest, TheShortcutListNamesLinuxKeys)
{
    const QList<ShortcutLine> lines = ShortcutSettingsPane::standardLines();
    // The comparison covers wording and order, so a shortcut added to or removed from the standard
    // lines has to be changed here as well.
    const QList<ShortcutLine> expected = {
        {u"Ctrl+1 – Ctrl+4"_s, u"캘린더 · 할 일 · 노트 · 집중"_s},
        {u"Ctrl+K"_s, u"검색 또는 명령"_s},
        {u"Ctrl+N"_s, u"새 할 일"_s},
        {u"Ctrl+Shift+N"_s, u"새 노트"_s},
        {u"Ctrl+Shift+E"_s, u"새 일정"_s},
        {u"Ctrl+[  Ctrl+]"_s, u"이전 / 다음 (일·주·월)"_s},
        {u"Ctrl+T"_s, u"오늘로 이동"_s},
        {u"␣"_s, u"집중 시작 / 일시정지 (집중 탭)"_s},
        {u"Ctrl+Del"_s, u"선택한 할 일 삭제"_s},
        {u"Ctrl+,"_s, u"설정"_s},
    };
    EXPECT_EQ(lines, expected);

    ShortcutSettingsPane pane(lines);
    QStringList shown;
    for (const SettingRow *row : pane.findChildren<SettingRow *>())
        shown << row->title() + u" | "_s + qobject_cast<QLabel *>(row->control())->text();
    EXPECT_EQ(shown.first(), u"캘린더 · 할 일 · 노트 · 집중 | Ctrl+1 – Ctrl+4"_s);
    EXPECT_EQ(shown.last(), u"설정 | Ctrl+,"_s);
    EXPECT_EQ(shown.size(), expected.size());
}

TEST_F(SettingsPanesTest, TheCalendarPaneShowsTheRowsOfEachAccessState)
{
    // Without read access the pane shows a help text and a button that depend on the state: not
    // yet asked offers to allow, while denied and add-only lead to the settings. Add-only has its
    // own help, since some access was already given.
    const struct
    {
        CalendarStore::Status status;
        const char16_t *help;
        const char16_t *button;
    } cases[] = {
        {CalendarStore::Status::notDetermined, u"iCloud·Google·Outlook 일정을 보려면 허용이 필요합니다",
            u"허용"},
        {CalendarStore::Status::denied, u"iCloud·Google·Outlook 일정을 보려면 허용이 필요합니다",
            u"설정 열기"},
        {CalendarStore::Status::writeOnly,
            u"'일정 추가만' 허용되어 있습니다. 일정을 보려면 '전체 접근'으로 바꿔 주세요", u"설정 열기"},
    };
    for (const auto &c : cases) {
        m_calendarStore.setStatus(c.status);
        // The calendar model holds its own status, so it has to read the store's new one before
        // the pane is built from it.
        m_calendar.refreshStatus();
        CalendarSettingsPane pane(m_environment);
        const QStringList texts = shownTexts(pane);
        ASSERT_TRUE(pane.accessButton());
        EXPECT_EQ(pane.accessButton()->text(), QString::fromUtf16(c.button));
        EXPECT_TRUE(texts.contains(QString::fromUtf16(c.help)));
        // Choosing the calendar for new events needs full access, so that row must be missing,
        // while the row for adding an account stays in each of these states.
        EXPECT_FALSE(texts.contains(u"새 일정 캘린더"_s));
        EXPECT_TRUE(texts.contains(u"계정 추가"_s));
        EXPECT_TRUE(pane.accountHeaders().isEmpty());
    }
}

TEST_F(SettingsPanesTest, TheCalendarPanesAccessButtonNeverOpensThePaneItself)
{
    OpenedUrls opened;
    const QString root = VdirCalendarStore::standardRoot();
    ASSERT_TRUE(QDir().mkpath(root));
    // The not yet asked state is left out because its button asks for access and opens nothing.
    for (const CalendarStore::Status status :
        {CalendarStore::Status::denied, CalendarStore::Status::writeOnly}) {
        SCOPED_TRACE(int(status));
        m_calendarStore.setStatus(status);
        m_calendar.refreshStatus();
        CalendarSettingsPane pane(m_environment);
        // Cleared for each status, so that the comparison below means exactly one URL was opened
        // by this click.
        opened.urls.clear();
        ASSERT_TRUE(pane.accessButton());
        pane.accessButton()->click();
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(root)})
            << "the calendar folder, where its access is set";
    }
}

TEST_F(SettingsPanesTest, WithoutAFileManagerTheCalendarFolderIsShownWithItsPathToCopy)
{
    OpenedUrls opened;
    const QString root = VdirCalendarStore::standardRoot();
    m_calendarStore.setStatus(CalendarStore::Status::fullAccess);
    m_calendar.refreshStatus();
    CalendarSettingsPane pane(m_environment);
    ASSERT_TRUE(pane.connectButton());
    pane.connectButton()->click();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(root)});
    EXPECT_FALSE(pane.copyPathButton()) << "the file manager opened the folder";

    // From here on the folder cannot be opened for the user, so the same button has to offer the
    // path as text with a button to copy it.
    opened.removeFileManager();
    pane.connectButton()->click();
    // A widget passed to deleteLater is still found as a child until its delete event has run.
    // Sending these events now makes the lookups below see just the rebuilt pane.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(pane.copyPathButton());
    EXPECT_EQ(pane.copyPathButton()->text(), u"경로 복사"_s);
    const QStringList texts = shownTexts(pane);
    EXPECT_TRUE(texts.contains(u"캘린더 폴더"_s));
    // Looks at the end of the text alone, so words in front of the path do not matter.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString &text) {
        return text.endsWith(root);
    })) << texts.join(u" | "_s).toStdString();
    // Emptied first, so that the path found afterwards can only have come from the copy button.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(pane.copyPathButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), root);
}

TEST_F(SettingsPanesTest, AllowingAccessFillsTheAccountGroups)
{
    m_calendarStore.setStatus(CalendarStore::Status::notDetermined);
    // Sets the reply to the coming request. The status itself stays undecided until the button is
    // clicked, so the pane begins with its access row.
    m_calendarStore.setAccessAnswer(CalendarStore::Status::fullAccess);
    // Four calendars in three accounts, one of which holds two. That gives the three headers, the
    // total of four and the 2/2 count expected below.
    const QList<CalendarInfo> calendars = {calendar(u"a"_s, u"업무"_s, u"회사"_s),
        calendar(u"b"_s, u"개인"_s, u"집"_s), calendar(u"c"_s, u"가족"_s, u"집"_s),
        calendar(u"d"_s, u"메모"_s, u"이 컴퓨터"_s, CalendarSource::Type::local)};
    m_calendarStore.setCalendars(calendars);
    m_calendarStore.setDefaultCalendar(calendars.at(3));
    m_calendar.refreshStatus();
    CalendarSettingsPane pane(m_environment);
    ASSERT_TRUE(pane.accessButton());
    QTest::mouseClick(pane.accessButton(), Qt::LeftButton);
    // The reply does not have to arrive within the click, so the event loop runs until the model
    // has taken it over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_calendar.status() == CalendarStore::Status::fullAccess; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane.accessButton(), nullptr) << "full access removes the access row";
    ASSERT_EQ(pane.accountHeaders().size(), 3);
    const QStringList texts = shownTexts(pane);
    EXPECT_TRUE(texts.contains(u"4개 캘린더"_s));
    EXPECT_TRUE(texts.contains(u"2/2 SHOWN"_s));
    // Either order of the two names is accepted, as this test is about the grouping and not the
    // sorting.
    EXPECT_TRUE(texts.contains(u"개인 · 가족"_s) || texts.contains(u"가족 · 개인"_s));
    EXPECT_TRUE(texts.contains(CalendarSettingsPane::defaultCalendarText(m_calendar)));
    EXPECT_TRUE(CalendarSettingsPane::defaultCalendarText(m_calendar).startsWith(u"메모 · 이 컴퓨터"_s));
}

TEST_F(SettingsPanesTest, ASwitchHidesACalendarEverywhereAndTheGroupCountsIt)
{
    m_calendarStore.setStatus(CalendarStore::Status::fullAccess);
    m_calendarStore.setCalendars(
        {calendar(u"b"_s, u"개인"_s, u"집"_s), calendar(u"c"_s, u"가족"_s, u"집"_s)});
    m_calendar.refreshStatus();
    CalendarSettingsPane pane(m_environment);
    pane.show();
    ASSERT_EQ(pane.accountHeaders().size(), 1);
    // The switches are created when a group opens, so a closed group has none to find, not even
    // hidden ones.
    EXPECT_TRUE(pane.findChildren<MonoToggle *>().isEmpty()) << "groups start closed";
    QTest::mouseClick(pane.accountHeaders().first(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<MonoToggle *> switches = pane.findChildren<MonoToggle *>();
    ASSERT_EQ(switches.size(), 2);
    for (MonoToggle *toggle : switches)
        EXPECT_TRUE(toggle->isChecked());
    // Hiding a calendar makes the pane rebuild its groups. The pointers in the list may then be
    // gone, so the later check searches the pane again.
    QTest::mouseClick(switches.first(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_calendar.hiddenIDs().size(), 1);
    // The hidden calendar has to reach both the model and the stored setting; with only the first
    // it would be back after a restart.
    EXPECT_EQ(m_defaults.value(Settings::hiddenCalendarIDs).size(), 1);
    EXPECT_TRUE(shownTexts(pane).contains(u"1/2 SHOWN"_s));
    // Without the flush above, switches waiting for deletion could be counted as well and the
    // number would not be 2.
    EXPECT_EQ(pane.findChildren<MonoToggle *>().size(), 2) << "the group stays open";
}

TEST_F(SettingsPanesTest, ACalendarSaysHowManyOfItsFilesCouldNotBeRead)
{
    CalendarInfo broken = calendar(u"b"_s, u"개인"_s, u"집"_s);
    // Two unreadable files here and one in the other calendar of the same account: the closed
    // group shows the sum, 3, and the opened one shows 2 and 1 beside their calendars.
    broken.unreadableFiles = 2;
    CalendarInfo family = calendar(u"c"_s, u"가족"_s, u"집"_s);
    family.unreadableFiles = 1;
    m_calendarStore.setStatus(CalendarStore::Status::fullAccess);
    m_calendarStore.setCalendars({broken, family, calendar(u"d"_s, u"업무"_s, u"회사"_s)});
    m_calendar.refreshStatus();
    CalendarSettingsPane pane(m_environment);
    pane.show();
    QStringList texts = shownTexts(pane);
    EXPECT_TRUE(texts.contains(u"가족 · 개인 · 읽지 못한 파일 3개"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"업무"_s)) << "a calendar that read whole says nothing";
    QTest::mouseClick(pane.accountHeaders().at(0), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read again after the click, since the first list still holds the texts of the closed group.
    texts = shownTexts(pane);
    EXPECT_TRUE(texts.contains(u"읽지 못한 파일 2개"_s));
    EXPECT_TRUE(texts.contains(u"읽지 못한 파일 1개"_s));
}

TEST_F(SettingsPanesTest, TheTimeGridSteppersStayInTheirRanges)
{
    CalendarSettingsPane pane(m_environment);
    EXPECT_EQ(pane.dayStart()->text(), u"08:00"_s);
    EXPECT_EQ(pane.eventLength()->text(), u"1h"_s);
    QTest::mouseClick(pane.eventLength()->increaseButton(), Qt::LeftButton);
    // The length moves in steps of 15 minutes, so the default hour becomes 75, shown as 1h 15m.
    EXPECT_EQ(m_defaults.stored(Settings::defaultEventMinutes), 75);
    EXPECT_EQ(pane.eventLength()->text(), u"1h 15m"_s);
    // Starts at the lower bound, where a step down would give 0 but has to store 15 again.
    m_defaults.set(Settings::defaultEventMinutes, 15);
    QTest::mouseClick(pane.eventLength()->decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::defaultEventMinutes), 15);
    // The day's start does not wrap around: an increase at 23 stays there and does not go on to 0,
    // and a decrease at 0 stays at 00:00.
    m_defaults.set(Settings::dayStartHour, 23);
    QTest::mouseClick(pane.dayStart()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::dayStartHour), 23);
    EXPECT_EQ(pane.dayStart()->text(), u"23:00"_s);
    m_defaults.set(Settings::dayStartHour, 0);
    QTest::mouseClick(pane.dayStart()->decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(pane.dayStart()->text(), u"00:00"_s);
}
