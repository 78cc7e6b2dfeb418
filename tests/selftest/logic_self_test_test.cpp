/*
 * Runs groups of logic checks through LogicSelfTest::run and judges them by the printed lines and
 * the status. A group is a callable that receives a Run, with its reference time, projects and
 * scratch folder, and reports through run.check. The tests pass in either the standard groups,
 * single ones or small groups written on the spot to see how a failure is shown. The last tests
 * look at what the groups leave on disk and in the settings.
 */
#include "app/selftest/logic_checks.h"
#include "app/selftest/logic_self_test.h"
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/private_files.h"
#include "platform/api/manual_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The clock is set to 16 October 2026, 10:00, so relative dates in the checks come out the same on
// any day. Blank lines are dropped, and `status` is filled in before the lines are returned.
QStringList runLines(const QList<LogicSelfTest::Group> &groups, int *status)
{
    QString output;
    QTextStream out(&output);
    const ManualClock clock(Dates::make(2026, 10, 16, 10));
    *status = LogicSelfTest::run(out, clock, groups);
    return output.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(LogicSelfTest, EveryStandardCheckHolds)
{
    int status = -1;
    const QStringList lines = runLines(LogicSelfTest::standardGroups(), &status);
    // Failed lines are reported one by one before the summary is checked, so the test log names
    // the check that broke.
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(u"✖"_s)) << line.toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), u"모든 로직 점검 통과"_s);
    EXPECT_EQ(status, 0);
}

TEST(LogicSelfTest, ABrokenCheckShowsItsValueAndFailsTheRun)
{
    // The failing check sits between two good ones to show that a failure does not end the group:
    // the third line is still printed, and the summary counts one failure.
    const LogicSelfTest::Group broken = [](LogicSelfTest::Run &run) {
        const QString produced = u"회의 준비"_s; // what a faulty reader gave instead of "회의"
        run.check(true, u"앞의 점검"_s);
        run.check(produced == u"회의", u"제목: "_s + produced);
        run.check(true, u"뒤의 점검"_s);
    };
    int status = -1;
    const QStringList lines = runLines({broken}, &status);
    EXPECT_EQ(
        lines, (QStringList{u"✔ 앞의 점검"_s, u"✖ 제목: 회의 준비"_s, u"✔ 뒤의 점검"_s, u"실패 1건"_s}));
    EXPECT_EQ(status, 1);
}

TEST(LogicSelfTest, ReferenceTimeIsFridayTenInTheMorning)
{
    // The group makes its assertions through run.check, so the status alone tells whether they
    // held: one false condition turns it into 1.
    LogicSelfTest::Group inspect = [](LogicSelfTest::Run &run) {
        run.check(
            run.now.toLocalTime().toString(u"yyyy-MM-dd HH:mm ddd"_s) == u"2026-10-16 10:00 Fri"_s, u"now"_s);
        run.check(run.today.toLocalTime().toString(u"HH:mm"_s) == u"00:00"_s, u"today"_s);
        run.check(run.projects == QStringList{u"개인금융부"_s, u"Brindlewick 둘러보기"_s}, u"projects"_s);
        run.check(!run.scratchDirectory.isEmpty(), u"scratch"_s);
    };
    int status = -1;
    runLines({inspect}, &status);
    EXPECT_EQ(status, 0);
}

TEST(LogicSelfTest, PrintedForms)
{
    EXPECT_EQ(Printed::of(QStringList{u"a"_s, u"b"_s}), u"[\"a\", \"b\"]"_s);
    EXPECT_EQ(Printed::of(std::optional<int>(60)), u"Optional(60)"_s);
    EXPECT_EQ(Printed::of(std::optional<int>()), u"nil"_s);
    // A QDateTime has an invalid state of its own, so no std::optional is needed: an invalid one
    // prints as nil, a valid one in UTC.
    EXPECT_EQ(Printed::ofOptional(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)),
        u"Optional(1970-01-01 00:00:00 +0000)"_s);
    EXPECT_EQ(Printed::ofOptional(QDateTime()), u"nil"_s);
}

TEST(LogicSelfTest, TheDietChecksLeaveTheUsersSettingsAndNoFilesBehind)
{
    {
        // The inner scope ends this object's life before the group runs. The value is read back
        // below through a new one, so it comes from the stored settings.
        Defaults user(Defaults::standardPath());
        user.setValue(Settings::dietMadeWorkout.key, u"2020-01-01"_s);
    }
    int status = -1;
    const QStringList lines = runLines({LogicChecks::dietPlan}, &status);
    EXPECT_EQ(status, 0) << lines.join(u'\n').toStdString();

    EXPECT_EQ(Defaults(Defaults::standardPath()).string(Settings::dietMadeWorkout.key), u"2020-01-01"_s);
    const QDir scratch(PrivateFiles::scratchDirectory(u"selftest"_s));
    EXPECT_TRUE(scratch.entryList({u"diet-selftest-*"_s}, QDir::Files).isEmpty());
}

TEST(LogicSelfTest, ExportGroupsWriteTheirFilesWhereBwExportOutSays)
{
    QTemporaryDir out;
    // The variable belongs to the whole process, so it is set just for this run and removed right
    // after it. Otherwise later tests would export into a folder that is gone.
    qputenv("BW_EXPORT_OUT", out.path().toUtf8());
    int status = -1;
    const QStringList lines = runLines({LogicChecks::pdfExport, LogicChecks::backupArchive}, &status);
    qunsetenv("BW_EXPORT_OUT");
    EXPECT_EQ(status, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), u"모든 로직 점검 통과"_s);
    // QFileInfo gives size 0 for a missing file, so this one comparison covers both a file that
    // was never written and one that is nearly empty.
    for (const QString &name : {u"selftest.pdf"_s, u"selftest-ink.pdf"_s, u"backup.zip"_s})
        EXPECT_GT(QFileInfo(out.filePath(name)).size(), 1000) << name.toStdString();

    // The group's store, settings and archive are gone; an empty value writes nowhere.
    const QString scratch = PrivateFiles::scratchDirectory(u"selftest"_s);
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files), QStringList());
    qputenv("BW_EXPORT_OUT", "");
    runLines({LogicChecks::pdfExport}, &status);
    qunsetenv("BW_EXPORT_OUT");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFileInfo::exists(u"/selftest.pdf"_s));
}
