#include "core/sync/sync_mapper.h"

#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/sync/snapshot_cache.h"
#include "core/sync/sync_kind.h"
#include "core/sync/sync_payloads.h"
#include "core/tasks/task_reminders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The local objects of one kind by upper-case uid text; of two with one uid the first stored.
template <class Model> QHash<QString, Model *> indexOf(const ModelContext &context)
{
    const QList<Model *> models = context.fetch<Model>();
    QHash<QString, Model *> index;
    index.reserve(models.size());
    for (Model *model : models) {
        const QString id = UuidText::format(model->uid());
        if (!index.contains(id))
            index.insert(id, model);
    }
    return index;
}

struct Indexes
{
    QHash<QString, TaskItem *> tasks;
    QHash<QString, Note *> notes;
    QHash<QString, PomodoroSession *> sessions;
    QHash<QString, DietProfile *> profiles;
    QHash<QString, DietLog *> logs;
};

// A pulled record under its key.
struct Pulled
{
    QString key;
    SyncRecord record;
};

// A task written by this batch and the project id its payload names.
struct ProjectLink
{
    TaskItem *task;
    std::optional<QString> projectID;
};

class Applier
{
public:
    Applier(ModelContext &context, TaskReminders &reminders)
        : m_context(context)
        , m_reminders(reminders)
        , m_indexes{indexOf<TaskItem>(context), indexOf<Note>(context), indexOf<PomodoroSession>(context),
              indexOf<DietProfile>(context), indexOf<DietLog>(context)}
    { }

    enum class Outcome { applied, skipped, keptLocal };

    Outcome apply(SyncKind kind, const QUuid &uid, const SyncRecord &record, const QDateTime &time)
    {
        switch (kind) {
        case SyncKind::task:
            return apply<TaskPayload>(m_indexes.tasks, uid, record, time);
        case SyncKind::note:
            return apply<NotePayload>(m_indexes.notes, uid, record, time);
        case SyncKind::pomodoro:
            return apply<PomodoroPayload>(m_indexes.sessions, uid, record, time);
        case SyncKind::diet:
            return apply<DietPayload>(m_indexes.profiles, uid, record, time);
        case SyncKind::dietlog:
            return apply<DietLogPayload>(m_indexes.logs, uid, record, time);
        }
        return Outcome::skipped;
    }

    // Links every task written to its project, now that every record of the batch is in, and
    // brings its reminders in line with what it has become.
    void linkProjects()
    {
        for (const ProjectLink &link : std::as_const(m_links)) {
            TaskItem *project = nullptr;
            if (link.projectID) {
                if (const std::optional<QUuid> uid = UuidText::parse(*link.projectID))
                    project = m_indexes.tasks.value(UuidText::format(*uid));
            }
            // A task can be in no project but a real one, and never in itself.
            if (project == link.task || (project && !project->isProject()))
                project = nullptr;
            // The setter leaves a task already in that project where it is in the project's list.
            link.task->setProject(project);
            m_reminders.sync(*link.task);
        }
    }

private:
    template <class Payload, class Model>
    Outcome apply(
        QHash<QString, Model *> &index, const QUuid &uid, const SyncRecord &record, const QDateTime &time)
    {
        const QString id = UuidText::format(uid);
        Model *local = index.value(id);
        // Conflicts go by time alone: a local change made later wins.
        if (local && double(local->updatedAt().toMSecsSinceEpoch()) > record.updatedAt)
            return Outcome::keptLocal;
        if (record.deleted) {
            if (local)
                remove(local);
            index.remove(id);
            return Outcome::applied;
        }
        const QByteArray text = record.data.value_or(QString()).toUtf8();
        const std::optional<Payload> payload = Payload::decode(text);
        if (!payload)
            return Outcome::skipped;
        if (!local) {
            std::unique_ptr<Model> created = payload->create();
            created->setUid(uid);
            local = m_context.insert(std::move(created));
            index.insert(id, local);
        }
        payload->writeInto(*local);
        local->setUpdatedAt(time);
        if constexpr (std::is_same_v<Model, TaskItem>)
            m_links.append({local, payload->projectID});
        return Outcome::applied;
    }

    template <class Model> void remove(Model *local)
    {
        if constexpr (std::is_same_v<Model, TaskItem>) {
            // The project's tasks stay, without a project; the store would delete them with it.
            const QList<TaskItem *> children = local->projectTasks();
            for (TaskItem *child : children)
                child->setProject(nullptr);
            m_reminders.cancel(local->notificationID());
        }
        m_context.remove(local);
    }

    ModelContext &m_context;
    TaskReminders &m_reminders;
    Indexes m_indexes;
    QList<ProjectLink> m_links;
};

} // namespace

namespace SyncMapper {

QString recordKey(const QString &type, const QString &id)
{
    return type + u':' + id;
}

std::optional<LocalSnapshot> snapshot(const ModelContext &context, QString *error)
{
    return SnapshotCache(&context).snapshot(error);
}

std::optional<QByteArray> pagesData(const std::optional<QString> &payload)
{
    if (!payload || !payload->contains(u"\"pages\""_s))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue pages = document.object().value(u"pages"_s);
    if (!pages.isString())
        return std::nullopt;
    return pages.toString().toUtf8();
}

QSet<QString> apply(const QList<SyncRecord> &records, ModelContext &context, TaskReminders &reminders,
    QSet<QString> *keptLocal)
{
    // One record per key, the highest seq winning and the later of equal ones. Ids count in
    // upper case, so both spellings of one id are one key.
    QList<Pulled> latest;
    QHash<QString, qsizetype> slotOfKey;
    for (const SyncRecord &record : records) {
        const std::optional<QUuid> uid = UuidText::parse(record.id);
        const QString key = recordKey(record.type, uid ? UuidText::format(*uid) : record.id);
        const auto slot = slotOfKey.constFind(key);
        if (slot == slotOfKey.cend()) {
            slotOfKey.insert(key, latest.size());
            latest.append({key, record});
        } else if (record.seq.value_or(0) >= latest[*slot].record.seq.value_or(0)) {
            latest[*slot].record = record;
        }
    }
    if (latest.isEmpty())
        return {};

    Applier applier(context, reminders);
    std::stable_sort(latest.begin(), latest.end(),
        [](const Pulled &a, const Pulled &b) { return a.record.seq.value_or(0) < b.record.seq.value_or(0); });
    QSet<QString> applied;
    for (const Pulled &pulled : std::as_const(latest)) {
        const std::optional<SyncKind> kind = SyncKinds::fromText(pulled.record.type);
        const std::optional<QUuid> uid = UuidText::parse(pulled.record.id);
        const std::optional<QDateTime> time = PayloadText::dateFromMilliseconds(pulled.record.updatedAt);
        if (!kind || !uid || !time)
            continue;
        switch (applier.apply(*kind, *uid, pulled.record, *time)) {
        case Applier::Outcome::applied:
            applied.insert(pulled.key);
            break;
        case Applier::Outcome::keptLocal:
            if (keptLocal)
                keptLocal->insert(pulled.key);
            break;
        case Applier::Outcome::skipped:
            break;
        }
    }
    applier.linkProjects();
    return applied;
}

} // namespace SyncMapper
