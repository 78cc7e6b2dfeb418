#pragma once

#include "core/store/model_context.h"

#include <QTemporaryDir>
#include <QtGlobal>

// The store the benchmarks work on: 10,000 tasks and projects and 10,000 notes of about 2 KB,
// written once per run through the store itself.
namespace BenchStore {

using namespace Qt::StringLiterals;

inline constexpr int taskCount = 10'000;
inline constexpr int noteCount = 10'000;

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

// The store file, made on first use.
inline const QString &generatedStore()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"Bench.store"_s);
        QString error;
        auto context = ModelContext::open(file, &error);
        const QDateTime base = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);
        QList<TaskItem *> projects;
        for (int i = 0; i < taskCount; ++i) {
            const bool isProject = i % 100 == 0;
            auto task = std::make_unique<TaskItem>(u"할 일 %1 — 출시 준비"_s.arg(i),
                base.addSecs(3600 * (i % 500)), TaskPriority(i % 4), isProject);
            task->setNote(i % 3 == 0 ? u"메모가 있는 할 일입니다."_s : QString());
            task->setHasDueTime(i % 2 == 0);
            task->setBlockMinutes(i % 5 == 0 ? 60 : 0);
            if (i % 4 == 0)
                task->setSubtasks(
                    {{QUuid::createUuid(), u"첫 단계"_s, true}, {QUuid::createUuid(), u"둘째"_s, false}});
            if (!isProject && !projects.isEmpty())
                task->setProject(projects.last());
            TaskItem *inserted = context->insert(std::move(task));
            if (isProject)
                projects.append(inserted);
        }
        for (int i = 0; i < noteCount; ++i)
            context->insert(
                std::make_unique<Note>(u"노트 %1"_s.arg(i), noteBody(i), base.addSecs(86400 * (i % 365))));
        if (!context->save(&error))
            qFatal("cannot generate the store: %s", qPrintable(error));
        return file;
    }();
    return path;
}

} // namespace BenchStore
