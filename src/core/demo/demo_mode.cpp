/*
 * Sets up a demo run in a folder of its own: a copy of the user's settings, a store made anew and
 * filled with sample records, fresh focus settings and a generated PDF. An empty path from
 * directory() makes the functions that need the folder give up. The lock from lockStore() is
 * handed to makeContainer(), which deletes the old store files, opens a new store and calls
 * insertDemoData(). There projects and notes are made before the records that refer to them.
 * startFocus() finds its tasks again by title, so those titles must stay the same in both places.
 */
#include "core/demo/demo_mode.h"

#include "core/diet/diet.h"
#include "core/focus/pomodoro_timer.h"
#include "core/ink/ink_drawing.h"
#include "core/notes/note_pages.h"
#include "core/notes/note_position.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/private_files.h"
#include "core/store/store_lock.h"
#include "core/store/uuid_text.h"
#include "core/transfer/pdf_pages.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// The markdown of the pinned trip note; its table keeps its inner spaces as typed.
QString tripNoteText()
{
    // The last link names a task of insertDemoData() by its exact title, so the two texts have to
    // change together.
    return u"**일정 :** 11월 둘째 주 2박 3일. 숙소와 렌터카를 먼저 정하고 동선을 짠다. #여행 #가족\n"
           u"\n"
           u"## 체크\n"
           u"- [ ] 항공권 가격 알림 설정\n"
           u"- [ ] 아이 카시트 대여 문의\n"
           u"- [x] 휴가 날짜 정하기\n"
           u"\n"
           u"## 예산\n"
           u"| 항목   | 금액     | 메모         |\n"
           u"| ------ | -------- | ------------ |\n"
           u"| 항공권 | 320,000  | 4명 왕복     |\n"
           u"| 숙소   | 450,000  | 2박, 조식    |\n"
           u"| 렌터카 | 120,000  | ==카시트 포함== |\n"
           u"\n"
           u"## 가 보고 싶은 곳\n"
           u"협재 해변, 오설록 티뮤지엄, ~~성산 일출봉~~ 동문시장 저녁 *꼭 가기*\n"
           u"\n"
           u"[[가족 여행 숙소 예약]] [[렌터카 가격 비교]]"_s;
}

Subtask subtask(const QString &title)
{
    Subtask step;
    step.title = title;
    return step;
}

MealItem mealItem(const QString &name, const QString &amount, int kcal)
{
    MealItem item;
    item.name = name;
    item.amount = amount;
    item.kcal = kcal;
    return item;
}

// Four pen types in rows, five nib scales in columns: each stroke a sine wave 90 wide and 24 high,
// drawn 3 wide in path units and shrunk by its transform to the column's scale.
InkDrawing inkSizesChart(const QDateTime &now)
{
    constexpr InkType rows[] = {InkType::fountainPen, InkType::monoline, InkType::pen, InkType::pencil};
    constexpr double scales[] = {1.0, 0.5, 0.3, 0.2, 0.1};
    const qint64 drawnAt = now.toMSecsSinceEpoch();
    InkDrawing drawing;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const double w = scales[c];
            InkStroke stroke;
            stroke.ink = rows[r];
            stroke.color = QColor(Qt::black).toRgb();
            // The transform shrinks the whole stroke, nib included, so the points below are
            // divided by the same scale to keep their place. In column 1 of row 0 the scale is
            // 0.5: the first point is stored at (290, 240) and lands on (145, 120), while the nib
            // of 3 comes out 1.5 wide.
            stroke.transform = QTransform::fromScale(w, w);
            stroke.creationDate = drawnAt;
            // 31 points at steps of 3 span 90, which leaves a gap of 15 to the next column, 105
            // further on. The sine runs to 6 radians, just short of a full wave.
            for (int i = 0; i <= 30; ++i) {
                InkPoint point;
                point.x = static_cast<float>((3.0 * i + 105 * c + 40) / w);
                point.y = static_cast<float>((12 * std::sin(i / 5.0) + 60 * r + 120) / w);
                // A hundredth of a second between points makes each stroke last 0.3 seconds.
                point.timeOffset = static_cast<float>(0.01 * i);
                point.width = point.height = 3;
                point.azimuth = static_cast<float>(std::numbers::pi / 4);
                point.altitude = static_cast<float>(std::numbers::pi / 3);
                stroke.points.append(point);
            }
            drawing.strokes.append(stroke);
        }
    }
    return drawing;
}

