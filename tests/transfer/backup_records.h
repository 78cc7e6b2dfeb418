#pragma once

#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "core/transfer/notion_import.h"
#include "platform/api/manual_clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

// What a backup holds of a note and of a task, field by field, for comparing a store with the copy
// a backup made of it. A day without a time is the day alone; a repeat rule counts where it
// repeats (it needs a due date).
inline QStringList noteFields(const Note &note)
{
    return {note.title(), Fmt::isoDate(note.date()),
        note.isPinned() ? QStringLiteral("고정") : QStringLiteral("-"),
        note.isDaily() ? QStringLiteral("데일리") : QStringLiteral("-"), note.content()};
}

inline QStringList taskFields(const TaskItem &task)
{
    QStringList fields
        = {task.title(), task.status() == TaskStatus::done ? QStringLiteral("끝") : QStringLiteral("-"),
            !task.dueDate().isValid() ? QStringLiteral("-")
                : task.hasDueTime()   ? Fmt::isoDateTime(task.dueDate())
                                      : Fmt::isoDate(task.dueDate()),
            QString::number(task.priorityRaw()),
            task.isRepeating() ? Repeat::describe(task.repeatType(), task.repeatInterval(), task.dueDate())
                    + u' ' + QString::number(task.repeatInterval())
                               : QStringLiteral("-"),
            task.note(), task.project() ? task.project()->title() : QStringLiteral("-")};
    for (const Subtask &step : task.subtasks())
        fields.append({step.title, step.done ? QStringLiteral("끝") : QStringLiteral("-")});
    return fields;
}

// Every note, or every task that is not a project, as its fields, in a fixed order.
inline QList<QStringList> notesOf(const ModelContext &context)
{
    QList<QStringList> list;
    for (const Note *note : context.fetch<Note>())
        list.append(noteFields(*note));
    std::sort(list.begin(), list.end());
    return list;
}

inline QList<QStringList> tasksOf(const ModelContext &context)
{
    QList<QStringList> list;
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (!task->isProject())
            list.append(taskFields(*task));
    }
    std::sort(list.begin(), list.end());
    return list;
}

inline QStringList projectsOf(const ModelContext &context)
{
    QStringList titles;
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (task->isProject())
            titles.append(task->title());
    }
    titles.sort();
    return titles;
}

// Stores in a folder of their own, backed up and restored the way the user does it: the backup
// button's archive, then the import row's plan and its confirmation.
class BackupStores
{
public:
    const QDateTime now;
    ManualClock clock{now};

    explicit BackupStores(const QDateTime &time)
        : now(time)
    { }

    std::unique_ptr<ModelContext> open(const QString &name)
    {
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(m_dir.filePath(name), &error);
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }

    QByteArray backup(const ModelContext &context)
    {
        QString error;
        const QString path = NoteExport::backupZip(
            context.fetch<Note>(), context.fetch<TaskItem>(), &error, now, m_dir.path());
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The plan of the archive against the store, applied; the plan it confirmed.
    NotionImport::Plan restore(const QByteArray &zip, ModelContext &into)
    {
        const NotionImport::ReadResult read = NotionImport::plan(zip, into, clock);
        EXPECT_FALSE(read.error) << read.error.value_or(ZipReader::ZipError{}).description().toStdString();
        if (!read.plan.isEmpty()) {
            const NotionImport::ApplyResult applied = NotionImport::apply(read.plan, into, clock);
            EXPECT_TRUE(applied.applied) << applied.message.toStdString();
        }
        return read.plan;
    }

private:
    QTemporaryDir m_dir;
};
