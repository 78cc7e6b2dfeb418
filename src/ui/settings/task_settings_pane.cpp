/*
 * Lays out the task settings as three rows in one group: two controls, each bound to its key in
 * the environment's defaults, and a text-only row of quick-entry examples.
 */
#include "ui/settings/task_settings_pane.h"

#include "core/store/task_codes.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// From no priority to the highest, so P1 stands at the right end.
QList<MonoSegmented::Item> priorityItems()
{
    // A segment's value is the priority's enum number, not its place in the row, so reordering the
    // segments leaves the values alone.
    const auto code = [](TaskPriority priority) { return QVariant(static_cast<qint64>(priority)); };
    return {{code(TaskPriority::none), u"—"_s}, {code(TaskPriority::low), u"P3"_s},
        {code(TaskPriority::medium), u"P2"_s}, {code(TaskPriority::high), u"P1"_s}};
}

} // namespace

TaskSettingsPane::TaskSettingsPane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_priority(new MonoSegmented(priorityItems()))
    , m_showCompleted(new MonoToggle)
{
    // `environment.defaults` is dereferenced here, so it must be set before the pane is built.
    SettingBinding::bind(m_priority, *environment.defaults, Settings::defaultPriority);
    SettingBinding::bind(m_showCompleted, *environment.defaults, Settings::showCompletedTasks);

    auto *group = new SettingGroup(u"Tasks"_s);
    group->add(
        new SettingRow(u"기본 우선순위"_s, u"빠른 입력에서 !p1 등으로 바꿀 수 있습니다"_s, m_priority));
    group->add(new SettingRow(u"프로젝트에 완료 항목 표시"_s, {}, m_showCompleted));
    // This row passes no control; the examples are its detail text.
    group->add(new SettingRow(u"빠른 입력 문법"_s,
        u"내일 · 모레 · 금요일 · 10/20 · 14시 · 오후 2시반 · #프로젝트 · !p1 · 매주"_s, nullptr));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}
