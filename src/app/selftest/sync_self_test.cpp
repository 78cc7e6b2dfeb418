#include "app/selftest/sync_self_test.h"

#include "app/selftest/check_reporter.h"
#include "core/diet/diet.h"
#include "core/diet/workouts.h"
#include "core/ink/ink_format.h"
#include "core/store/dates.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/private_files.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/system_clock.h"

#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QUuid>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace SyncSelfTest {

namespace {

// What ends the run on its error path: the description printed after "오류: ".
struct Stop
{
    QString description;
};

// The devices schedule no reminders.
class NoReminders : public TaskReminders
{
public:
    void sync(const TaskItem &) override { }
    void cancel(const QString &) override { }
};

// Waits in a local event loop for an operation that reports once.
template <class T, class Start> SyncResult<T> wait(Start start)
{
    std::optional<SyncResult<T>> result;
    QEventLoop loop;
    QObject context;
    start(&context, [&](const SyncResult<T> &outcome) {
        result = outcome;
        loop.quit();
    });
    if (!result)
        loop.exec();
    return *result;
}

QString randomHex(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), bytes / 4);
    return QString::fromLatin1(random.toHex());
}

QString uuidText()
{
    return UuidText::format(QUuid::createUuid());
}

// One installation: its store, its sync state and its account in memory.
class Device
{
public:
    Device(const QString &folder, const QString &name, const QString &server, Clock &clock)
    {
        QString error;
        m_context = ModelContext::open(folder + u'/' + name + u".store"_s, &error);
        if (!m_context)
            throw Stop{error};
        SyncEngine::Options options;
        options.serverOverride = server;
        m_engine = std::make_unique<SyncEngine>(
            m_context.get(), m_tokens, folder + u'/' + name + u"-state.json"_s, m_reminders, clock, options);
    }

    ModelContext &context() { return *m_context; }
    SyncEngine &engine() { return *m_engine; }

    void save()
    {
        QString error;
        if (!m_context->save(&error))
            throw Stop{error};
    }
    void signIn(const QString &id, const QString &password, bool create, const QString &name)
    {
        const SyncResult<Nothing> outcome = wait<Nothing>([&](QObject *context, auto done) {
            m_engine->signIn(id, password, create, name, context, done);
        });
        if (!outcome.ok())
            throw Stop{outcome.failure().description()};
    }
    void changePassword(const QString &current, const QString &replacement)
    {
        const SyncResult<Nothing> outcome = wait<Nothing>([&](QObject *context, auto done) {
            m_engine->changePassword(current, replacement, context, done);
        });
        if (!outcome.ok())
            throw Stop{outcome.failure().description()};
    }
    // Whether the run ended well; a failed one goes on to the next step all the same.
    bool sync()
    {
        bool finished = false;
        QEventLoop loop;
        m_engine->syncNow([&] {
            finished = true;
            loop.quit();
        });
        if (!finished)
            loop.exec();
        return synced();
    }
    // The last run, the one a sign-in starts too, ended well.
    bool synced() const { return m_engine->phase() == SyncEngine::Phase::idle(); }

private:
    MemoryTokenStore m_tokens;
    NoReminders m_reminders;
    // The engine goes first: it holds the context.
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<SyncEngine> m_engine;
};

bool holdsTwoStrokes(const std::optional<QByteArray> &data)
{
    if (!data)
        return false;
    const std::optional<InkDrawing> drawing = InkDrawing::decode(*data);
    return drawing && drawing->strokes.size() == 2;
}

// The note record a device of another platform sends: the portable ink text and no drawing.
SyncRecord foreignNote(const QString &inkText, const QDateTime &sentAt)
{
    QString escaped = inkText;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    const QString payload
        = u"{\"content\":\"\",\"createdAt\":1760000000,\"date\":1760000000,\"isPinned\":false,"
          u"\"title\":\"안드로이드 손글씨\",\"strokes\":\""_s
        + escaped + u"\"}"_s;
    return {u"note"_s, u"A0000000-0000-4000-8000-00000000ABCD"_s, double(sentAt.toMSecsSinceEpoch()), false,
        payload, std::nullopt};
}

