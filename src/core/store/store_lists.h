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
        , projects(context)
        , notes(context)
        , sessions(context)
        , dietLogs(context)
        , datedTasks(context)
        , repeatingTasks(context)
        , datedNotes(context)
        , datedSessions(context)
    {
        RecordList<TaskItem>::Query projectOrder;
        projectOrder.admits = [](const TaskItem &task) { return task.isProject(); };
        projectOrder.sortKey = &TaskItem::sortOrder;
        projectOrder.reads
            = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::sortOrder);
        projectOrder.key = QStringLiteral("projects");
        projects.setQuery(std::move(projectOrder));
    }

    RecordList<TaskItem> tasks;
    // The sections of the tasks tab are drawn from this one; it keeps the tab's last list while
    // another tab is shown.
    RecordList<TaskItem> taskList;
    // The projects, smaller sortOrder first, as the tasks tab's sidebar, chips and quick-add line
    // list them.
    RecordList<TaskItem> projects;
    RecordList<Note> notes;
    RecordList<PomodoroSession> sessions;
    RecordList<DietLog> dietLogs;
    // What the calendar views take a run of days from, each ordered by its date once a view first
    // sets its query: the tasks by due date, the open repeating ones, the notes by date and the
    // focus sessions by start.
    RecordList<TaskItem> datedTasks;
    RecordList<TaskItem> repeatingTasks;
    RecordList<Note> datedNotes;
    RecordList<PomodoroSession> datedSessions;
};
