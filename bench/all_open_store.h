#pragma once

#include "bench_store.h"

#include <algorithm>

// The stores of someone who plans much and ticks little off: as many tasks and projects as notes,
// and every task open. Six tasks fell due on each day of the history, so all but the undated (one
// in a hundred) and the projects stand in the today list as overdue or due today; half of the
// tasks are in a project. A bigger store is a longer list, not only a longer history. Two shapes
// real stores take besides: one project for every hundred tasks (2,000 at 200k) instead of 40, and
// the notes of the last half year crowded into it (over a thousand a day at 200k) instead of six
// a day over the whole history, so that the month on show holds tens of thousands of them.
namespace BenchStore {

inline constexpr int twoHundredK = 200'000;
inline constexpr int manyProjects = 2'000;
// The days back from today the crowded notes fall on.
inline constexpr int crowdedDays = 180;

// Writes a store of `records` open tasks and `projects` projects, and as many notes as tasks, `notesPerDay`
// a day back from today, into `file`.
inline void writeAllOpen(const QString &file, int records, int projects, int notesPerDay)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(file, &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    const QDateTime today = Dates::startOfDay(QDateTime::currentDateTime());
    QList<TaskItem *> made;
    for (int p = 0; p < projects; ++p)
        made.append(context->insert(std::make_unique<TaskItem>(u"프로젝트 %1"_s.arg(p),
            p % 3 == 0 ? Dates::addingDays(today, 30 + p % 90) : QDateTime(), TaskPriority::none, true,
            today.addDays(-p))));
    for (int i = projects; i < records; ++i) {
        const QDateTime due
            = i % 100 == 1 ? QDateTime() : Dates::at(Dates::addingDays(today, -(i / perDay)), 9 + i % 9, 0);
        auto task = std::make_unique<TaskItem>(u"할 일 %1 — 출시 준비"_s.arg(i), due, TaskPriority(i % 4),
            false, due.isValid() ? due.addDays(-3) : today);
        task->setNote(i % 3 == 0 ? u"메모가 있는 할 일입니다."_s : QString());
        task->setHasDueTime(i % 2 == 0);
        if (i % 2 == 0)
            task->setProject(made[(i / 2) % made.size()]);
        context->insert(std::move(task));
    }
    insertNotesAndSave(*context, records, today, notesPerDay);
}

// Writes a store of `records` open tasks and projects and as many notes into `file`.
inline void generateAllOpen(const QString &file, int records)
{
    writeAllOpen(file, records, projectCount, perDay);
}

// The all-open store file of `records` tasks and as many notes, made on first use and kept for
// the run.
inline const QString &allOpenStore(int records)
{
    return keptStore(u"AllOpen-%1"_s.arg(records), records, &generateAllOpen);
}

// The all-open store with a project for every hundred tasks.
inline const QString &manyProjectsStore(int records)
{
    return keptStore(u"ManyProjects-%1"_s.arg(records), records,
        [](const QString &file, int count) { writeAllOpen(file, count, count / 100, perDay); });
}

// The all-open store whose notes are crowded into the last half year.
inline const QString &crowdedNotesStore(int records)
{
    return keptStore(u"CrowdedNotes-%1"_s.arg(records), records, [](const QString &file, int count) {
        writeAllOpen(file, count, projectCount, std::max(perDay, count / crowdedDays));
    });
}

// The notes of the month on show in the crowded-month store.
inline constexpr int crowdedMonthNotes = 23'000;

// The all-open store with `crowdedMonthNotes` of its notes (the newest) moved onto the days of
// this month, some 750 a day, so that the month page holds as many whatever day of the month the
// run falls on; the other notes stay six a day back from today.
inline const QString &crowdedMonthStore(int records)
{
    return keptStore(u"CrowdedMonth-%1"_s.arg(records), records, [](const QString &file, int count) {
        writeAllOpen(file, count, projectCount, perDay);
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(file, &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        const QDateTime month = Dates::startOfMonth(QDateTime::currentDateTime());
        const int days = Dates::daysBetween(month, Dates::addingMonths(month, 1));
        const QList<Note *> notes = context->fetch<Note>();
        for (int i = 0; i < crowdedMonthNotes && i < notes.size(); ++i)
            notes[i]->setDate(Dates::at(Dates::addingDays(month, i % days), 8 + i % 12, 0));
        if (!context->save(&error))
            qFatal("cannot generate the store: %s", qPrintable(error));
    });
}

} // namespace BenchStore