class Scenario
{
public:
    Scenario(CheckReporter &reporter, const QString &folder, const QString &server,
        const std::optional<Invite> &invite)
        : m_reporter(reporter)
        , m_folder(folder)
        , m_server(server)
        , m_invite(invite)
        , m_login(u"selftest-"_s + uuidText().left(8).toLower() + u"@example.com"_s)
        , m_password(randomHex(16))
    { }

    void run()
    {
        // Never a store beside the root of the file system.
        if (m_folder.isEmpty())
            throw Stop{u"점검용 폴더를 만들 수 없습니다"_s};
        m_a = std::make_unique<Device>(m_folder, u"A"_s, m_server, m_clock);
        m_b = std::make_unique<Device>(m_folder, u"B"_s, m_server, m_clock);
        startRecords();
        exchange();
        inkFromElsewhere();
        diet();
        editsAndConflict();
        if (m_invite)
            invitedAccount();
    }

private:
    void check(bool holds, const QString &label) { m_reporter.check(holds, label); }

    void startRecords()
    {
        ModelContext &a = m_a->context();
        const QDateTime now = m_clock.now();
        m_project
            = a.insert(std::make_unique<TaskItem>(u"프로젝트"_s, QDateTime(), TaskPriority::none, true, now));
        m_task = a.insert(std::make_unique<TaskItem>(
            u"할 일"_s, Dates::at(Dates::startOfDay(now), 14, 0), TaskPriority::high, false, now));
        m_task->setProject(m_project);
        m_task->setSubtasks({Subtask{QUuid::createUuid(), u"하위 작업"_s, false}});
        m_task->setHasDueTime(true);
        m_task->setBlockMinutes(45);
        m_note = a.insert(std::make_unique<Note>(u"손글씨 노트"_s, u"본문"_s, now, now));
        m_note->setDrawingData(sampleDrawing(now).encode());
        m_note->setIsDaily(true);
        a.insert(std::make_unique<PomodoroSession>(
            u"집중"_s, now.addSecs(-1500), now, 1500, true, UuidText::format(m_task->uid()), now));
        m_a->save();
    }

    // Steps 1 to 11: sign-up, sign-in and what B received.
    void exchange()
    {
        m_a->signIn(m_login, m_password, true, u"점검"_s);
        const int pushed = m_a->engine().lastPushCount();
        check(m_a->engine().phase() == SyncEngine::Phase::idle() && pushed == 4,
            u"A: 회원가입 후 레코드 4개 업로드 ("_s + QString::number(pushed) + u"개)"_s);
        m_b->signIn(m_login, m_password, false, QString());
        // What B holds counts only when its first run ended well.
        const bool received = m_b->synced();

        const QList<TaskItem *> tasks = m_b->context().fetch<TaskItem>();
        for (TaskItem *task : tasks) {
            if (!task->isProject()) {
                m_bTask = task;
                break;
            }
        }
        check(received && tasks.size() == 2, u"B: 할 일·프로젝트 수신"_s);
        check(received && m_bTask && m_bTask->project() && m_bTask->project()->uid() == m_project->uid(),
            u"B: 할 일 ↔ 프로젝트 연결 유지"_s);
        check(received && m_bTask && !m_bTask->subtasks().isEmpty()
                && m_bTask->subtasks().first().title == u"하위 작업",
            u"B: 하위 작업 유지"_s);

        const QList<Note *> notes = m_b->context().fetch<Note>();
        m_bNote = notes.isEmpty() ? nullptr : notes.first();
        const std::optional<QByteArray> bDrawing = m_bNote ? m_bNote->drawingData() : std::nullopt;
        check(received && bDrawing == m_note->drawingData(), u"B: 손글씨 데이터가 바이트 단위로 동일"_s);
        check(received && m_bNote && holdsTwoStrokes(bDrawing), u"B: PKDrawing으로 복원 가능 (획 2개)"_s);

        const QList<PomodoroSession *> sessions = m_b->context().fetch<PomodoroSession>();
        check(received && sessions.size() == 1, u"B: 뽀모도로 기록 수신"_s);
        check(received && m_bTask && m_bTask->hasDueTime() && m_bTask->blockMinutes() == 45,
            u"B: 마감 시각·타임블록 유지"_s);
        check(received && m_bNote && m_bNote->isDaily(), u"B: 데일리 노트 표시 유지"_s);
        check(
            received && !sessions.isEmpty() && sessions.first()->taskID() == UuidText::format(m_task->uid()),
            u"B: 집중 세션의 할 일 연결 유지"_s);
    }

