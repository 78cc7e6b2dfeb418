/*
 * Runs the two-device sync scenario against a test server inside the process and compares the
 * printed checks with a fixed list. In it, devices A and B exchange records through the server,
 * and an invited account may follow. The fixture moves the cache and data folders into a temporary
 * one, so a test can see what a run leaves behind. Server faults, bad addresses and a blocked
 * folder show which problems count as one failed check and which end the run at once.
 */
#include "app/selftest/sync_self_test.h"
#include "core/ink/ink_format.h"
#include "core/store/dates.h"
#include "platform/api/system_clock.h"
#include "sync_test_server.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The order is that of the printed lines, and tests look up positions in this list. The idle sync
// has to stay last, because one test makes exactly that check fail.
const QStringList scenarioLabels{
    u"A: 회원가입 후 레코드 4개 업로드 (4개)"_s,
    u"B: 할 일·프로젝트 수신"_s,
    u"B: 할 일 ↔ 프로젝트 연결 유지"_s,
    u"B: 하위 작업 유지"_s,
    u"B: 손글씨 데이터가 바이트 단위로 동일"_s,
    u"B: PKDrawing으로 복원 가능 (획 2개)"_s,
    u"B: 뽀모도로 기록 수신"_s,
    u"B: 마감 시각·타임블록 유지"_s,
    u"B: 데일리 노트 표시 유지"_s,
    u"B: 집중 세션의 할 일 연결 유지"_s,
    u"손글씨 → 공통 형식 JSON"_s,
    u"공통 형식 → PencilKit 손글씨 (획 2개)"_s,
    u"안드로이드 손글씨(strokes만) → B에서 PencilKit으로 보임"_s,
    u"B: 다이어트 목표 수신"_s,
    u"B: 운동 강도·요일별 운동 수신"_s,
    u"B: 몸무게 기록 수신"_s,
    u"B: 식사 기록·음식 목록 수신"_s,
    u"B: 식사 사진 수신 (그림 저장소로)"_s,
    u"A: B에서 지운 식사 반영"_s,
    u"A: B의 수정 반영"_s,
    u"A: B의 삭제 반영"_s,
    u"충돌: 나중에 수정한 쪽이 양쪽에 남음"_s,
    u"변경이 없으면 아무것도 올리지 않음"_s,
};

QStringList passed(const QStringList &labels)
{
    QStringList lines;
    for (const QString &label : labels)
        lines.append(u"✔ "_s + label);
    return lines;
}

