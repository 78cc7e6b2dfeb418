#include "app/selftest/logic_checks.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/sample_data.h"
#include "core/store/task_item.h"

#include <QFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

qsizetype countTasks(const ModelContext &context, const std::function<bool(const TaskItem &)> &matches)
{
    return context.fetch<TaskItem>([&](const TaskItem &t) { return matches(t); }).size();
}

} // namespace

namespace LogicChecks {

void sampleData(LogicSelfTest::Run &run)
{
    const QString path = run.scratchDirectory + u"/dedupe-"_s
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".store"_s;
    QString error;
    std::unique_ptr<ModelContext> context
        = run.scratchDirectory.isEmpty() ? nullptr : ModelContext::open(path, &error);

    TaskItem *mine = nullptr;
    if (context) {
        // Three copies of the sample set as several devices insert it, none with the fixed ids.
        Defaults flags(path + u".json"_s);
        TaskItem *lastProject = nullptr;
        for (int copy = 0; copy < 3; ++copy) {
            flags.remove(Settings::didInsertSampleData.key);
            SampleData::insertIfNeeded(*context, flags, run.now);
            for (TaskItem *task : context->fetch<TaskItem>()) {
                if (task->uid() != SampleData::sampleID(task->title()))
                    continue;
                task->setUid(QUuid::createUuid());
                if (task->isProject())
                    lastProject = task;
            }
            for (Note *note : context->fetch<Note>()) {
                if (note->uid() == SampleData::fixedID(note->title()))
                    note->setUid(QUuid::createUuid());
            }
        }
        mine = context->insert(std::make_unique<TaskItem>(
            u"내가 넣은 할 일"_s, QDateTime(), TaskPriority::none, false, run.now));
        mine->setProject(lastProject);
        context->save();
        SampleData::removeDuplicates(*context, run.now);
    }
    const auto titled = [&](const QString &title) {
        return context ? countTasks(*context, [&](const TaskItem &t) { return t.title() == title; }) : 0;
    };

    run.check(titled(u"물 마시기"_s) == 1, u"중복 샘플 할 일 1개만"_s);
    run.check(context && context->fetch<Note>().size() == 1, u"환영 노트 1개만"_s);
    run.check(titled(u"내가 넣은 할 일"_s) == 1, u"내 할 일은 남음"_s);

    if (context)
        SampleData::removeDuplicates(*context, run.now);
    const qsizetype projects
        = context ? countTasks(*context, [](const TaskItem &t) { return t.isProject(); }) : 0;
    run.check(projects == 1, u"중복 프로젝트는 비운 뒤 다음 실행에 삭제: "_s + Printed::of(qint64(projects)));
    run.check(mine && mine->project() && mine->project()->title() == SampleData::projectTitle
            && titled(u"내가 넣은 할 일"_s) == 1,
        u"내 할 일은 남은 프로젝트로 이동"_s);

    run.check(SampleData::fixedID(u"물 마시기"_s) == SampleData::fixedID(u"물 마시기"_s)
            && SampleData::fixedID(u"a"_s) != SampleData::fixedID(u"b"_s),
        u"샘플 고정 ID"_s);

    context.reset();
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u".json"_s})
        QFile::remove(path + suffix);
}

} // namespace LogicChecks