    // Steps 12 to 16: the portable ink text, and a note that carries nothing else.
    void inkFromElsewhere()
    {
        const std::optional<QString> ink = InkFormat::json(sampleDrawing(m_clock.now()));
        check(ink && ink->contains(u"\"ink\":\"pen\""_s), u"손글씨 → 공통 형식 JSON"_s);
        check(ink && holdsTwoStrokes(InkFormat::drawingData(*ink, m_clock.now())),
            u"공통 형식 → PencilKit 손글씨 (획 2개)"_s);

        const std::optional<StoredAccount> account = m_b->engine().account();
        if (!account || !ink)
            return;
        const std::optional<QUrl> base = SyncAPI::normalize(account->server);
        if (!base)
            throw Stop{SyncError::badURL().description()};
        const SyncAPI api(*base, account->token);
        const SyncResult<SyncResponse> sent = wait<SyncResponse>([&](QObject *context, auto done) {
            api.sync(0, {foreignNote(*ink, m_clock.now())}, context, done);
        });
        if (!sent.ok())
            throw Stop{sent.failure().description()};
        const bool received = m_b->sync();

        Note *arrived = nullptr;
        for (Note *note : m_b->context().fetch<Note>()) {
            if (note->title() == u"안드로이드 손글씨") {
                arrived = note;
                break;
            }
        }
        check(received && arrived && holdsTwoStrokes(arrived->drawingData()),
            u"안드로이드 손글씨(strokes만) → B에서 PencilKit으로 보임"_s);
        if (arrived) {
            m_b->context().remove(arrived);
            m_b->save();
            m_b->sync();
            m_a->sync();
        }
    }

