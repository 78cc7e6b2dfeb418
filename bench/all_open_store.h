#pragma once

#include "bench_store.h"

// The stores of someone who plans much and ticks little off: as many tasks and projects as notes,
// and every task open. Six tasks fell due on each day of the history, so all but the undated (one
// in a hundred) and the 40 projects stand in the today list as overdue or due today; half of the
// tasks are in a project. A bigger store is a longer list, not only a longer history.
namespace BenchStore {

inline constexpr int twoHundredK = 200'000;

// Writes a store of `records` open tasks and projects and as many notes into `file`.
inline void generateAllOpen(const QString &file, int records)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(file, &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    const QDateTime today = Dates::startOfDay(QDateTime::currentDateTime());
    QList<TaskItem *> projects;
    for (int p = 0; p < projectCount; ++p)
        projects.append(context->insert(std::make_unique<TaskItem>(u"프로젝트 %1"_s.arg(p),
            p % 3 == 0 ? Dates::addingDays(today, 30 + p) : QDateTime(), TaskPriority::none, true,
            today.addDays(-p))));
    for (int i = projectCount; i < records; ++i) {
        const QDateTime due
            = i % 100 == 1 ? QDateTime() : Dates::at(Dates::addingDays(today, -(i / perDay)), 9 + i % 9, 0);
        auto task = std::make_unique<TaskItem>(u"할 일 %1 — 출시 준비"_s.arg(i), due, TaskPriority(i % 4),
            false, due.isValid() ? due.addDays(-3) : today);
        task->setNote(i % 3 == 0 ? u"메모가 있는 할 일입니다."_s : QString());
        task->setHasDueTime(i % 2 == 0);
        if (i % 2 == 0)
            task->setProject(projects[(i / 2) % projects.size()]);
        context->insert(std::move(task));
    }
    insertNotesAndSave(*context, records, today);
}

// The all-open store file of `records` tasks and as many notes, made on first use and kept for
// the run.
inline const QString &allOpenStore(int records)
{
    return keptStore(u"AllOpen-%1"_s.arg(records), records, &generateAllOpen);
}

} // namespace BenchStore