// The note of the imported sample PDF, when "BWPdfNote" asks for it and the PDF reads.
void insertPdfNote(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    if (!defaults.value(Settings::bwPdfNote))
        return;
    // The PDF is drawn and rendered at each demo start that asks for it. When rendering fails, the
    // demo goes on without this note.
    const std::optional<PdfPages::RenderResult> rendered = PdfPages::render(DemoMode::samplePDF());
    if (!rendered)
        return;
    auto note = std::make_unique<Note>(DemoMode::pdfNoteTitle, QString(), Dates::startOfDay(now), now);
    const QByteArray pages = NotePages::encode(rendered->pages);
    // Pages that cannot be encoded leave a note without pages, which is still inserted.
    if (!pages.isEmpty())
        note->setPagesData(pages);
    const double seed = defaults.value(Settings::bwSeedPosition);
    // The position is filed under the note's uid, so the note has to exist by now. Zero or less
    // saves nothing.
    if (seed > 0)
        NotePosition::save(defaults, u"ink."_s + UuidText::format(note->uid()), {0, seed, 1.0});
    if (defaults.value(Settings::bwInkSizes))
        note->setDrawingData(inkSizesChart(now).encode());
    // Inserting hands the note over and leaves the local pointer empty, so everything is set on it
    // before.
    context.insert(std::move(note));
}

void insertDietRecords(ModelContext &context, const QDateTime &now)
{
    const QDateTime today = Dates::startOfDay(now);
    auto profile = std::make_unique<DietProfile>(now);
    profile->setUid(Diet::profileID);
    profile->setSexRaw(0);
    profile->setBirthYear(1990);
    profile->setHeightCm(174);
    profile->setStartWeight(78);
    profile->setGoalWeight(70);
    // The plan runs 84 days, from 28 days ago to 56 days ahead, so the demo shows it a third of
    // the way through.
    profile->setStartDate(Dates::addingDays(today, -28));
    profile->setEndDate(Dates::addingDays(today, 56));
    // Today is always a workout day, so the diet tab shows one.
    QList<int> days{2, 4, 6, 7};
    // When today is weekday 3, for example, the list becomes 2, 3, 4, 6, 7; sorting keeps it in
    // ascending order after the append.
    if (!days.contains(Dates::weekday(today))) {
        days.append(Dates::weekday(today));
        std::sort(days.begin(), days.end());
    }
    profile->setWorkoutDays(days);
    profile->setWorkoutStart(1140);
    profile->setWorkoutRaw(static_cast<int>(Diet::Workout::gym));
    Diet::setDayWorkouts(*profile, {{7, Diet::Workout::tennis}});
    context.insert(std::move(profile));

    // The first weight matches the profile's start weight and lies on its start date, 28 days ago.
    // Change these together, or the log will contradict the plan.
    const struct
    {
        int daysAgo;
        double kg;
    } weights[] = {{28, 78.0}, {21, 77.4}, {14, 76.9}, {7, 76.1}, {1, 75.6}};
    for (const auto &row : weights) {
        auto log = std::make_unique<DietLog>(
            DietLog::Kind::weight, Dates::at(Dates::addingDays(today, -row.daysAgo), 7, 30), now);
        log->setWeight(row.kg);
        context.insert(std::move(log));
    }

    auto breakfast = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::at(today, 7, 50), now);
    breakfast->setMealRaw(static_cast<int>(DietLog::Meal::breakfast));
    breakfast->setTitle(u"그릭요거트, 바나나"_s);
    // The meal's total is stored apart from its items and has to equal their sum: 170 + 90 here,
    // 450 + 300 for lunch.
    breakfast->setKcal(260);
    breakfast->setItems({mealItem(u"그릭요거트"_s, u"1컵"_s, 170), mealItem(u"바나나"_s, u"1개"_s, 90)});
    context.insert(std::move(breakfast));

    auto lunch = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::at(today, 12, 20), now);
    lunch->setMealRaw(static_cast<int>(DietLog::Meal::lunch));
    lunch->setTitle(u"김치찌개, 공깃밥"_s);
    lunch->setKcal(750);
    // Lunch has a source and a comment and breakfast has neither, so the demo shows both sorts of
    // meal.
    lunch->setSource(u"ai"_s);
    lunch->setItems({mealItem(u"김치찌개"_s, u"1인분"_s, 450), mealItem(u"공깃밥"_s, u"1공기"_s, 300)});
    lunch->setComment(u"저녁은 채소와 단백질 위주로 가볍게 드시면 좋아요."_s);
    context.insert(std::move(lunch));
}

} // namespace

