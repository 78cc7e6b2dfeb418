#include "ui/state/command_palette.h"

#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/tasks/quick_add_parser.h"
#include "core/text/plain_text.h"
#include "platform/api/clock.h"
#include "ui/state/app_state.h"
#include "ui/state/command_registry.h"

#include <QAction>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <optional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

const QString commandsSection = u"Commands"_s;
const QString dot = u" · "_s;
// The rows of a list searched at once past those an earlier search found, at first and at most,
// and how many are looked at one by one before a pass over the texts of all records.
constexpr int firstRun = 64;
constexpr int longestRun = 4096;
constexpr int lookedBeforePass = 192;

} // namespace

CommandPalette::CommandPalette(
    const ShellEnvironment &environment, PaletteSearchIndex *index, QObject *parent)
    : QObject(parent)
    , m_env(environment)
    , m_index(index)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &CommandPalette::refresh);
    // The list shows the state of the moment it is built: follow everything it reads.
    connect(m_env.context, &ModelContext::inserted, this, &CommandPalette::onStoreChanged);
    connect(m_env.context, &ModelContext::removed, this, &CommandPalette::onStoreChanged);
    connect(m_env.context, &ModelContext::changed, this, &CommandPalette::onStoreChanged);
    connect(m_env.commands, &CommandRegistry::commandsChanged, this, &CommandPalette::scheduleRefresh);
    connect(m_env.calendar, &CalendarService::revisionChanged, this, &CommandPalette::scheduleRefresh);
    connect(m_env.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::appearance.key)
            scheduleRefresh();
    });
    refresh();
}

void CommandPalette::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
    setHighlighted(0);
}

void CommandPalette::setHighlighted(int index)
{
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    Q_EMIT highlightedChanged(index);
}

void CommandPalette::moveDown()
{
    setHighlighted(std::min<int>(m_highlighted + 1, std::max<int>(0, m_results.size() - 1)));
}

void CommandPalette::moveUp()
{
    setHighlighted(std::max(m_highlighted - 1, 0));
}

void CommandPalette::run()
{
    if (m_highlighted < 0 || m_highlighted >= m_results.size())
        return;
    // Hiding may delete the palette: keep the action, and run it once the palette is gone.
    const std::function<void()> action = m_results.at(m_highlighted).action;
    m_env.appState->setShowPalette(false);
    QMetaObject::invokeMethod(m_env.appState, action, Qt::QueuedConnection);
}

void CommandPalette::close()
{
    m_env.appState->setShowPalette(false);
}

void CommandPalette::scheduleRefresh()
{
    m_refresh.start();
}

void CommandPalette::onStoreChanged()
{
    // The lists' rows move and the texts change: the next search starts from the first row.
    m_taskScans.clear();
    m_noteScans.clear();
    scheduleRefresh();
}

void CommandPalette::refresh()
{
    m_refresh.stop();
    m_results = search(PlainText::trimmed(m_query).toString());
    Q_EMIT resultsChanged();
}

QList<CommandPalette::Item> CommandPalette::commands() const
{
    const CommandRegistry *registry = m_env.commands;
    QList<Item> items;
    for (const CommandRegistry::Command &command : registry->commands()) {
        QAction *action = command.action;
        if (command.glyph.isEmpty() || !action || !action->isVisible() || !action->isEnabled())
            continue;
        items.append({command.id, commandsSection, registry->paletteTitle(command), registry->detail(command),
            command.glyph, [action = QPointer<QAction>(action)] {
                if (action)
                    action->trigger();
            }});
    }
    return items;
}

