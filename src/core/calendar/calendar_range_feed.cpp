#include "core/calendar/calendar_range_feed.h"

#include "core/calendar/calendar_service.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"

#include <QEvent>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The first row of `list`, ordered by `date`, whose date is not before `bound`.
template <class Model, class Date>
int firstFrom(const RecordList<Model> &list, const QDateTime &bound, Date date)
{
    int low = 0;
    int high = int(list.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (std::invoke(date, *list.at(middle)) < bound)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The records of `list`, ordered by `date`, dated in [from, to): a month crowded with notes costs
// two searches and a copy of its rows.
template <class Model, class Date>
QList<Model *> datedIn(const RecordList<Model> &list, const QDateTime &from, const QDateTime &to, Date date)
{
    const int first = firstFrom(list, from, date);
    const int end = std::max(first, firstFrom(list, to, date));
    QList<Model *> found;
    found.reserve(end - first);
    for (int row = first; row < end; ++row)
        found.append(list.at(row));
    return found;
}

bool inStoreOrder(const PersistentModel *a, const PersistentModel *b)
{
    return a->persistentID() < b->persistentID();
}

// The lists' queries; the key keeps a list's rows when another view sets the same query.
void orderLists(StoreLists &lists)
{
    using T = TaskItem::Property;
    RecordList<TaskItem>::Query dated;
    dated.admits = [](const TaskItem &task) { return !task.isProject() && task.dueDate().isValid(); };
    dated.less = [](const TaskItem &a, const TaskItem &b) { return a.dueDate() < b.dueDate(); };
    dated.reads = PersistentModel::mask(T::isProject, T::dueDate);
    dated.key = u"calendar-dated"_s;
    lists.datedTasks.setQuery(std::move(dated));

    RecordList<TaskItem>::Query repeating;
    repeating.admits = [](const TaskItem &task) { return task.isRepeating() && task.statusRaw() != 2; };
    repeating.reads = PersistentModel::mask(T::isProject, T::dueDate, T::repeatRaw, T::statusRaw);
    repeating.key = u"calendar-repeating"_s;
    lists.repeatingTasks.setQuery(std::move(repeating));

    RecordList<Note>::Query notes;
    notes.less = [](const Note &a, const Note &b) { return a.date() < b.date(); };
    notes.reads = PersistentModel::mask(Note::Property::date);
    notes.key = u"calendar-dated"_s;
    lists.datedNotes.setQuery(std::move(notes));

    RecordList<PomodoroSession>::Query sessions;
    sessions.less
        = [](const PomodoroSession &a, const PomodoroSession &b) { return a.startDate() < b.startDate(); };
    sessions.reads = PersistentModel::mask(PomodoroSession::Property::startDate);
    sessions.key = u"calendar-dated"_s;
    lists.datedSessions.setQuery(std::move(sessions));
}

} // namespace

CalendarRangeFeed::CalendarRangeFeed(
    ModelContext &context, StoreLists &lists, const CalendarService &calendar, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_calendar(calendar)
{
    orderLists(lists);
    connect(&context, &ModelContext::inserted, this,
        [this](PersistentModel *record) { recordChanged(record, false); });
    connect(&context, &ModelContext::removed, this,
        [this](PersistentModel *record) { recordChanged(record, false); });
    connect(&context, &ModelContext::changed, this, [this](PersistentModel *record, int property) {
        recordChanged(record, dynamic_cast<const Note *>(record) && property == int(Note::Property::date));
    });
    // Every reload, every change of access and of the visible calendars raises the revision.
    connect(&m_calendar, &CalendarService::revisionChanged, this, &CalendarRangeFeed::scheduleAll);
    if (parent)
        parent->installEventFilter(this);
}

void CalendarRangeFeed::setRange(const QDateTime &from, const QDateTime &to)
{
    m_from = from;
    m_to = to;
    m_touchedAll = true;
    if (m_hidden)
        m_pending = true;
    else
        rebuild();
}

void CalendarRangeFeed::flush()
{
    if (m_pending)
        rebuild();
}

bool CalendarRangeFeed::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Hide)
            m_hidden = true;
        else if (event->type() == QEvent::Show && std::exchange(m_hidden, false))
            flush();
    }
    return QObject::eventFilter(watched, event);
}

