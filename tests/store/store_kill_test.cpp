#include "core/store/model_context.h"
#include "core/store/task_item.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

constexpr int taskCount = 200;
const char *const writerPathVariable = "BW_KILL_TEST_STORE";

} // namespace

// Run by KilledWhileSaving in a child process: saves round after round of edits to every task
// and prints each round once its save has returned.
TEST(StoreKill, WriterChild)
{
    const QString path = qEnvironmentVariable(writerPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the writer of KilledWhileSaving";
    QString error;
    auto context = ModelContext::open(path, &error);
    ASSERT_TRUE(context) << error.toStdString();
    QList<TaskItem *> tasks = context->fetch<TaskItem>();
    for (int i = tasks.size(); i < taskCount; ++i)
        tasks << context->insert(
            std::make_unique<TaskItem>(u"round 0"_s, QDateTime(), TaskPriority::none, false, madeAt));
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    for (int round = 1;; ++round) {
        for (TaskItem *task : tasks) {
            task->setTitle(u"round "_s + QString::number(round));
            task->setNote(QString(2000, QChar(u'가' + round % 100)));
        }
        ASSERT_TRUE(context->save(&error)) << error.toStdString();
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

// A process killed in the middle of its saves leaves a store that opens, holds every saved round
// whole, and never a half-written one.
TEST(StoreKill, KilledWhileSaving)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Brindlewick.store"_s);
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(writerPathVariable), path);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=StoreKill.WriterChild"_s});
    ASSERT_TRUE(writer.waitForStarted());

    int lastSaved = 0;
    QByteArray pending;
    while (lastSaved < 15 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(5000);
        pending += writer.readAllStandardOutput();
        for (qsizetype newline; (newline = pending.indexOf('\n')) >= 0; pending.remove(0, newline + 1)) {
            bool ok = false;
            const int round = pending.left(newline).toInt(&ok);
            if (ok)
                lastSaved = round;
        }
    }
    ASSERT_GE(lastSaved, 15) << writer.readAllStandardError().toStdString();
    writer.kill(); // SIGKILL, most likely in the middle of the next save
    writer.waitForFinished();

    QString error;
    auto context = ModelContext::open(path, &error);
    ASSERT_TRUE(context) << error.toStdString();
    const QList<TaskItem *> tasks = context->fetch<TaskItem>();
    ASSERT_EQ(tasks.size(), taskCount);
    const QString title = tasks.first()->title();
    const int round = title.mid(6).toInt();
    EXPECT_GE(round, lastSaved);
    for (const TaskItem *task : tasks) {
        EXPECT_EQ(task->title(), title);
        EXPECT_EQ(task->note(), QString(2000, QChar(u'가' + round % 100)));
    }
}