QList<CommandPalette::Item> CommandPalette::search(const QString &q)
{
    QList<Item> all = commands();
    if (q.isEmpty())
        return all.mid(0, emptyQueryCommands);

    const QString folded = PlainText::searchKey(q);
    QList<Item> items;
    for (Item &command : all) {
        if (items.size() == commandLimit)
            break;
        if (PlainText::searchKey(command.title).contains(folded)
            || PlainText::searchKey(command.detail).contains(folded))
            items.append(std::move(command));
    }
    const QDateTime now = m_env.clock->now();
    const PaletteSearchIndex::Line line(folded);
    appendTasks(items, line);
    appendNotes(items, line);
    appendEvents(items, q, now);
    appendCreateRows(items, q, now);
    return items;
}

template <class Model>
QList<Model *> CommandPalette::firstMatches(
    const RecordList<Model> &list, Scans &scans, const PaletteSearchIndex::Line &line, int limit)
{
    const QString &folded = line.folded;
    Scan next{folded, {}, 0};
    // A line with a unit that none of the records' texts has is in none of them: no row is looked
    // at. Else the earlier search nearest to this line: of those whose line this one holds, the
    // longest, the latest of equals.
    bool heldByNone = false;
    if constexpr (std::is_same_v<Model, Note>)
        heldByNone = m_index->noNoteHolds(line);
    else
        heldByNone = m_index->noTaskHolds(line);
    const Scan *nearest = nullptr;
    if (heldByNone)
        next.examined = int(list.size());
    for (const Scan &scan : std::as_const(scans)) {
        if (!heldByNone && folded.contains(scan.folded)
            && (!nearest || scan.folded.size() >= nearest->folded.size()))
            nearest = &scan;
    }
    // Looks at `rows` in turn until the limit is reached; gives how many it looked at.
    const auto look = [&](const QList<int> &rows) {
        QList<Model *> records;
        records.reserve(rows.size());
        for (const int row : rows)
            records.append(list.at(row));
        qsizetype examined = 0;
        for (const qsizetype at : m_index->firstHolding(records, line, limit - next.found.size(), &examined))
            next.found.append(rows[at]);
        return examined;
    };
    if (nearest) {
        look(nearest->found);
        // Every row that search looked at that could match has been looked at again.
        next.examined = next.found.size() < limit ? nearest->examined : next.found.last() + 1;
    }
    // The rest a run of rows at a time, each run twice the one before, so that a line the first
    // rows hold looks at few more. Past the first runs, only the rows of the records that one pass
    // over the texts of all of them found, which costs far less than looking at each row's.
    std::optional<QSet<const Model *>> mayHold;
    for (int run = firstRun, looked = 0; next.examined < list.size() && next.found.size() < limit;
         looked += run, run = std::min(2 * run, longestRun)) {
        if (looked >= lookedBeforePass && !mayHold) {
            if constexpr (std::is_same_v<Model, Note>)
                mayHold = m_index->notesThatMayHold(line);
            else
                mayHold = m_index->tasksThatMayHold(line);
        }
        if (mayHold && mayHold->isEmpty()) {
            next.examined = int(list.size());
            break;
        }
        QList<int> rows;
        int row = next.examined;
        for (; row < list.size() && rows.size() < run; ++row) {
            if (!mayHold || mayHold->contains(list.at(row)))
                rows.append(row);
        }
        const qsizetype lookedAt = look(rows);
        next.examined = lookedAt < rows.size() ? rows[lookedAt - 1] + 1 : row;
    }
    QList<Model *> records;
    for (const int row : std::as_const(next.found))
        records.append(list.at(row));
    scans.removeIf([&folded](const Scan &scan) { return scan.folded == folded; });
    if (scans.size() == keptScans)
        scans.removeFirst();
    scans.append(std::move(next));
    return records;
}

