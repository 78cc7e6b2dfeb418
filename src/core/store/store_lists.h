#pragma once

#include "core/store/record_list_model.h"

// The list models of the screens, one per record type they list. The app object owns them, so
// they outlive every screen: a screen sets the query it shows (a query with the key in force keeps
// the rows) instead of building a list of its own each time it is shown.
struct StoreLists
{
    explicit StoreLists(ModelContext *context)
        : tasks(context)
        , taskList(context)
        , notes(context)
        , sessions(context)
        , dietLogs(context)
    { }

    RecordList<TaskItem> tasks;
    // The sections of the tasks tab are drawn from this one; it keeps the tab's last list while
    // another tab is shown.
    RecordList<TaskItem> taskList;
    RecordList<Note> notes;
    RecordList<PomodoroSession> sessions;
    RecordList<DietLog> dietLogs;
};
