#include "core/store/sample_data.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct SampleTask
{
    int titleIndex;
    std::optional<int> dueInDays;
    TaskPriority priority;
    bool inProject;
};

// Tasks 1 to 5; the daily "물 마시기" is made apart.
const SampleTask sampleTasks[] = {
    {0, 0, TaskPriority::high, true},
    {1, 0, TaskPriority::medium, true},
    {2, 1, TaskPriority::low, true},
    {3, 3, TaskPriority::none, true},
    {4, std::nullopt, TaskPriority::none, false},
};

// Titles match in their composed form: a title synced in decomposed Hangul is the same title.
QString titleKey(const QString &title)
{
    return title.normalized(QString::NormalizationForm_C);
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

const QStringList &taskTitles()
{
    static const QStringList titles{
        u"⌘K로 검색과 명령 열어 보기"_s,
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
           u"- [ ] [[⌘K로 검색과 명령 열어 보기]]\n"
           u"- [ ] 노트에서 `[[`를 입력해 다른 노트나 할 일 연결하기\n"
           u"- [x] #시작하기 태그 달기\n"
           u"\n"
           u"## 단축키\n"
           u"⌘1–4 탭 전환 · ⌘K 명령 · ⌘N 새 할 일 · ⇧⌘N 새 노트"_s;
}

void insertIfNeeded(ModelContext &context, Defaults &defaults)
{
    if (defaults.value(Settings::didInsertSampleData))
        return;

    const QDateTime today = Dates::startOfDay(QDateTime::currentDateTime());

    auto *project
        = context.insert(std::make_unique<TaskItem>(projectTitle, QDateTime(), TaskPriority::none, true));
    project->setUid(fixedID(projectTitle));

    for (const SampleTask &row : sampleTasks) {
        const QString &title = taskTitles().at(row.titleIndex);
        const QDateTime due = row.dueInDays ? Dates::addingDays(today, *row.dueInDays) : QDateTime();
        auto *task = context.insert(std::make_unique<TaskItem>(title, due, row.priority, false));
        task->setUid(fixedID(title));
        if (row.inProject)
            task->setProject(project);
        if (title.startsWith(u"할 일에 하위"_s)) {
            Subtask pick;
            pick.title = u"할 일 선택"_s;
            Subtask write;
            write.title = u"오른쪽 인스펙터에서 하위 작업 입력"_s;
            task->setSubtasks({pick, write});
        }
    }

    const QString water = taskTitles().at(5);
    auto *daily = context.insert(std::make_unique<TaskItem>(water, today, TaskPriority::none, false));
    daily->setRepeatRaw(static_cast<int>(RepeatType::daily));
    daily->setUid(fixedID(water));

    auto *note = context.insert(std::make_unique<Note>(welcomeNoteTitle, welcomeNoteText(), today));
    note->setUid(fixedID(welcomeNoteTitle));

    // Marked inserted only once it is in the store: a set that was never saved comes again at the
    // next start.
    if (!context.save())
        return;
    defaults.set(Settings::didInsertSampleData, true);
    defaults.sync();
}

bool removeDuplicates(
    ModelContext &context, const std::function<void(const QString &notificationID)> &cancelReminders)
{
    bool changed = false;

    // Every record's title is composed once; the records of each sample title stand in store order.
    QHash<QString, QList<TaskItem *>> projectCopies;
    QHash<QString, QList<TaskItem *>> taskCopies;
    const QString projectKey = titleKey(projectTitle);
    QSet<QString> taskKeys;
    for (const QString &title : taskTitles())
        taskKeys.insert(titleKey(title));
    for (TaskItem *task : context.fetch<TaskItem>()) {
        const QString key = titleKey(task->title());
        if (task->isProject() && key == projectKey)
            projectCopies[key].append(task);
        else if (!task->isProject() && taskKeys.contains(key))
            taskCopies[key].append(task);
    }

    // Tour project. A copy that still holds tasks is only emptied here; the next run deletes it.
    const QList<TaskItem *> projects = projectCopies.value(projectKey);
    if (projects.size() >= 2) {
        TaskItem *kept = keeper(projects, fixedID(projectTitle));
        for (TaskItem *copy : projects) {
            if (copy == kept)
                continue;
            if (copy->projectTasks().isEmpty()) {
                context.remove(copy);
            } else {
                const QList<TaskItem *> children = copy->projectTasks();
                for (TaskItem *child : children) {
                    child->setProject(kept);
                    child->setUpdatedAt(QDateTime::currentDateTimeUtc());
                }
            }
            changed = true;
        }
    }

    for (const QString &title : taskTitles()) {
        const QList<TaskItem *> copies = taskCopies.value(titleKey(title));
        if (copies.size() < 2)
            continue;
        TaskItem *kept = keeper(copies, fixedID(title));
        for (TaskItem *copy : copies) {
            if (copy == kept)
                continue;
            if (cancelReminders)
                cancelReminders(copy->notificationID());
            context.remove(copy);
            changed = true;
        }
    }

    const QString noteKey = titleKey(welcomeNoteTitle);
    const QList<Note *> notes
        = context.fetch<Note>([&noteKey](const Note &note) { return titleKey(note.title()) == noteKey; });
    if (notes.size() >= 2) {
        Note *kept = keeper(notes, fixedID(welcomeNoteTitle));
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

} // namespace SampleData
