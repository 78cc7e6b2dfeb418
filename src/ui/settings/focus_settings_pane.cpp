/*
 * Builds four steppers bound to the stored settings and places them in one group. A changed phase
 * length passes through the binding first and then reaches the timer through resetDuration, so the
 * connections must be made in that order.
 */
#include "ui/settings/focus_settings_pane.h"

#include "core/focus/pomodoro_timer.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FocusSettingsPane::FocusSettingsPane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_focus(new MonoStepper(5, 120, 5, StepperFormat::minutes))
    , m_short(new MonoStepper(1, 30, 1, StepperFormat::minutes))
    , m_long(new MonoStepper(5, 60, 5, StepperFormat::minutes))
    , m_goal(new MonoStepper(1, 16, 1))
{
    Defaults &defaults = *environment.defaults;
    SettingBinding::bind(m_focus, defaults, Settings::focusMinutes);
    SettingBinding::bind(m_short, defaults, Settings::breakMinutes);
    SettingBinding::bind(m_long, defaults, Settings::longBreakMinutes);
    // The goal is bound like the lengths but left out of the loop below, since it is a number of
    // sessions and changes no duration.
    SettingBinding::bind(m_goal, defaults, Settings::dailyFocusGoal);
    // After the binding has stored the length: an idle timer takes it, a started phase keeps its own.
    for (MonoStepper *length : {m_focus, m_short, m_long})
        connect(length, &MonoStepper::valueChanged, environment.pomodoro, &PomodoroTimer::resetDuration);

    auto *lengths = new QWidget;
    auto *row = new QHBoxLayout(lengths);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The steppers carry no labels of their own here: their order must match the help text of the
    // row, focus, short break, long break.
    row->addWidget(m_focus);
    row->addWidget(m_short);
    row->addWidget(m_long);

    auto *group = new SettingGroup(u"Focus"_s);
    group->add(new SettingRow(u"세션 길이"_s, u"집중 · 짧은 휴식 · 긴 휴식(4번째 집중 뒤)"_s, lengths));
    group->add(new SettingRow(u"하루 목표 세션"_s, {}, m_goal));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}
