/*
 * Builds the notification and voice settings and keeps them in step with the stored settings. The
 * constructor lays out the rows and ties each toggle to its key; the click handlers that
 * reschedule are connected after those bindings, so they run on the value just stored. The
 * permission status takes a separate path: refresh() reads it, keeps it in m_status and lets
 * showStatus() redraw the row and its button. The briefing, the speaker and the notification
 * centre may each be null in the environment, and the code that uses them then does nothing.
 */
#include "ui/settings/notification_settings_pane.h"

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_reminders.h"
#include "core/voice/briefing_scheduler.h"
#include "core/voice/speaker.h"
#include "linux/platform.h"
#include "platform/api/clock.h"
#include "platform/api/installed_app.h"
#include "platform/api/notification_center.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_toggle.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"

#include <QHBoxLayout>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Shared by the permission, play and stop buttons.
constexpr MonoButtonStyle compact{.filled = false, .mono = false, .compact = true};

// Equals the initial m_status, so until a status is read the button offers to ask and does not
// open the desktop's settings.
constexpr int notDetermined = 0;
constexpr int denied = 1;

} // namespace

// The controls are made without a parent here. Each gets one when its SettingRow, or the layout of
// the preview widget, takes it over further down.
NotificationSettingsPane::NotificationSettingsPane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_permission(new MonoButton(QString(), compact))
    , m_spoken(new MonoToggle)
    , m_voiceConfirm(new MonoToggle)
    , m_briefing(new MonoToggle)
    , m_time(new QTimeEdit)
    , m_play(new MonoButton(u"재생"_s, compact))
    , m_stop(new MonoButton(u"정지"_s, compact))
    , m_recheck(environment.clock->makeTimer())
{
    Defaults &defaults = *environment.defaults;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);

    // m_statusRow has to exist before showStatus() runs, because that writes into the row without
    // checking it.
    auto *notifications = new SettingGroup(u"Notifications"_s);
    m_statusRow = new SettingRow(u"알림 권한"_s, statusText(m_status), m_permission);
    notifications->add(m_statusRow);
    notifications->add(
        new SettingRow(u"할 일 알림"_s, u"할 일 인스펙터의 REMIND에서 마감 기준으로 설정합니다"_s, nullptr));
    notifications->add(
        new SettingRow(u"집중 종료"_s, u"집중·휴식이 끝나면 알림과 소리로 알려 줍니다"_s, nullptr));
    layout->addWidget(notifications);
    // The one-second wait after a click on "허용" ends in the same refresh() that runs when the pane
    // is shown.
    connect(m_recheck.get(), &ClockTimer::timeout, this, &NotificationSettingsPane::refresh);
    connect(m_permission, &QAbstractButton::clicked, this, [this] {
        if (m_status == notDetermined)
            // The desktop asks nobody: the status is simply read again.
            m_recheck->start(std::chrono::milliseconds(statusRecheckMsecs));
        else
            Platform::openNotificationSettings();
    });
    showStatus();

    // These bindings come before the click handlers below on purpose: Qt calls slots in the order
    // they were connected. With the order swapped, resyncReminders() and refreshBriefing() would
    // run while the old value is still stored.
    SettingBinding::bind(m_spoken, defaults, Settings::spokenReminders);
    SettingBinding::bind(m_voiceConfirm, defaults, Settings::voiceConfirm);
    SettingBinding::bind(m_briefing, defaults, Settings::briefingEnabled);
    // After the binding stored the value: what depends on it is scheduled again.
    connect(m_spoken, &QAbstractButton::clicked, this, [this] {
        // The spoken setting touches both the reminders already scheduled and the briefing, so
        // both are brought up to date; the briefing toggle needs only the second.
        resyncReminders();
        refreshBriefing();
    });
    connect(m_briefing, &QAbstractButton::clicked, this, &NotificationSettingsPane::refreshBriefing);

    m_time->setDisplayFormat(u"HH:mm"_s);
    m_time->setFont(DesignFont::mono(12));
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Shows the stored hour and minute together, whichever of the two keys changed. Values out of
    // range are clamped for display only: a stored 25:70 shows as 23:59, and the store keeps what
    // it has.
    const auto showTime = [this, &defaults](qint64) {
        const QTime time(int(std::clamp<qint64>(defaults.value(Settings::briefingHour), 0, 23)),
            int(std::clamp<qint64>(defaults.value(Settings::briefingMinute), 0, 59)));
        // Without the blocker, setTime() would emit timeChanged, and merely showing a stored time
        // would write it back and schedule a briefing refresh.
        const QSignalBlocker quiet(m_time);
        m_time->setTime(time);
    };
    SettingBinding::follow(defaults, Settings::briefingHour, m_time, showTime);
    SettingBinding::follow(defaults, Settings::briefingMinute, m_time, showTime);
    // Stores a picked time as two keys. `time` is a copy, so the minute stays right even though
    // storing the hour makes showTime run in between: going from 07:30 to 08:45, the field may
    // hold 08:30 for a moment before the second set() brings 08:45. An invalid time is stored as
    // 07:30.
    connect(m_time, &QTimeEdit::timeChanged, this, [this, &defaults](QTime time) {
        defaults.set(Settings::briefingHour, time.isValid() ? time.hour() : 7);
        defaults.set(Settings::briefingMinute, time.isValid() ? time.minute() : 30);
        // Hour and minute together lead to one refresh.
        if (m_environment.briefing)
            m_environment.briefing->scheduleRefresh(std::chrono::milliseconds(briefingDelayMsecs));
    });

    auto *preview = new QWidget;
    auto *buttons = new QHBoxLayout(preview);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    buttons->addWidget(m_play);
    buttons->addWidget(m_stop);
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        BriefingScheduler *briefing = m_environment.briefing;
        // The briefing keeps a store only once it was started (by the installed program).
        if (!briefing || !briefing->context() || !m_environment.speaker)
            return;
        // The preview is about the current day by the environment's clock, whatever time is set
        // for the briefing.
        const QDateTime today = Dates::startOfDay(m_environment.clock->now());
        m_environment.speaker->speak(briefing->text(today, *briefing->context(), false));
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_environment.speaker)
            m_environment.speaker->stop();
    });

    auto *voice = new SettingGroup(u"Voice"_s);
    voice->add(new SettingRow(u"알림을 음성으로 읽기"_s,
        u"할 일 알림 때 \"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다\"처럼 읽어 줍니다. 무음 모드에서는 소리가 나지 않습니다"_s,
        m_spoken));
    voice->add(new SettingRow(u"말로 등록하면 음성으로 답하기"_s,
        u"\"네, 오늘 저녁 7시 회의 등록했습니다. 10분 전에 알려 드릴게요.\""_s, m_voiceConfirm));
    voice->add(new SettingRow(u"매일 브리핑"_s,
        u"정한 시각에 오늘 일정과 할 일을 요약해 읽어 줍니다. 알림을 누르면 전체를 읽어 줍니다"_s,
        m_briefing));
    m_timeRow = new SettingRow(u"브리핑 시각"_s, {}, m_time);
    voice->add(m_timeRow);
    voice->add(new SettingRow(u"오늘 브리핑 들어보기"_s, {}, preview));
    layout->addWidget(voice);
    // follow() also calls the function at once, so the time row starts out hidden when the
    // briefing is off.
    SettingBinding::follow(
        defaults, Settings::briefingEnabled, m_timeRow, [row = m_timeRow](bool on) { row->setVisible(on); });
}

