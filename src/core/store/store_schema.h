#pragma once

#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/sqlite_statement.h"
#include "core/store/task_item.h"

#include <span>

// How the five models lie in the store file: one table per model, named after it, with the row
// id and one column per stored property in schema order, named after the property.
namespace StoreSchema {

// The layout version kept in PRAGMA user_version. Raise it with a new step in `migrations`.
inline constexpr int version = 5;

// migrations()[n] turns a store of layout n into layout n + 1.
std::span<const char *const> migrations();

template <class Model> struct Column
{
    const char *name;
    // Binds the model's value as parameter `index`.
    void (*write)(const Model &model, SqliteStatement &statement, int index);
    // Sets the model's property from `column` of the current row. A value of the wrong type leaves
    // the property at its default. nullptr for a column the store resolves itself (a relation).
    void (*read)(Model &model, const SqliteStatement &statement, int column);
    // For the large properties of a model: the bytes the value takes in memory, and a reset of the
    // property to its default.
    qsizetype (*bytes)(const Model &model) = nullptr;
    void (*clear)(Model &model) = nullptr;
    // An SQL expression that is 1 when the stored value is present and not empty, without reading
    // it; "$" stands for the column. nullptr where the column's type allows no such look.
    const char *nonEmpty = nullptr;
};

template <class Model> struct Table
{
    const char *name;
    std::span<const Column<Model>> columns;
};

extern const Table<TaskItem> taskItems;
extern const Table<Note> notes;
extern const Table<PomodoroSession> pomodoroSessions;
extern const Table<DietProfile> dietProfiles;
extern const Table<DietLog> dietLogs;

template <class Model> const Table<Model> &table()
{
    if constexpr (std::is_same_v<Model, TaskItem>)
        return taskItems;
    else if constexpr (std::is_same_v<Model, Note>)
        return notes;
    else if constexpr (std::is_same_v<Model, PomodoroSession>)
        return pomodoroSessions;
    else if constexpr (std::is_same_v<Model, DietProfile>)
        return dietProfiles;
    else
        return dietLogs;
}

} // namespace StoreSchema