class SyncSelfTestTest : public ::testing::Test
{
protected:
    // The folders must be redirected before the first run, or it would use the real cache and data
    // folders of whoever runs the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen()) << m_server.errorString().toStdString();
        qputenv("XDG_CACHE_HOME", m_home.filePath(u"cache"_s).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toUtf8());
    }
    void TearDown() override
    {
        // A variable that was not set before comes back as an empty one, which the XDG rules treat
        // as not set.
        qputenv("XDG_CACHE_HOME", m_cache);
        qputenv("XDG_DATA_HOME", m_data);
    }

    QStringList run(const QString &server, const std::optional<SyncSelfTest::Invite> &invite, int *status)
    {
        QString output;
        QTextStream out(&output);
        *status = SyncSelfTest::run(out, server, invite);
        return output.split(u'\n', Qt::SkipEmptyParts);
    }
    // The scratch folders the runs left behind.
    QStringList leftovers() const
    {
        // A cache folder that was never created gives an empty list as well, so this holds both
        // for runs that tidied up and for runs that never got that far.
        return QDir(m_home.filePath(u"cache/Brindlewick"_s))
            .entryList({u"brindlewick-selftest-*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // These are read while the fixture is constructed, which happens before SetUp changes the
    // variables, so they hold the values to put back.
    QByteArray m_cache = qgetenv("XDG_CACHE_HOME");
    QByteArray m_data = qgetenv("XDG_DATA_HOME");
    QTemporaryDir m_home;
    SystemClock m_clock;
    // The server is built with the clock, so the clock has to be declared above it: members are
    // created in this order and destroyed in reverse.
    SyncTestServer m_server{m_clock};
};

} // namespace

TEST_F(SyncSelfTestTest, TwoDevicesAndAnInvitedAccountPassEveryCheck)
{
    const SyncSelfTest::Invite invite{u"invited-user"_s, u"initial-0000"_s, u"changed-password-1"_s};
    // The account has to exist on the server, with the same name and first password, before the
    // run tries to log in with it.
    m_server.invite(invite.id, invite.initialPassword);
    // As CI runs it: the version pushed last wins a conflict.
    m_server.setConflictPolicy(SyncTestServer::ConflictPolicy::lastArrival);
    int status = -1;
    const QStringList lines = run(m_server.base().toString(), invite, &status);

    const QStringList expected = passed(scenarioLabels)
        + QStringList{u"✔ 초대 계정: 로그인 후 비밀번호 변경 대기"_s,
            u"✔ 초대 계정: 비밀번호 변경 후 동기화 시작 (1개 업로드)"_s, u"모든 동기화 점검 통과"_s};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(leftovers().isEmpty()) << "the scratch folder is removed";
    EXPECT_FALSE(QDir(m_home.filePath(u"data/Brindlewick/blobs"_s)).exists())
        << "the meal photo's blob stayed in the scratch folder";
    // The output may end up in a log, so neither password may appear in any line.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(invite.initialPassword) || line.contains(invite.newPassword));
    }

    // The other platform's note went up with its ink text alone.
    bool foreign = false;
    for (const HttpRequest &request : m_server.requests()) {
        // The ink text is JSON held as a string inside the JSON body, so its quotes arrive with
        // backslashes. One request with that record's id, the strokes and no "drawing" is enough,
        // and the `||` keeps an earlier hit.
        foreign = foreign
            || (request.body.contains("A0000000-0000-4000-8000-00000000ABCD")
                && request.body.contains("\\\"strokes\\\"") && !request.body.contains("drawing"));
    }
    EXPECT_TRUE(foreign);
}

TEST_F(SyncSelfTestTest, WithoutAnInviteTheScenarioEndsAfterTheIdleSync)
{
    int status = -1;
    const QStringList lines = run(m_server.base().toString(), std::nullopt, &status);
    EXPECT_EQ(lines, passed(scenarioLabels) + QStringList{u"모든 동기화 점검 통과"_s});
    EXPECT_EQ(status, 0);
}

TEST_F(SyncSelfTestTest, ChecksThatFailAreCountedAndTheRunGoesOn)
{
    // Every blob upload fails: the meal photo never reaches B, everything else does.
    m_server.setFault(SyncTestServer::Fault::serverError, u"/api/blobs/"_s);
    int status = -1;
    const QStringList lines = run(m_server.base().toString(), std::nullopt, &status);
    // A failed check keeps its place in the list and the later ones still run, so the number of
    // lines is the same as in a good run.
    ASSERT_EQ(lines.size(), scenarioLabels.size() + 1);
    EXPECT_TRUE(lines[scenarioLabels.indexOf(u"B: 식사 사진 수신 (그림 저장소로)"_s)].startsWith(u"✖ "_s));
    // The expected number is counted from the output, so the test holds however many checks depend
    // on the photo.
    EXPECT_EQ(lines.last(), u"실패 "_s + QString::number(lines.filter(u"✖ "_s).size()) + u"건"_s);
    EXPECT_EQ(status, 1);
}

TEST_F(SyncSelfTestTest, ACheckHoldsOnlyWhenTheRunItChecksEndedWell)
{
    int status = -1;
    // The first run must pass and serves as a count of the sync requests that one scenario makes.
    ASSERT_EQ(run(m_server.base().toString(), std::nullopt, &status).last(), u"모든 동기화 점검 통과"_s);
    qsizetype syncs = 0;
    for (const HttpRequest &request : m_server.requests())
        syncs += request.path == "/api/sync" ? 1 : 0;

    // The same scenario again, and the server fails its very last sync: nothing was left to send,
    // but the run that was to show it failed.
    m_server.setFault(SyncTestServer::Fault::serverError, u"/api/sync"_s, 1, int(syncs - 1));
    QStringList expected = passed(scenarioLabels);
    expected.last() = u"✖ "_s + scenarioLabels.last();
    EXPECT_EQ(run(m_server.base().toString(), std::nullopt, &status), expected + QStringList{u"실패 1건"_s});
    EXPECT_EQ(status, 1);
}

