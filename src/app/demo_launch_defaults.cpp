/*
 * Turns stored launch settings into the app's opening state, in two passes over the same AppState.
 * The first pass parses raw texts for tab, calendar mode and palette and never looks at the store.
 * The second needs demo mode, fetches tasks and notes and picks by title. Its steps build on one
 * another: the detail pages copy the selection just made, and a task named by a setting then
 * replaces both.
 */
#include "app/demo_launch_defaults.h"

#include "core/demo/demo_mode.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "ui/state/app_state.h"

using namespace Qt::StringLiterals;

namespace {

// One title can be spelled with composed or decomposed code points, as Hangul often is, so both
// sides of a comparison pass through here.
QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

template <class Model, class Predicate> Model *firstMatch(const QList<Model *> &records, Predicate matches)
{
    for (Model *record : records) {
        if (matches(*record))
            return record;
    }
    return nullptr;
}

TaskItem *taskTitledFrom(const QList<TaskItem *> &tasks, const QString &prefix)
{
    const QString wanted = nfc(prefix);
    return firstMatch(
        tasks, [&wanted](const TaskItem &task) { return nfc(task.title()).startsWith(wanted); });
}

} // namespace

namespace DemoMode {

void apply(AppState &state, const Defaults &defaults)
{
    if (const std::optional<QString> raw = defaults.stored(Settings::bwTab)) {
        if (const std::optional<MainTab> tab = MainTabs::fromRawValue(*raw))
            state.setTab(*tab);
    }
    if (const std::optional<QString> raw = defaults.stored(Settings::bwMode)) {
        if (const std::optional<CalendarMode> mode = CalendarModes::fromRawValue(*raw))
            state.setCalendarMode(*mode);
    }
    if (defaults.value(Settings::bwPalette))
        state.setShowPalette(true);
}

void selectDefaults(AppState &state, const ModelContext &context, const Defaults &defaults)
{
    if (!isOn(defaults))
        return;

    const QList<TaskItem *> tasks = context.fetch<TaskItem>();
    const TaskItem *booking = taskTitledFrom(tasks, bookingTaskTitle);
    // Without a booking task a null id is set, rather than leaving the earlier selection.
    state.setSelectedTaskID(booking ? booking->uid() : QUuid());

    const QList<Note *> notes = context.fetch<Note>();
    const QString noteTitle = nfc(defaults.value(Settings::bwPdfNote) ? pdfNoteTitle : tripNoteTitle);
    const Note *note = firstMatch(notes, [&noteTitle](const Note &n) { return nfc(n.title()) == noteTitle; });
    if (const std::optional<QString> prefix = defaults.stored(Settings::bwNote)) {
        const QString wanted = nfc(*prefix);
        // The separate variable keeps the default note when no title begins with the prefix.
        if (const Note *named
            = firstMatch(notes, [&wanted](const Note &n) { return nfc(n.title()).startsWith(wanted); }))
            note = named;
    }
    state.setSelectedNoteID(note ? note->uid() : QUuid());

    // Reads the ids back from the state, so it must follow both selections.
    if (defaults.value(Settings::bwDetail)) {
        state.setPhoneTaskDetail(state.selectedTaskID());
        state.setPhoneNoteDetail(state.selectedNoteID());
    }
    if (defaults.value(Settings::bwSettings))
        state.setSheet(SheetKind::settings());
    if (defaults.value(Settings::bwNewEvent))
        state.newEvent();

    if (tasks.isEmpty())
        return;
    if (const std::optional<QString> prefix = defaults.stored(Settings::bwTask)) {
        if (const TaskItem *task = taskTitledFrom(tasks, *prefix)) {
            // Opens the detail page even without the detail setting, and keeps it on the selected
            // task.
            state.setSelectedTaskID(task->uid());
            state.setPhoneTaskDetail(task->uid());
        }
    }
    if (const std::optional<QString> title = defaults.stored(Settings::bwProject)) {
        const QString wanted = nfc(*title);
        // The project test passes over an ordinary task of the same title.
        const TaskItem *project = firstMatch(tasks,
            [&wanted](const TaskItem &task) { return task.isProject() && nfc(task.title()) == wanted; });
        if (project)
            state.setTaskFilter(TaskFilter::project(project->uid()));
    }
}

} // namespace DemoMode