    // Steps 17 to 24: the diet plan, a weight, a meal with its photo, and the meal's deletion.
    void diet()
    {
        ModelContext &a = m_a->context();
        const QDateTime now = m_clock.now();
        DietProfile *profile = a.insert(std::make_unique<DietProfile>(now));
        profile->setUid(Diet::profileID);
        profile->setStartWeight(80);
        profile->setGoalWeight(72);
        profile->setWorkoutDays({2, 4, 6});
        profile->setWorkoutStart(420);
        profile->setWorkoutRaw(int(Diet::Workout::gym));
        profile->setIntensityRaw(int(Diet::Intensity::hard));
        Diet::setDayWorkouts(*profile, {{6, Diet::Workout::swim}});
        a.insert(std::make_unique<DietLog>(DietLog::Kind::weight, now, now))->setWeight(79.4);
        DietLog *meal = a.insert(std::make_unique<DietLog>(DietLog::Kind::meal, now, now));
        meal->setKcal(750);
        meal->setTitle(u"김치찌개"_s);
        meal->setSource(u"ai"_s);
        meal->setMealRaw(int(DietLog::Meal::lunch));
        meal->setItems({MealItem{QUuid::createUuid(), u"김치찌개"_s, u"1인분"_s, 450},
            MealItem{QUuid::createUuid(), u"공깃밥"_s, u"1공기"_s, 300}});
        meal->setPhoto((u"식사 사진 "_s + uuidText()).toUtf8());
        m_a->save();
        const bool sent = m_a->sync();
        const bool received = m_b->sync() && sent;

        const QList<DietProfile *> profiles = m_b->context().fetch<DietProfile>();
        const DietProfile *bProfile = profiles.isEmpty() ? nullptr : profiles.first();
        check(received && bProfile && bProfile->uid() == Diet::profileID && bProfile->goalWeight() == 72
                && bProfile->workoutDays() == QList<int>{2, 4, 6} && bProfile->workoutStart() == 420,
            u"B: 다이어트 목표 수신"_s);
        check(received && bProfile && bProfile->intensityRaw() == 2
                && Diet::workout(*bProfile, 6) == Diet::Workout::swim
                && Diet::workout(*bProfile, 2) == Diet::Workout::gym,
            u"B: 운동 강도·요일별 운동 수신"_s);

        DietLog *bMeal = nullptr;
        const DietLog *bWeight = nullptr;
        for (DietLog *log : m_b->context().fetch<DietLog>()) {
            if (log->kindRaw() == int(DietLog::Kind::meal) && !bMeal)
                bMeal = log;
            else if (log->kindRaw() != int(DietLog::Kind::meal) && !bWeight)
                bWeight = log;
        }
        check(received && bWeight && bWeight->weight() == 79.4, u"B: 몸무게 기록 수신"_s);
        check(received && bMeal && bMeal->kcal() == 750 && bMeal->items().size() == 2
                && bMeal->meal() == DietLog::Meal::lunch && bMeal->source() == u"ai",
            u"B: 식사 기록·음식 목록 수신"_s);
        check(received && bMeal && bMeal->photo() && bMeal->photo() == meal->photo(),
            u"B: 식사 사진 수신 (그림 저장소로)"_s);

        if (bMeal) {
            m_b->context().remove(bMeal);
            m_b->save();
        }
        const bool sentDeletion = m_b->sync();
        const bool deleted = m_a->sync() && sentDeletion;
        bool mealLeft = false;
        for (const DietLog *log : a.fetch<DietLog>())
            mealLeft = mealLeft || log->kindRaw() == int(DietLog::Kind::meal);
        check(deleted && !mealLeft, u"A: B에서 지운 식사 반영"_s);
    }

    // Steps 25 to 31: an edit and a deletion from B, then the later of two edits wins.
    void editsAndConflict()
    {
        if (m_bTask) {
            m_bTask->setTitle(u"B에서 수정"_s);
            m_bTask->setUpdatedAt(m_clock.now());
        }
        if (m_bNote)
            m_b->context().remove(m_bNote);
        m_b->save();
        const bool sentEdits = m_b->sync();
        const bool exchanged = m_a->sync() && sentEdits;
        check(exchanged && m_task->title() == u"B에서 수정", u"A: B의 수정 반영"_s);
        check(exchanged && m_a->context().fetch<Note>().isEmpty(), u"A: B의 삭제 반영"_s);

        m_task->setTitle(u"A 수정(먼저)"_s);
        m_task->setUpdatedAt(m_clock.now());
        m_a->save();
        // The later edit must carry a later time even in whole milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (m_bTask) {
            m_bTask->setTitle(u"B 수정(나중)"_s);
            m_bTask->setUpdatedAt(m_clock.now());
        }
        m_b->save();
        // Every run goes, also after one that failed.
        const bool first = m_a->sync();
        const bool second = m_b->sync();
        const bool settled = m_a->sync() && first && second;
        check(settled && m_task->title() == u"B 수정(나중)" && m_bTask && m_bTask->title() == u"B 수정(나중)",
            u"충돌: 나중에 수정한 쪽이 양쪽에 남음"_s);

