#pragma once

#include "core/store/dates.h"
#include "core/store/model_context.h"

#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>
#include <sqlite3.h>

// The stores the benchmarks work on, written once per run through the store itself: "10k" holds
// 10,000 tasks and projects and 10,000 notes of about 2 KB, "50k" five times as many. They read
// like the store of someone who has planned with the program for years, dated around the moment
// they were made: 40 projects, 400 open tasks due from two weeks ago to four months ahead (one in
// five undated), a few repeating, and every other task done, six a day going back in time, as
// many notes a day likewise, half of the tasks in a project. A bigger store is a longer history,
// not a busier day: every store shows as much on one day, so what differs between them is only
// what the store holds.
namespace BenchStore {

using namespace Qt::StringLiterals;

inline constexpr int tenK = 10'000;
inline constexpr int fiftyK = 50'000;
inline constexpr int taskCount = tenK;
inline constexpr int noteCount = tenK;
inline constexpr int projectCount = 40;
inline constexpr int openTasks = 400;
// Open tasks repeating daily, weekly or monthly since a year ago.
inline constexpr int repeatingTasks = 10;
// Tasks done and notes written on one day of the history.
inline constexpr int perDay = 6;

// About 2 KB of UTF-8 markdown, Korean and ASCII mixed, different for every note.
inline QString noteBody(int n)
{
    QString body = u"# 회의록 %1\n\n"_s.arg(n);
    int line = 0;
    while (body.toUtf8().size() < 2000)
        body += u"- [ ] 항목 %1: 다음 주 출시 일정과 #개인금융부 예산을 [[검토]]합니다 (%2)\n"_s.arg(++line)
                    .arg(n);
    return body;
}

// Puts `records` notes into `context`, `notesPerDay` a day back from `today` (as many as tasks
// were done unless told), and saves it.
inline void insertNotesAndSave(
    ModelContext &context, int records, const QDateTime &today, int notesPerDay = perDay)
{
    for (int i = 0; i < records; ++i)
        context.insert(std::make_unique<Note>(u"노트 %1"_s.arg(i), noteBody(i),
            Dates::at(Dates::addingDays(today, -(i / notesPerDay)), 8 + i % 12, 0), today));
    QString error;
    if (!context.save(&error))
        qFatal("cannot generate the store: %s", qPrintable(error));
}

// Writes a store of `records` tasks and projects and as many notes into `file`.
inline void generate(const QString &file, int records)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(file, &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today = Dates::startOfDay(now);
    const int projectEvery = records / projectCount;
    const int openEvery = records / openTasks;
    QList<TaskItem *> projects;
    for (int i = 0; i < records; ++i) {
        const bool isProject = i % projectEvery == 0;
        const bool repeating = !isProject && i <= repeatingTasks;
        const bool open = isProject || repeating || i % openEvery == 7;
        QDateTime due;
        if (isProject)
            due = projects.size() % 3 == 0 ? Dates::addingDays(today, 30 + i % 90) : QDateTime();
        else if (repeating)
            due = Dates::at(Dates::addingDays(today, -365 + i), 7 + i, 0);
        else if (open)
            due = (i / openEvery) % 5 == 0
                ? QDateTime()
                : Dates::at(Dates::addingDays(today, (i / openEvery) % 135 - 14), 9 + i % 9, 0);
        else
            due = Dates::at(Dates::addingDays(today, -1 - i / perDay), 9 + i % 9, 0);
        const QDateTime created = due.isValid() ? due.addDays(-3) : today.addDays(-(i / perDay));
        auto task = std::make_unique<TaskItem>(
            isProject ? u"프로젝트 %1"_s.arg(projects.size()) : u"할 일 %1 — 출시 준비"_s.arg(i), due,
            TaskPriority(i % 4), isProject, created);
        task->setNote(i % 3 == 0 ? u"메모가 있는 할 일입니다."_s : QString());
        if (!isProject) {
            task->setHasDueTime(i % 2 == 0);
            task->setBlockMinutes(i % 5 == 0 ? 60 : 0);
            if (i % 4 == 0)
                task->setSubtasks(
                    {{QUuid::createUuid(), u"첫 단계"_s, true}, {QUuid::createUuid(), u"둘째"_s, false}});
            if (repeating)
                task->setRepeatType(i % 3 == 1 ? RepeatType::daily
                        : i % 3 == 2           ? RepeatType::weekly
                                               : RepeatType::monthly);
            // The last days' tasks were ticked off as they came; a few of them today.
            if (!open)
                task->setStatus(TaskStatus::done, i < 3 * perDay ? now.addSecs(-600 * i) : due.addSecs(3600));
            if (!projects.isEmpty() && i % 2 == 0)
                task->setProject(projects[(i / 2) % projects.size()]);
        }
        TaskItem *inserted = context->insert(std::move(task));
        if (isProject)
            projects.append(inserted);
    }
    insertNotesAndSave(*context, records, today);
}

// The store file `name` that `make` writes with `records` records, made on first use and kept for
// the run.
inline const QString &keptStore(const QString &name, int records, void (*make)(const QString &, int))
{
    static QTemporaryDir dir;
    static QHash<QString, QString> files;
    auto found = files.find(name);
    if (found == files.end()) {
        const QString file = dir.filePath(name + u".store"_s);
        make(file, records);
        // A store closes leaving its log beside it: folded into the file here, so that a copy of
        // the file alone is the whole store.
        sqlite3 *db = nullptr;
        const bool folded = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!folded)
            qFatal("cannot fold the log of the generated store into its file");
        found = files.insert(name, file);
    }
    return *found;
}

// The store file of `records` tasks and as many notes, made on first use and kept for the run.
inline const QString &generatedStore(int records = taskCount)
{
    return keptStore(u"Bench-%1"_s.arg(records), records, &generate);
}

} // namespace BenchStore
