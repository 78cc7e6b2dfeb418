#include "core/store/sample_data.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A sample task as it is inserted: the fields the user sees, whose values tell a sample copy from a
// task of the user's with the same title.
struct SampleTask
{
    QString title;
    std::optional<int> dueInDays; // from the day of insertion; none for no due date
    TaskPriority priority = TaskPriority::none;
    RepeatType repeat = RepeatType::none;
    QStringList subtasks{};
    bool inProject = false;
    // The title an earlier version inserted the task under, whose fixed id it keeps, so that the
    // copies of both versions share one id and are one sample; empty when the title never changed.
    QString formerTitle{};

    // The name its fixed id is derived from.
    const QString &idName() const { return formerTitle.isEmpty() ? title : formerTitle; }
};

// Shortcuts named as on the other platform, before the texts named this one's keys.
const QString formerPaletteTaskTitle = u"⌘K로 검색과 명령 열어 보기"_s;
const QString formerWelcomeNoteText
    = u"일정은 시스템 캘린더(iCloud·Google·Outlook)와 동기화되고, 할 일·노트·집중 기록은 계정으로 "
      u"동기화됩니다.\n"
      u"\n"
      u"## 써 볼 것\n"
      u"- [ ] [[⌘K로 검색과 명령 열어 보기]]\n"
      u"- [ ] 노트에서 `[[`를 입력해 다른 노트나 할 일 연결하기\n"
      u"- [x] #시작하기 태그 달기\n"
      u"\n"
      u"## 단축키\n"
      u"⌘1–4 탭 전환 · ⌘K 명령 · ⌘N 새 할 일 · ⇧⌘N 새 노트"_s;

const QList<SampleTask> &sampleTasks()
{
    static const QList<SampleTask> tasks = [] {
        const QStringList &titles = SampleData::taskTitles();
        return QList<SampleTask>{
            {titles[0], 0, TaskPriority::high, RepeatType::none, {}, true, formerPaletteTaskTitle},
            {titles[1], 0, TaskPriority::medium, RepeatType::none,
                {u"할 일 선택"_s, u"오른쪽 인스펙터에서 하위 작업 입력"_s}, true},
            {titles[2], 1, TaskPriority::low, RepeatType::none, {}, true},
            {titles[3], 3, TaskPriority::none, RepeatType::none, {}, true},
            {titles[4], std::nullopt},
            {titles[5], 0, TaskPriority::none, RepeatType::daily},
        };
    }();
    return tasks;
}

const SampleTask &sampleProject()
{
    static const SampleTask project{SampleData::projectTitle, std::nullopt};
    return project;
}

// Texts match in their composed form: a title synced in decomposed Hangul is the same title.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Whether a task titled like a sample task still is that sample: it carries the sample's fixed id,
// or everything the user sees of it stands as it was inserted (due days counted from the day the
// task was made). A task the user typed or changed only shares the title, and is never a copy.
bool stillTheSample(const TaskItem &task, const SampleTask &sample)
{
    if (task.uid() == SampleData::fixedID(sample.idName()))
        return true;
    const QDateTime due = sample.dueInDays
        ? Dates::addingDays(Dates::startOfDay(task.createdAt()), *sample.dueInDays)
        : QDateTime();
    QStringList subtasks;
    bool anyDone = false;
    for (const Subtask &subtask : task.subtasks()) {
        subtasks.append(composed(subtask.title));
        anyDone = anyDone || subtask.done;
    }
    return task.note().isEmpty() && task.dueDate() == due && !task.hasDueTime()
        && task.repeatType() == sample.repeat && task.repeatInterval() == 1
        && task.priority() == sample.priority && subtasks == sample.subtasks && !anyDone;
}

bool stillTheSample(const Note &note)
{
    const QString content = composed(note.content());
    return note.uid() == SampleData::fixedID(SampleData::welcomeNoteTitle)
        || content == composed(SampleData::welcomeNoteText()) || content == composed(formerWelcomeNoteText);
}

// The copy to keep: the first one carrying the fixed id, else the most recently updated one (the
// earlier one on a tie).
template <class Model> Model *keeper(const QList<Model *> &copies, const QUuid &fixedID)
{
    for (Model *copy : copies) {
        if (copy->uid() == fixedID)
            return copy;
    }
    Model *choice = copies.first();
    for (Model *copy : copies) {
        if (copy->updatedAt() > choice->updatedAt())
            choice = copy;
    }
    return choice;
}

// Records looked at per slice of DuplicateRemoval: a title each, composed.
constexpr qsizetype lookSlice = 512;

// The titles of the tour project and the sample tasks, composed.
const QSet<QString> &sampleTaskTitles()
{
    static const QSet<QString> titles = [] {
        QSet<QString> composedTitles{composed(SampleData::projectTitle)};
        for (const SampleTask &sample : sampleTasks()) {
            composedTitles.insert(composed(sample.title));
            composedTitles.insert(composed(sample.idName()));
        }
        return composedTitles;
    }();
    return titles;
}