        const bool idle = m_a->sync();
        check(idle && m_a->engine().lastPushCount() == 0, u"변경이 없으면 아무것도 올리지 않음"_s);
    }

    // Steps 32 and 33: an account an administrator made must replace its initial password first.
    void invitedAccount()
    {
        if (m_invite->initialPassword.isEmpty() || m_invite->newPassword.isEmpty())
            throw Stop{
                u"초대 계정의 비밀번호가 없습니다 (BRINDLEWICK_INVITE_PASSWORD, BRINDLEWICK_INVITE_NEW_PASSWORD)"_s};
        m_c = std::make_unique<Device>(m_folder, u"C"_s, m_server, m_clock);
        m_c->context().insert(std::make_unique<TaskItem>(
            u"초대 계정의 할 일"_s, QDateTime(), TaskPriority::none, false, m_clock.now()));
        m_c->save();
        m_c->signIn(m_invite->id, m_invite->initialPassword, false, QString());
        SyncEngine &c = m_c->engine();
        check(c.pendingLogin() && !c.account(), u"초대 계정: 로그인 후 비밀번호 변경 대기"_s);

        m_c->changePassword(m_invite->initialPassword, m_invite->newPassword);
        const int pushed = c.lastPushCount();
        check(!c.pendingLogin() && c.account() && c.phase() == SyncEngine::Phase::idle() && pushed == 1,
            u"초대 계정: 비밀번호 변경 후 동기화 시작 ("_s + QString::number(pushed) + u"개 업로드)"_s);
    }

    CheckReporter &m_reporter;
    QString m_folder;
    QString m_server;
    std::optional<Invite> m_invite;
    QString m_login;
    QString m_password;
    SystemClock m_clock;
    std::unique_ptr<Device> m_a, m_b, m_c;
    // A's records, and what B received.
    TaskItem *m_project = nullptr;
    TaskItem *m_task = nullptr;
    Note *m_note = nullptr;
    TaskItem *m_bTask = nullptr;
    Note *m_bNote = nullptr;
};

InkStroke stroke(QPointF from, QPointF to, const QColor &color, const QDateTime &drawnAt)
{
    InkStroke stroke;
    stroke.ink = InkType::pen;
    stroke.color = color;
    stroke.creationDate = drawnAt.toMSecsSinceEpoch();
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        const QPointF at = from + (to - from) * t;
        stroke.points.append(InkPoint{
            .x = float(at.x()), .y = float(at.y()), .timeOffset = float(t), .width = 3, .height = 3});
    }
    return stroke;
}

} // namespace

std::optional<Invite> inviteFrom(const QProcessEnvironment &environment)
{
    const QString id = environment.value(u"BRINDLEWICK_INVITE_ID"_s);
    if (id.isEmpty())
        return std::nullopt;
    return Invite{id, environment.value(u"BRINDLEWICK_INVITE_PASSWORD"_s),
        environment.value(u"BRINDLEWICK_INVITE_NEW_PASSWORD"_s)};
}

InkDrawing sampleDrawing(const QDateTime &drawnAt)
{
    return InkDrawing{{stroke({20, 20}, {200, 80}, Qt::black, drawnAt),
        stroke({20, 80}, {200, 20}, QColor(0, 122, 255), drawnAt)}};
}

int run(QTextStream &out, const QString &server, const std::optional<Invite> &invite)
{
    CheckReporter reporter(out);
    const QString folder = PrivateFiles::scratchDirectory(u"brindlewick-selftest-"_s + uuidText());
    // The devices' blobs stay in the scratch folder too, away from the user's.
    const QByteArray userData = qgetenv("XDG_DATA_HOME");
    const bool hadUserData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (folder + u"/data"_s).toUtf8());
    qint64 failures = 0;
    {
        Scenario scenario(reporter, folder, server, invite);
        try {
            scenario.run();
        } catch (const Stop &stop) {
            out << u"✖ 오류: "_s << stop.description << '\n';
            failures = 1;
        }
    }
    failures += reporter.failures();
    if (failures == 0)
        out << u"모든 동기화 점검 통과"_s << '\n';
    else
        out << u"실패 "_s << failures << u"건"_s << '\n';
    out.flush();

    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    if (hadUserData)
        qputenv("XDG_DATA_HOME", userData);
    else
        qunsetenv("XDG_DATA_HOME");
    return failures == 0 ? 0 : 1;
}

} // namespace SyncSelfTest