void CalendarRangeFeed::recordChanged(PersistentModel *record, bool redated)
{
    if (!touchesRange(record, redated))
        return;
    if (const auto *task = dynamic_cast<const TaskItem *>(record); task && task->isProject())
        m_touchedAll = true;
    else
        m_touched.insert(record);
    schedule();
}

void CalendarRangeFeed::scheduleAll()
{
    m_touchedAll = true;
    schedule();
}

bool CalendarRangeFeed::touchesRange(PersistentModel *record, bool redated) const
{
    if (m_held.contains(record))
        return true;
    const auto inRange = [this](const QDateTime &date) { return m_from <= date && date < m_to; };
    if (const auto *task = dynamic_cast<const TaskItem *>(record)) {
        // A project lends its colour to its tasks' chips and may study on any day.
        if (task->isProject())
            return true;
        const QDateTime due = task->dueDate();
        return due.isValid()
            && (inRange(due) || (task->isRepeating() && task->statusRaw() != 2 && due < m_to));
    }
    // A note that changed its date may have left the days; any other is where it was.
    if (const auto *note = dynamic_cast<const Note *>(record))
        return inRange(note->date()) || (redated && m_data.notes().contains(note));
    if (const auto *session = dynamic_cast<const PomodoroSession *>(record))
        return inRange(session->startDate());
    // Diet records show on no calendar day.
    return false;
}

void CalendarRangeFeed::schedule()
{
    if (!m_from.isValid())
        return;
    m_pending = true;
    if (m_hidden || std::exchange(m_queued, true))
        return;
    QMetaObject::invokeMethod(this, &CalendarRangeFeed::buildWhenShown, Qt::QueuedConnection);
}

void CalendarRangeFeed::buildWhenShown()
{
    m_queued = false;
    if (!m_hidden)
        flush();
}

void CalendarRangeFeed::rebuild()
{
    m_pending = false;
    // What RangeData picks from: the tasks due in the range, the open repeating ones due before
    // its end and the projects that study, in sortOrder and then store order; the notes by date;
    // the sessions in store order.
    QList<TaskItem *> tasks = datedIn(m_lists.datedTasks, m_from, m_to, &TaskItem::dueDate);
    const QSet<TaskItem *> dated(tasks.cbegin(), tasks.cend());
    for (int row = 0; row < m_lists.repeatingTasks.size(); ++row) {
        TaskItem *task = m_lists.repeatingTasks.at(row);
        if (task->dueDate() < m_to && !dated.contains(task))
            tasks.append(task);
    }
    for (int row = 0; row < m_lists.projects.size(); ++row) {
        if (TaskItem *project = m_lists.projects.at(row); !project->studySlotsJSON().isEmpty())
            tasks.append(project);
    }
    std::sort(tasks.begin(), tasks.end(), [](const TaskItem *a, const TaskItem *b) {
        return a->sortOrder() != b->sortOrder() ? a->sortOrder() < b->sortOrder() : inStoreOrder(a, b);
    });
    QList<PomodoroSession *> sessions
        = datedIn(m_lists.datedSessions, m_from, m_to, &PomodoroSession::startDate);
    std::sort(sessions.begin(), sessions.end(), inStoreOrder);
    m_data = RangeData(
        m_calendar, m_from, m_to, tasks, datedIn(m_lists.datedNotes, m_from, m_to, &Note::date), sessions);
    m_held.clear();
    for (const TaskItem *task : m_data.tasks())
        m_held.insert(task);
    for (const TaskItem *project : m_data.studyProjects())
        m_held.insert(project);
    for (const PomodoroSession *session : m_data.sessions())
        m_held.insert(session);
    m_changed = std::exchange(m_touched, {});
    m_everything = std::exchange(m_touchedAll, false);
    ++m_builds;
    Q_EMIT rebuilt();
}