const QString &welcomeNoteKey()
{
    static const QString key = composed(SampleData::welcomeNoteTitle);
    return key;
}

// removeDuplicates over `found`, the records of `context` that carried a sample title when they
// were looked at (in any order, deleted ones among them). Which of them are copies, in the
// order the store holds them, is decided from what they hold now.
bool removeCopiesAmong(ModelContext &context, QList<PersistentModel *> found, const QDateTime &now,
    const std::function<void(const QString &notificationID)> &cancelReminders)
{
    bool changed = false;
    found.removeIf([](const PersistentModel *record) { return record->isDeleted(); });
    std::stable_sort(found.begin(), found.end(), [](const PersistentModel *a, const PersistentModel *b) {
        return a->persistentID() < b->persistentID();
    });

    // The copies of each sample task that still are the sample, in store order.
    QHash<QString, const SampleTask *> samples;
    for (const SampleTask &sample : sampleTasks()) {
        samples.insert(composed(sample.title), &sample);
        samples.insert(composed(sample.idName()), &sample);
    }
    const QString projectKey = composed(SampleData::projectTitle);
    QList<TaskItem *> projects;
    QHash<const SampleTask *, QList<TaskItem *>> taskCopies;
    QList<Note *> notes;
    for (PersistentModel *record : std::as_const(found)) {
        if (auto *note = dynamic_cast<Note *>(record)) {
            if (composed(note->title()) == welcomeNoteKey() && stillTheSample(*note))
                notes.append(note);
            continue;
        }
        auto *task = dynamic_cast<TaskItem *>(record);
        if (!task)
            continue;
        const QString key = composed(task->title());
        if (task->isProject()) {
            if (key == projectKey && stillTheSample(*task, sampleProject()))
                projects.append(task);
        } else if (const SampleTask *sample = samples.value(key); sample && stillTheSample(*task, *sample)) {
            taskCopies[sample].append(task);
        }
    }

    // Tour project. A copy that still holds tasks is only emptied here; the next run deletes it.
    if (projects.size() >= 2) {
        TaskItem *kept = keeper(projects, SampleData::fixedID(SampleData::projectTitle));
        for (TaskItem *copy : projects) {
            if (copy == kept)
                continue;
            if (copy->projectTasks().isEmpty()) {
                context.remove(copy);
            } else {
                const QList<TaskItem *> children = copy->projectTasks();
                for (TaskItem *child : children) {
                    child->setProject(kept);
                    child->setUpdatedAt(now.toUTC());
                }
            }
            changed = true;
        }
    }

    for (const SampleTask &sample : sampleTasks()) {
        const QList<TaskItem *> copies = taskCopies.value(&sample);
        if (copies.size() < 2)
            continue;
        TaskItem *kept = keeper(copies, SampleData::fixedID(sample.idName()));
        for (TaskItem *copy : copies) {
            if (copy == kept)
                continue;
            if (cancelReminders)
                cancelReminders(copy->notificationID());
            context.remove(copy);
            changed = true;
        }
    }

    if (notes.size() >= 2) {
        Note *kept = keeper(notes, SampleData::fixedID(SampleData::welcomeNoteTitle));
        for (Note *copy : notes) {
            if (copy != kept)
                context.remove(copy);
        }
        changed = true;
    }

    if (changed)
        context.save();
    return changed;
}

} // namespace