TEST_F(SyncSelfTestTest, AnErrorEndsTheRunWithItsDescription)
{
    // The system picks a free port, which is noted while the socket is open, because a closed
    // server reports 0. After closing, nothing answers there.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const QString closed = u"http://127.0.0.1:"_s + QString::number(unused.serverPort());
    unused.close();

    const struct
    {
        const char *name;
        QString server;
        std::optional<SyncSelfTest::Invite> invite;
        QString firstLine; // the error line, or its beginning
        // An error at the very start leaves no check lines. The missing passwords only matter
        // after the main scenario, so all of its checks come first. The error line and the summary
        // add two more.
        qsizetype checksBefore;
    } cases[] = {
        {"no server listening", closed, std::nullopt, u"✖ 오류: 서버에 연결할 수 없습니다. ("_s, 0},
        {"a scheme the client refuses", u"ftp://127.0.0.1:8787"_s, std::nullopt,
            u"✖ 오류: 서버 주소가 올바르지 않습니다."_s, 0},
        {"an invite without its passwords", m_server.base().toString(),
            SyncSelfTest::Invite{u"invited-user"_s, {}, {}},
            u"✖ 오류: 초대 계정의 비밀번호가 없습니다 (BRINDLEWICK_INVITE_PASSWORD, BRINDLEWICK_INVITE_NEW_PASSWORD)"_s,
            scenarioLabels.size()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const QStringList lines = run(c.server, c.invite, &status);
        ASSERT_EQ(lines.size(), c.checksBefore + 2);
        // Only the beginning is compared, since the connection error goes on with details in
        // brackets.
        EXPECT_TRUE(lines[c.checksBefore].startsWith(c.firstLine)) << lines[c.checksBefore].toStdString();
        EXPECT_EQ(lines.last(), u"실패 1건"_s);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST(SyncSelfTestDrawing, TwoPenStrokesOfElevenPointsThatSurviveTheInkText)
{
    const QDateTime drawnAt = Dates::make(2026, 10, 16, 10);
    const InkDrawing drawing = SyncSelfTest::sampleDrawing(drawnAt);
    ASSERT_EQ(drawing.strokes.size(), 2);
    for (const InkStroke &stroke : drawing.strokes) {
        EXPECT_EQ(stroke.ink, InkType::pen);
        EXPECT_EQ(stroke.creationDate, drawnAt.toMSecsSinceEpoch());
        ASSERT_EQ(stroke.points.size(), 11);
        // Eleven points cover one second, so the last, at index 10, is at 1.0 and index 5 is the
        // middle one.
        EXPECT_FLOAT_EQ(stroke.points[10].timeOffset, 1.0f);
        EXPECT_FLOAT_EQ(stroke.points[5].width, 3.0f);
    }
    EXPECT_EQ(drawing.strokes[0].points[5].x, 110.0f);
    EXPECT_EQ(drawing.strokes[1].points[10].y, 20.0f);
    EXPECT_NE(drawing.strokes[0].color, drawing.strokes[1].color);
    const std::optional<QString> text = InkFormat::json(drawing);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(u"\"ink\":\"pen\""_s));
}

TEST_F(SyncSelfTestTest, WithoutAScratchFolderNothingIsWrittenElsewhere)
{
    // A file stands where the cache folder should be.
    QFile blocker(m_home.filePath(u"blocked"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This replaces the folder chosen in SetUp, and TearDown puts the original value back.
    qputenv("XDG_CACHE_HOME", blocker.fileName().toUtf8());
    int status = -1;
    EXPECT_EQ(run(m_server.base().toString(), std::nullopt, &status),
        (QStringList{u"✖ 오류: 점검용 폴더를 만들 수 없습니다"_s, u"실패 1건"_s}));
    EXPECT_EQ(status, 1);
    // The scratch folder is made before anything is sent, so failing there leaves the server
    // without a single request.
    EXPECT_TRUE(m_server.requests().isEmpty());
}