namespace DemoMode {

bool isOn(const Defaults &defaults)
{
    return defaults.value(Settings::bwDemo);
}

QString directory()
{
    return PrivateFiles::scratchDirectory(u"BrindlewickDemo"_s);
}

QString storePath()
{
    const QString folder = directory();
    // An empty folder is passed on as an empty path; joined with the name it would point to the
    // top of the file system.
    return folder.isEmpty() ? QString() : folder + u'/' + storeFileName;
}

QString makeSettingsFile(const QString &userPath, QString *error)
{
    const QString folder = directory();
    if (folder.isEmpty()) {
        if (error)
            *error = folderFailure;
        return {};
    }
    // The user's file is only read, so changes made during the demo stay in the copy. A file that
    // is missing or cannot be opened gives empty settings and is no error.
    QFile user(userPath);
    const QByteArray settings = user.open(QIODevice::ReadOnly) ? user.readAll() : QByteArray();
    const QString path = folder + u'/' + settingsFileName;
    if (!PrivateFiles::writeAtomically(path, settings, error))
        return {};
    return path;
}

std::unique_ptr<StoreLock> lockStore(QString *error)
{
    // The lock belongs to the demo's own store path, not to the user's store.
    const QString path = storePath();
    if (path.isEmpty()) {
        if (error)
            *error = folderFailure;
        return nullptr;
    }
    return StoreLock::take(path, error);
}

std::unique_ptr<ModelContext> makeContainer(
    Defaults &defaults, const QDateTime &now, std::unique_ptr<StoreLock> lock, QString *error)
{
    const QString path = storePath();
    if (path.isEmpty()) {
        if (error)
            *error = folderFailure;
        return nullptr;
    }
    // The empty suffix is the store file itself, and the other two are SQLite's side files. A
    // write-ahead log left from the last run does not belong to the new store and must not be
    // found beside it.
    for (const QString &suffix : {u""_s, u"-shm"_s, u"-wal"_s})
        QFile::remove(path + suffix);
    // Made empty and private first: the store's journal files take the store file's mode.
    QFile file(path);
    // NewOnly refuses a file that is still there, so the mode is set only on a file made here.
    if (file.open(QIODevice::NewOnly))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    // The lock moves into the open call, so the caller no longer holds it, whether or not the
    // store opens. On failure the null context is returned without any demo data.
    std::unique_ptr<ModelContext> context = ModelContext::open(path, std::move(lock), error);
    if (context)
        insertDemoData(*context, defaults, now);
    return context;
}

void insertDemoData(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    const QDateTime today = Dates::startOfDay(now);
    const auto day = [&today](int n) { return Dates::addingDays(today, n); };
    // A task's sort order is its creation time; a millisecond between two tasks keeps the order in
    // which they are made even when they are made within the same millisecond.
    QDateTime created = now.toUTC();
    // Gives the pointer that insert() returns, so callers go on setting fields after the context
    // has taken the task. An empty due date makes an undated task.
    const auto task = [&context, &created](const QString &title, const QDateTime &due,
                          TaskPriority priority = TaskPriority::none, bool isProject = false) {
        auto item = std::make_unique<TaskItem>(title, due, priority, isProject, created);
        // The first task gets the start moment, the second one millisecond more, and so on, in the
        // order of the calls below.
        created = created.addMSecs(1);
        return context.insert(std::move(item));
    };

    // The three projects come first because later tasks point to them.
    TaskItem *trip = task(u"가족 여행"_s, {}, TaskPriority::none, true);
    trip->setColorHex(u"#111111"_s);
    TaskItem *tour = task(u"Brindlewick 둘러보기"_s, {}, TaskPriority::none, true);
    TaskItem *exam = task(u"정보처리기사"_s, day(48), TaskPriority::none, true);
    exam->setColorHex(u"#2F6FDE"_s);
    exam->setStudySlots({{{2, 3, 4, 5, 6}, 480, 30, std::nullopt}, {{1, 7}, 840, 300, std::nullopt}});
    exam->setProgressDone(32);
    exam->setProgressTotal(120);
    exam->setProgressUnit(u"강"_s);

    // The exam refers to this note by uid, so the note is made before the link is set.
    Note *summary = context.insert(std::make_unique<Note>(
        u"1과목 요구사항 확인 요약"_s, u"## 요구사항 분석\n- 기능·비기능 요구사항"_s, today, now));
    exam->setNoteIDs({UuidText::format(summary->uid())});

    task(u"기출문제 1회 풀기"_s, today)->setProject(exam);

    insertPdfNote(context, defaults, now);

    TaskItem *booking = task(bookingTaskTitle, today, TaskPriority::high);
    booking->setDueDate(Dates::at(today, 14, 0));
    booking->setHasDueTime(true);
    booking->setBlockMinutes(0);
    booking->setSubtasks({subtask(u"후보 3곳 비교"_s), subtask(u"예약 확인 메일 저장"_s)});
    booking->setNote(u"바다가 보이는 곳 우선, 조식 포함\n[[제주 여행 계획]]"_s);
    booking->setProject(trip);
    // Worked out from the due date, so it has to follow setDueDate(): 14:00 less 1800 seconds
    // gives an alert at 13:30. Without a valid due date there is no alert.
    booking->setAlertDate(booking->dueDate().isValid() ? booking->dueDate().addSecs(-1800) : QDateTime());

    TaskItem *subtasks = task(u"할 일에 하위 작업 추가하기"_s, today, TaskPriority::medium);
    subtasks->setSubtasks({subtask(u"할 일 선택"_s), subtask(u"인스펙터에서 입력"_s)});
    subtasks->setProject(tour);
    task(u"뽀모도로로 25분 집중해보기"_s, day(1))->setProject(tour);
    task(u"일간·주간·월간 보기 전환"_s, day(3))->setProject(tour);
    task(u"물 마시기"_s, day(2))->setRepeatType(RepeatType::daily);
    // Two days past and not done, so the demo has an overdue task.
    task(u"주말 장보기"_s, day(-2));
    task(u"렌터카 가격 비교"_s, {})->setProject(trip);
    TaskItem *yoga = task(u"요가 수업"_s, day(1), TaskPriority::low);
    yoga->setDueDate(Dates::at(day(1), 10, 0));
    yoga->setHasDueTime(true);
    // Together with the due time this blocks 10:00 to 11:30, which the hour grid can show.
    yoga->setBlockMinutes(90);
    yoga->setRepeatType(RepeatType::weekly);
    task(u"아침 산책"_s, today)->setStatus(TaskStatus::done, now.toUTC());

    const auto note = [&context, &now](const QString &title, const QString &content, const QDateTime &date) {
        return context.insert(std::make_unique<Note>(title, content, date, now));
    };
    note(tripNoteTitle, tripNoteText(), today)->setIsPinned(true);
    note(u"Brindlewick에 오신 것을 환영합니다"_s,
        u"일정은 기기의 캘린더(iCloud·Google·Outlook)와 함께 보이고, 할 일·노트는 계정으로 동기화됩니다."_s,
        day(-1));
    note(u"숙소 후보 메모"_s, u"애월 오션뷰 펜션, 중문 리조트, 함덕 게스트하우스. [[제주 여행 계획]] #여행"_s,
        day(-1));
    note(u"장보기 목록"_s, u"우유, 계란, 두부, 사과, 아이 간식 #생활"_s, day(-2));
    note(u"10월 목표"_s, u"집중 세션 주 20회, 노트 매일 1개, 주 3회 운동"_s, day(-15));
    // The daily note has no title and is told apart by its flag.
    note(QString(), u"오전에 [[제주 여행 계획]] 정리.\n- [ ] 항공권 가격 확인\n- [x] 휴가 날짜 정하기\n"_s,
        today)
        ->setIsDaily(true);

    // Two finished sessions of 25 minutes, 8:00 to 8:25 and 8:40 to 9:05. They carry the booking
    // task's title and uid, so that task must exist already. The length is passed in seconds as
    // well and must agree with the end.
    for (const auto &[hour, minute] : {std::pair{8, 0}, std::pair{8, 40}}) {
        const QDateTime start = Dates::at(today, hour, minute);
        context.insert(std::make_unique<PomodoroSession>(booking->title(), start, start.addSecs(25 * 60),
            25 * 60, true, UuidText::format(booking->uid()), now));
    }

    insertDietRecords(context, now);
    // One save at the end covers all the records above; its result is not looked at, so the demo
    // goes on with what is in the context.
    context.save();
}

std::unique_ptr<Defaults> makeFocusSettings(const QStringList &arguments)
{
    const QString folder = directory();
    if (folder.isEmpty())
        return nullptr;
    const QString path = folder + u'/' + focusSettingsFileName;
    // Deletes the focus settings of the last run before the new object opens the path, so that
    // nothing from it carries over; the arguments still apply.
    QFile::remove(path);
    return std::make_unique<Defaults>(path, arguments);
}

void startFocus(PomodoroTimer &timer, const ModelContext &context)
{
    const QList<TaskItem *> tasks = context.fetch<TaskItem>();
    // The titles are tried in this order, which is also the order of the enqueue calls. A title no
    // task has is skipped, and the first match counts.
    for (const QString &title : {bookingTaskTitle, u"뽀모도로로 25분 집중해보기"_s, u"기출문제 1회 풀기"_s}) {
        const auto found = std::find_if(
            tasks.cbegin(), tasks.cend(), [&title](const TaskItem *t) { return t->title() == title; });
        if (found != tasks.cend())
            timer.enqueue(**found, false);
    }
    // A timer that is already active is left alone, since a toggle would flip it.
    if (!timer.isActive())
        timer.toggle();
}

// Drawn in PDF points (72 per inch) with the origin moved to the lower left, as PDF pages count.
QByteArray samplePDF()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the numbers below can be read as PDF
    // points.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the painter's origin is the corner of the sheet, which the flip below relies
    // on.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    constexpr double pageHeight = 842;
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    painter.setRenderHint(QPainter::Antialiasing);
    for (int n = 1; n <= 3; ++n) {
        // The writer starts with its first page open, so a new one is asked for only from the
        // second round on.
        if (n > 1)
            writer.newPage();
        // Saved and restored around each page, or the flips would add up from page to page.
        painter.save();
        // The two steps turn (x, y) into (x, 842 - y): the rule at 40 is drawn at 802 from the
        // top, near the foot of the page.
        painter.translate(0, pageHeight);
        painter.scale(1, -1);

        QPainterPath rules;
        // 41 rules, 20 points apart. They run from 30 to 565 and so leave 30 points free on either
        // side of a 595-point page.
        for (int y = 40; y <= 840; y += 20) {
            rules.moveTo(30, y);
            rules.lineTo(565, y);
        }
        painter.setPen(QPen(QColor::fromRgbF(0.8f, 0.85f, 0.95f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rules);

        // The bar is 260, 320 and 380 points wide on pages 1 to 3, so the pages can be told apart.
        painter.fillRect(QRectF(40, 760, 200 + 60 * n, 28), QColor::fromRgbF(0.2f, 0.4f, 0.85f));

        QPainterPath curve(QPointF(60, 700));
        curve.cubicTo(QPointF(120, 760), QPointF(200, 640), QPointF(300, 700));
        painter.setPen(QPen(QColor::fromRgbF(0.1f, 0.1f, 0.1f), 2));
        painter.drawPath(curve);
        painter.restore();
    }
    // The document is completed when painting ends, so the bytes are not a whole PDF before this
    // call succeeds.
    if (!painter.end())
        return {};
    return bytes;
}

} // namespace DemoMode