// Defined here because the header only declares ClockTimer, and the unique_ptr needs the complete
// type to delete it.
NotificationSettingsPane::~NotificationSettingsPane() = default;

QString NotificationSettingsPane::statusText(int status)
{
    // Codes 2, 3 and 4 all read as allowed. Code 0 and any code not listed fall to the default,
    // "아직 묻지 않음".
    switch (status) {
    case denied:
        return u"꺼져 있음"_s;
    case 2:
    case 3:
    case 4:
        return u"허용됨"_s;
    default:
        return u"아직 묻지 않음"_s;
    }
}

void NotificationSettingsPane::refresh()
{
    // Leaves m_status and the row as they were when the program is not installed or has no
    // notification centre.
    if (!Platform::isInstalledApp() || !m_environment.notifications)
        return;
    m_status = m_environment.notifications->authorizationStatus();
    showStatus();
}

// Compares every task against one moment, read once before the loop. A task without a valid alert
// date is passed over, and so is one whose alert is exactly now or earlier. Needs the context and
// the reminders to be present in the environment.
void NotificationSettingsPane::resyncReminders()
{
    const QDateTime now = m_environment.clock->now();
    for (const TaskItem *task : m_environment.context->fetch<TaskItem>()) {
        if (task->alertDate().isValid() && task->alertDate() > now)
            m_environment.reminders->sync(*task);
    }
}

// Reads the status at each showing, so that a permission changed in the desktop's settings appears
// when the pane is next shown.
void NotificationSettingsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void NotificationSettingsPane::showStatus()
{
    m_statusRow->setDetail(statusText(m_status));
    m_permission->setText(m_status == notDetermined ? u"허용"_s : u"설정 열기"_s);
    // The two captions differ in width, so the layout is told to ask for the button's size again.
    m_permission->updateGeometry();
}

// Does nothing without a briefing scheduler.
void NotificationSettingsPane::refreshBriefing()
{
    if (m_environment.briefing)
        m_environment.briefing->refresh(true);
}