namespace SampleData {

QUuid nameBasedID(const QString &text)
{
    QByteArray bytes = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(16);
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QUuid fixedID(const QString &name)
{
    return nameBasedID(u"brindlewick.sample."_s + name);
}

QUuid sampleID(const QString &title)
{
    const QString key = composed(title);
    for (const SampleTask &sample : sampleTasks()) {
        if (key == composed(sample.title))
            return fixedID(sample.idName());
    }
    return fixedID(title);
}

const QStringList &taskTitles()
{
    static const QStringList titles{
        u"Ctrl+K로 검색과 명령 열어 보기"_s,
        u"할 일에 하위 작업 추가하기"_s,
        u"뽀모도로로 25분 집중해 보기"_s,
        u"일간·주간·월간 보기 전환"_s,
        u"받은 할 일 — 마감일 없는 메모성 할 일"_s,
        u"물 마시기"_s,
    };
    return titles;
}

QString welcomeNoteText()
{
    return u"일정은 시스템 캘린더(iCloud·Google·Outlook)와 동기화되고, 할 일·노트·집중 기록은 계정으로 "
           u"동기화됩니다.\n"
           u"\n"
           u"## 써 볼 것\n"
           u"- [ ] [[Ctrl+K로 검색과 명령 열어 보기]]\n"
           u"- [ ] 노트에서 `[[`를 입력해 다른 노트나 할 일 연결하기\n"
           u"- [x] #시작하기 태그 달기\n"
           u"\n"
           u"## 단축키\n"
           u"Ctrl+1–4 탭 전환 · Ctrl+K 명령 · Ctrl+N 새 할 일 · Ctrl+Shift+N 새 노트"_s;
}

void insertIfNeeded(ModelContext &context, Defaults &defaults, const QDateTime &at)
{
    if (defaults.value(Settings::didInsertSampleData))
        return;

    // One instant for the creation times and the due days, which are counted from it.
    const QDateTime now = at.toUTC();
    const QDateTime today = Dates::startOfDay(now);

    auto *project = context.insert(
        std::make_unique<TaskItem>(projectTitle, QDateTime(), TaskPriority::none, true, now));
    project->setUid(fixedID(projectTitle));

    for (const SampleTask &sample : sampleTasks()) {
        const QDateTime due = sample.dueInDays ? Dates::addingDays(today, *sample.dueInDays) : QDateTime();
        auto *task
            = context.insert(std::make_unique<TaskItem>(sample.title, due, sample.priority, false, now));
        task->setUid(fixedID(sample.idName()));
        task->setRepeatType(sample.repeat);
        if (sample.inProject)
            task->setProject(project);
        QList<Subtask> subtasks;
        for (const QString &title : sample.subtasks)
            subtasks.append(Subtask{.title = title});
        task->setSubtasks(subtasks);
    }

    auto *note = context.insert(std::make_unique<Note>(welcomeNoteTitle, welcomeNoteText(), today, now));
    note->setUid(fixedID(welcomeNoteTitle));

    // Marked inserted only once it is in the store: a set that was never saved comes again at the
    // next start.
    if (!context.save())
        return;
    defaults.set(Settings::didInsertSampleData, true);
    defaults.sync();
}

bool removeDuplicates(ModelContext &context, const QDateTime &now,
    const std::function<void(const QString &notificationID)> &cancelReminders)
{
    DuplicateRemoval removal(
        &context, [now] { return now; }, cancelReminders);
    return removal.finish();
}

DuplicateRemoval::DuplicateRemoval(ModelContext *context, std::function<QDateTime()> now,
    std::function<void(const QString &notificationID)> cancelReminders, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_now(std::move(now))
    , m_cancelReminders(std::move(cancelReminders))
    , m_pending(
          context,
          [this](const QList<PersistentModel *> &slice) {
              for (PersistentModel *record : slice)
                  look(record);
          },
          lookSlice)
{
    connect(&m_pending, &PendingReads::done, this, &DuplicateRemoval::removeCopies);
}

void DuplicateRemoval::start()
{
    begin();
    if (m_pending.isDone())
        removeCopies();
    else
        m_pending.start();
}

bool DuplicateRemoval::finish()
{
    begin();
    m_pending.finish();
    removeCopies();
    return m_changed;
}

void DuplicateRemoval::begin()
{
    if (std::exchange(m_begun, true) || !m_context)
        return;
    // A record that comes, or takes a sample title, while the look goes on is looked at then.
    connect(m_context, &ModelContext::inserted, this, &DuplicateRemoval::look);
    connect(m_context, &ModelContext::changed, this, &DuplicateRemoval::lookAtTitle);
    connect(m_context, &QObject::destroyed, this, &DuplicateRemoval::removeCopies);
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    const QList<Note *> notes = m_context->fetch<Note>();
    QList<PersistentModel *> records;
    records.reserve(tasks.size() + notes.size());
    records.append(QList<PersistentModel *>(tasks.cbegin(), tasks.cend()));
    records.append(QList<PersistentModel *>(notes.cbegin(), notes.cend()));
    m_pending.setRecords(std::move(records));
}

void DuplicateRemoval::look(PersistentModel *record)
{
    if (m_found.contains(record))
        return;
    if (const auto *task = dynamic_cast<const TaskItem *>(record)) {
        if (!sampleTaskTitles().contains(composed(task->title())))
            return;
    } else if (const auto *note = dynamic_cast<const Note *>(record)) {
        if (composed(note->title()) != welcomeNoteKey())
            return;
    } else {
        return;
    }
    m_found.insert(record);
}

void DuplicateRemoval::lookAtTitle(PersistentModel *record, int property)
{
    const bool title = dynamic_cast<const TaskItem *>(record)
        ? property == int(TaskItem::Property::title)
        : dynamic_cast<const Note *>(record) && property == int(Note::Property::title);
    if (title)
        look(record);
}

void DuplicateRemoval::removeCopies()
{
    if (std::exchange(m_finished, true))
        return;
    if (m_context) {
        disconnect(m_context, nullptr, this, nullptr);
        m_changed = removeCopiesAmong(*m_context, m_found.values(), m_now(), m_cancelReminders);
    }
    m_found.clear();
    Q_EMIT finished(m_changed);
}

} // namespace SampleData
