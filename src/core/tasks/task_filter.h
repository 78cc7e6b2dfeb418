#pragma once

#include <QHashFunctions>
#include <QUuid>

// Which tasks a list shows. `project` names the project by its uid; every other case has no
// payload (its uid stays null).
struct TaskFilter
{
    enum class Kind { inbox, today, dueSoon, overdue, all, completed, project };

    Kind kind = Kind::today;
    QUuid projectID;

    static TaskFilter inbox() { return {Kind::inbox, {}}; }
    static TaskFilter today() { return {Kind::today, {}}; }
    static TaskFilter dueSoon() { return {Kind::dueSoon, {}}; }
    static TaskFilter overdue() { return {Kind::overdue, {}}; }
    static TaskFilter all() { return {Kind::all, {}}; }
    static TaskFilter completed() { return {Kind::completed, {}}; }
    static TaskFilter project(const QUuid &uid) { return {Kind::project, uid}; }

    bool operator==(const TaskFilter &) const = default;
};

inline size_t qHash(const TaskFilter &filter, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(filter.kind), filter.projectID);
}