void CommandPalette::appendTasks(QList<Item> &items, const PaletteSearchIndex::Line &line)
{
    const QList<TaskItem *> best = firstMatches(m_index->orderedTasks(), m_taskScans, line, taskLimit);
    AppState *app = m_env.appState;
    for (TaskItem *task : std::as_const(best)) {
        const bool done = task->status() == TaskStatus::done;
        QStringList parts;
        if (task->dueDate().isValid())
            parts << Fmt::mmdd(task->dueDate());
        if (task->project())
            parts << task->project()->title();
        if (done)
            parts << u"DONE"_s;
        items.append({u"task-"_s + UuidText::format(task->uid()), u"Tasks"_s, task->title(), parts.join(dot),
            done ? u"☑"_s : u"☐"_s, [app, task] {
                // The row may have been chosen after the task was deleted elsewhere.
                if (!task->isDeleted())
                    app->open(*task);
            }});
    }
}

void CommandPalette::appendNotes(QList<Item> &items, const PaletteSearchIndex::Line &line)
{
    AppState *app = m_env.appState;
    for (Note *note : firstMatches(m_index->orderedNotes(), m_noteScans, line, noteLimit)) {
        items.append({u"note-"_s + UuidText::format(note->uid()), u"Notes"_s, note->displayTitle(),
            Fmt::mmdd(note->date()), u"▤"_s, [app, note] {
                if (!note->isDeleted())
                    app->open(*note);
            }});
    }
}

void CommandPalette::appendEvents(QList<Item> &items, const QString &q, const QDateTime &now) const
{
    AppState *app = m_env.appState;
    for (const CalendarEvent &event : m_env.calendar->search(q, now, eventLimit)) {
        const QDateTime day = Dates::startOfDay(event.startDate);
        items.append({u"event-"_s + event.eventIdentifier + u'-' + Dates::secondsText(event.startDate),
            u"Events"_s, event.title, Fmt::mmddTime(event.startDate), u"▦"_s, [app, day] {
                app->setSelectedDate(day);
                app->setCalendarMode(CalendarMode::day);
                app->setTab(MainTab::calendar);
            }});
    }
}

void CommandPalette::appendCreateRows(QList<Item> &items, const QString &q, const QDateTime &now) const
{
    const RecordList<TaskItem> &projects = m_index->projects();
    QStringList projectTitles;
    projectTitles.reserve(projects.size());
    for (int row = 0; row < projects.size(); ++row)
        projectTitles << projects.at(row)->title();
    const QuickAddResult r = QuickAddParser::parse(q, now, projectTitles);
    if (r.title.isEmpty())
        return;

    TaskItem *project = nullptr;
    if (r.projectName) {
        // The first of the projects with that title, in sort order.
        const qsizetype match = projectTitles.indexOf(*r.projectName);
        project = match >= 0 ? projects.at(int(match)) : nullptr;
    }
    const QDateTime due = r.dueDate(now);
    const QString detail = !due.isValid() ? u"수신함"_s : r.hasTime() ? Fmt::mmddTime(due) : Fmt::mmdd(due);
    AppState *app = m_env.appState;
    QPointer<ModelContext> context = m_env.context;
    Clock *clock = m_env.clock;
    items.append({u"quick-add"_s, u"Create"_s, u"할 일 추가: "_s + r.title, detail, u"+"_s,
        [app, context, clock, r, due, project] {
            if (!context)
                return;
            auto task = std::make_unique<TaskItem>(
                r.title, due, r.priority.value_or(TaskPriority::none), false, clock->now());
            task->setHasDueTime(r.hasTime());
            task->setRepeatType(r.repeatType);
            task->setRepeatInterval(r.repeatInterval);
            TaskItem *inserted = context->insert(std::move(task));
            if (project && !project->isDeleted())
                inserted->setProject(project);
            // A failed save leaves the task in the context for the next one.
            context->save();
            app->open(*inserted);
        }});
    const QDateTime today = Dates::startOfDay(now);
    items.append({u"quick-note"_s, u"Create"_s, u"노트 만들기: "_s + q, QString(), u"+"_s,
        [app, context, q, today, now] {
            if (!context)
                return;
            Note *note = context->insert(std::make_unique<Note>(q, QString(), today, now));
            context->save();
            app->open(*note);
        }});
}
