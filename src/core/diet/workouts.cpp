/*
 * Holds the table of workouts and computes from it how long a session must last to burn a given
 * number of kcal. A profile's weekday is first resolved to a workout and an intensity, which
 * select a MET value; the kcal target then becomes minutes, the minutes are held within bounds,
 * and the kcal are computed back from the final length. Gym days take a separate path, with a
 * fixed strength block, cardio for the remainder and a routine picked by the day's place among the
 * week's gym days. Stored codes and JSON come from outside, so they are range-checked before they
 * index a table.
 */
#include "core/diet/workouts.h"

#include "core/diet/diet_numbers.h"
#include "core/store/diet_profile.h"
#include "core/store/json_list.h"
#include "core/study/study.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Diet::Intensity;
using Diet::Workout;

// One row of the table. The text members point to string literals, so rows can be copied freely
// and own nothing. Both arrays follow the order light, moderate, hard and must be read through
// index().
struct WorkoutInfo
{
    const char16_t *label;
    const char *icon;
    std::array<double, 3> mets;
    // Bounds that session() applies to the computed length. They win over the kcal target, so a
    // session can burn more or less than asked.
    int minMinutes;
    int maxMinutes;
    std::array<const char16_t *, 3> details; // light, moderate, hard
    const char16_t *tip; // nullptr for none
};

constexpr char16_t runTip[] = u"5분 걷기로 시작·마무리, 대화가 될 정도의 숨이 기본";
constexpr char16_t racketTip[] = u"경기 전 10분 몸 풀기 (어깨·손목·발목)";

// Indexed by the workout's code. The gym's minute bounds are unused: its length comes from the
// strength block and the finishing cardio.
constexpr WorkoutInfo workouts[] = {
    {u"걷기", "figure.walk", {3.5, 4.3, 5.3}, 20, 90,
        {u"평소 걸음 (시속 4.5km)", u"빠르게 걷기 (시속 5.5~6km)", u"오르막·경사 걷기"}, nullptr},
    {u"조깅", "figure.run", {6.0, 7.0, 8.3}, 20, 90,
        {u"천천히 (시속 7km)", u"편안한 조깅 (시속 8km)", u"조금 빠르게 (시속 9km)"}, runTip},
    {u"실내 자전거", "figure.indoor.cycle", {5.5, 6.8, 8.8}, 20, 90,
        {u"가볍게 돌리기 (50~100W)", u"땀이 날 정도 (100~150W)", u"숨이 찰 정도 (150~200W)"}, nullptr},
    {u"홈트레이닝", "figure.strengthtraining.functional", {3.0, 3.8, 8.0}, 20, 90,
        {u"스트레칭·가벼운 맨몸 운동", u"맨몸 근력 운동 (스쿼트·푸시업·런지)",
            u"고강도 서킷 (버피·점프 스쿼트, 쉬는 시간 짧게)"},
        u"유튜브 홈트 영상을 따라 해도 좋아요"},
    {u"헬스", "dumbbell", {3.5, 5.0, 6.0}, 0, 0,
        {u"가벼운 무게 3세트 × 12~15회 · 휴식 60초", u"적당한 무게 4세트 × 10~12회 · 휴식 90초",
            u"무거운 무게 4~5세트 × 6~10회 · 휴식 2분"},
        nullptr},
    {u"수영", "figure.pool.swim", {5.8, 8.3, 9.8}, 20, 60,
        {u"천천히 자유형·평영, 자주 쉬기", u"자유형 중간 속도, 25m마다 짧게 쉬기",
            u"빠른 자유형·접영 인터벌"},
        u"처음 5분은 천천히 몸 풀기, 끝나고 스트레칭"},
    {u"달리기", "figure.run", {8.3, 9.8, 11.0}, 20, 90,
        {u"시속 8km (1km 7분 30초)", u"시속 10km (1km 6분)", u"시속 11~12km (1km 5분)"}, runTip},
    {u"테니스", "figure.tennis", {5.0, 7.3, 8.0}, 40, 120, {u"복식·랠리 연습", u"단식 게임", u"단식 시합"},
        racketTip},
    {u"배드민턴", "figure.badminton", {4.5, 5.5, 7.0}, 40, 120,
        {u"가볍게 주고받기", u"복식 게임", u"단식·시합"}, racketTip},
    {u"등산", "figure.hiking", {5.3, 6.0, 7.8}, 60, 180,
        {u"완만한 둘레길", u"보통 산행 (오르막 포함)", u"가파른 산행·배낭"},
        u"물과 간식 챙기기, 내리막은 천천히"},
    {u"요가·필라테스", "figure.yoga", {2.5, 3.0, 4.0}, 30, 75,
        {u"스트레칭 위주 요가", u"하타 요가·매트 필라테스", u"파워 요가·기구 필라테스"}, nullptr},
    {u"줄넘기", "figure.jumprope", {8.8, 11.8, 12.3}, 10, 30,
        {u"천천히 (분당 80회 이하)", u"보통 (분당 100회)", u"빠르게·이중 뛰기"},
        u"1분 뛰고 30초 쉬기를 반복, 무릎이 아프면 걷기로 바꾸기"},
};

// Passing the value through workoutFromCode first makes an enum value outside the table read the
// walk row instead of memory past the array.
const WorkoutInfo &info(Workout workout)
{
    return workouts[static_cast<int>(Diet::workoutFromCode(static_cast<int>(workout)))];
}

// Keeps an intensity outside the three cases within the arrays of three that it indexes.
int index(Intensity intensity)
{
    return std::clamp(static_cast<int>(intensity), 0, 2);
}

// The gym: strength block minutes and set scheme by intensity; the finishing cardio.
constexpr int strengthMinutes[] = {40, 50, 60};
// Appended to each exercise name, in step with the strength minutes above: index 1 stands for 50
// minutes and "4×10-12".
constexpr const char16_t *setSchemes[] = {u"3×12-15", u"4×10-12", u"5×6-10"};
constexpr double cardioMet = 5.0;
constexpr int maxCardioMinutes = 40;

// These lists are filled during static initialisation and copied by rotation() on its first call.
// Calling gymRoutine from the initialiser of a global in another source file could therefore copy
// lists that are still empty, and keep them.
const QStringList fullA{
    u"스쿼트"_s, u"벤치프레스"_s, u"랫풀다운"_s, u"덤벨 숄더프레스"_s, u"플랭크 1분 × 3"_s};
const QStringList fullB{
    u"루마니안 데드리프트"_s, u"인클라인 덤벨프레스"_s, u"시티드 로우"_s, u"런지"_s, u"행잉 레그레이즈"_s};
const QStringList push{u"벤치프레스"_s, u"인클라인 덤벨프레스"_s, u"덤벨 숄더프레스"_s,
    u"사이드 레터럴 레이즈"_s, u"케이블 푸시다운"_s};
const QStringList pull{u"랫풀다운"_s, u"바벨 로우"_s, u"시티드 로우"_s, u"페이스 풀"_s, u"덤벨 컬"_s};
const QStringList legs{
    u"스쿼트"_s, u"레그프레스"_s, u"루마니안 데드리프트"_s, u"레그 컬"_s, u"카프 레이즈"_s};
const QStringList upperA{u"벤치프레스"_s, u"바벨 로우"_s, u"덤벨 숄더프레스"_s, u"랫풀다운"_s, u"덤벨 컬"_s};
const QStringList lowerA{u"스쿼트"_s, u"루마니안 데드리프트"_s, u"런지"_s, u"카프 레이즈"_s};
const QStringList upperB{u"인클라인 덤벨프레스"_s, u"시티드 로우"_s, u"사이드 레터럴 레이즈"_s,
    u"어시스트 풀업"_s, u"케이블 푸시다운"_s};
const QStringList lowerB{
    u"레그프레스"_s, u"힙 쓰러스트"_s, u"레그 컬"_s, u"레그 익스텐션"_s, u"플랭크 1분 × 3"_s};
const QStringList chest{
    u"벤치프레스"_s, u"인클라인 덤벨프레스"_s, u"펙덱 플라이"_s, u"딥스(어시스트)"_s, u"케이블 푸시다운"_s};
const QStringList back{u"랫풀다운"_s, u"바벨 로우"_s, u"원암 덤벨 로우"_s, u"페이스 풀"_s, u"해머 컬"_s};
const QStringList shoulders{u"오버헤드 프레스"_s, u"사이드 레터럴 레이즈"_s, u"리어 델트 플라이"_s,
    u"케이블 크런치"_s, u"행잉 레그레이즈"_s};

// The routines in rotation order for the number of gym days in the week.
const QList<Diet::Routine> &rotation(qsizetype gymDays)
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QList<Diet::Routine> one{{u"전신 A"_s, fullA}};
    static const QList<Diet::Routine> two{{u"전신 A"_s, fullA}, {u"전신 B"_s, fullB}};
    static const QList<Diet::Routine> three{
        {u"가슴·어깨·삼두"_s, push}, {u"등·이두"_s, pull}, {u"하체"_s, legs}};
    static const QList<Diet::Routine> four{
        {u"상체 A"_s, upperA}, {u"하체 A"_s, lowerA}, {u"상체 B"_s, upperB}, {u"하체 B"_s, lowerB}};
    static const QList<Diet::Routine> five{{u"가슴·삼두"_s, chest}, {u"등·이두"_s, back}, {u"하체"_s, legs},
        {u"어깨·복근"_s, shoulders}, {u"전신 B"_s, fullB}};
    // No gym day still gives a list with one routine, so the remainder taken in gymRoutine never
    // divides by zero. Five or more gym days share the five-part rotation.
    switch (gymDays) {
    case 0:
    case 1:
        return one;
    case 2:
        return two;
    case 3:
        return three;
    case 4:
        return four;
    default:
        return five;
    }
}

// kcal burnt in `minutes` at `met` by a body of `kg`.
int burnt(int minutes, double met, double kg)
{
    // MET times kg is the burn per hour: 40 minutes at 5.0 and 70 kg are 40 × 350 / 60, about 233
    // kcal.
    return Diet::rounded(minutes * (kg * met) / 60);
}

// A weekday key of dayWorkoutsJSON: an optional sign, then ASCII digits only.
std::optional<int> weekdayKey(const QString &key)
{
    // Reads "2", "+2" and "002" as 2, and gives nothing for "", "+", "2a" or "12". "-3" gives -3
    // and "0" gives 0; the range check in dayWorkouts drops those.
    QStringView digits(key);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty()
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Stops at the last digit, so "000" becomes "0" and front() below always has a character to
    // read.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > 1)
        return std::nullopt; // beyond any weekday
    const int value = digits.front().unicode() - u'0';
    return negative ? -value : value;
}

Diet::Session gymSession(const DietProfile &profile, int weekday, int targetKcal, double kg)
{
    const Diet::Routine routine = Diet::gymRoutine(profile, weekday);
    const Intensity level = Diet::intensity(profile);
    const int i = index(level);
    const int strength = strengthMinutes[i];
    const int strengthKcal = burnt(strength, info(Workout::gym).mets[i], kg);
    // A target below the strength block's burn leaves 0 and so no cardio; the block itself is not
    // shortened. The subtraction is done in 64 bits to avoid an int overflow.
    const int rest = std::max(0, Diet::saturated(qint64(targetKcal) - strengthKcal));
    const int cardioNeeded = Diet::minutes(rest, cardioMet, kg);
    // What the cap cuts off is missing from the session's kcal. The caller can see the shortfall
    // by comparing them with its target.
    const int cardio = std::min(cardioNeeded, maxCardioMinutes);

    QStringList details;
    for (const QString &exercise : routine.exercises)
        details.append(exercise + u' ' + QString::fromUtf16(setSchemes[i]));
    if (cardioNeeded > 0)
        details.append(u"마무리 유산소: 트레드밀 경사 걷기 %1분"_s.arg(cardio));
    return {Workout::gym, level, strength + cardio,
        Diet::saturatingAdd(strengthKcal, burnt(cardio, cardioMet, kg)), u"헬스 · "_s + routine.name,
        details};
}

} // namespace

namespace Diet {

// The table's length is the range check, so the table needs one row per enum code, in code order.
// A new workout goes at the end of both.
Workout workoutFromCode(int code)
{
    return code >= 0 && code < int(std::size(workouts)) ? static_cast<Workout>(code) : Workout::walk;
}

QString label(Workout workout)
{
    return QString::fromUtf16(info(workout).label);
}

QString icon(Workout workout)
{
    return QString::fromLatin1(info(workout).icon);
}

std::array<double, 3> mets(Workout workout)
{
    return info(workout).mets;
}

QString intensityDetail(Workout workout, Intensity intensity)
{
    return QString::fromUtf16(info(workout).details[index(intensity)]);
}

QString label(Intensity intensity)
{
    static constexpr const char16_t *labels[] = {u"가볍게", u"보통", u"힘들게"};
    return QString::fromUtf16(labels[index(intensity)]);
}

int minutes(int kcal, double met, double kg)
{
    // Written as a negated "all above 0" so that a NaN weight or MET, for which every comparison
    // is false, also returns 0.
    if (!(kcal > 0 && met > 0 && kg > 0))
        return 0;
    const double perMinute = met * kg / 60;
    // 100 kcal at 6.0 and 70 kg burn 7 a minute: 14.3 minutes, or 2.86 steps of five, become 3
    // steps and 15 minutes.
    return rounded(5 * std::ceil(kcal / perMinute / 5));
}

// Reads the JSON text again on each call, so a change to the profile takes effect at once.
Workout workout(const DietProfile &profile, int weekday)
{
    const QMap<int, Workout> chosen = dayWorkouts(profile);
    const auto it = chosen.constFind(weekday);
    return it != chosen.cend() ? *it : workoutFromCode(profile.workoutRaw());
}

Intensity intensity(const DietProfile &profile)
{
    switch (profile.intensityRaw()) {
    case 0:
        return Intensity::light;
    case 2:
        return Intensity::hard;
    default:
        return Intensity::moderate;
    }
}

// Two different levels of strictness: one value that is not a whole number discards all entries,
// while a bad key or an unknown code discards only its own. {"2":4,"9":1,"3":99} gives gym for
// weekday 2 alone, and {"2":4,"3":1.5} gives nothing.
QMap<int, Workout> dayWorkouts(const DietProfile &profile)
{
    const QString text = profile.dayWorkoutsJSON();
    if (text.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    // Every value must be a whole number, or none of the entries counts.
    for (const QJsonValue value : object) {
        // JSON has a single number type, so isDouble() also accepts whole numbers and the trunc
        // comparison is what tells 4 from 4.5.
        if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
            return {};
    }
    QMap<int, Workout> chosen;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<int> day = weekdayKey(it.key());
        const double code = it.value().toDouble();
        // The code is compared as a double before the cast, because converting a number too large
        // for an int is undefined. If two keys name the same day, such as "+2" and "2", the entry
        // visited last stays.
        if (day && *day >= 1 && *day <= 7 && code >= 0 && code < double(std::size(workouts)))
            chosen.insert(*day, static_cast<Workout>(int(code)));
    }
    return chosen;
}

// With gym as the default and weekdays 2 and 4 as workout days, the choices 2 gym, 4 swim and 7
// run are stored as {"4":5}. A day whose choice equals the default is not written, so it follows
// the default when that changes later.
void setDayWorkouts(DietProfile &profile, const QMap<int, Workout> &workouts)
{
    const Workout fallback = workoutFromCode(profile.workoutRaw());
    const QList<int> days = profile.workoutDays();
    QJsonObject entries;
    for (auto it = workouts.begin(); it != workouts.end(); ++it) {
        if (it.value() != fallback && days.contains(it.key()))
            entries.insert(QString::number(it.key()), static_cast<int>(it.value()));
    }
    profile.setDayWorkoutsJSON(entries.isEmpty() ? QString() : QString::fromUtf8(JsonList::compact(entries)));
}

// With gym on Monday, Wednesday and Friday, Friday has position 2 of three and gets the leg day.
// Adding or removing a gym day can change the routines of the other days too, since both the list
// and the positions depend on the count.
Routine gymRoutine(const DietProfile &profile, int weekday)
{
    const QList<int> days = profile.workoutDays();
    QList<int> gymDays;
    for (int day : Study::weekOrder) {
        if (days.contains(day) && workout(profile, day) == Workout::gym)
            gymDays.append(day);
    }
    const QList<Routine> &routines = rotation(gymDays.size());
    // indexOf gives -1 for a weekday that is not a gym day, which becomes position 0.
    const qsizetype k = std::max<qsizetype>(0, gymDays.indexOf(weekday));
    // The remainder matters from the sixth gym day on: position 5 of five routines starts again at
    // the first.
    return routines[k % routines.size()];
}

Session session(const DietProfile &profile, int weekday, int targetKcal, double kg)
{
    const Workout w = workout(profile, weekday);
    if (w == Workout::gym)
        return gymSession(profile, weekday, targetKcal, kg);
    const Intensity i = intensity(profile);
    const WorkoutInfo &about = info(w);
    const double met = about.mets[index(i)];
    // A moderate hike for 100 kcal at 70 kg needs 15 minutes but is raised to the 60 minute
    // minimum, and then reports 420 kcal.
    const int length = std::clamp(minutes(targetKcal, met, kg), about.minMinutes, about.maxMinutes);
    QStringList details{intensityDetail(w, i)};
    if (about.tip)
        details.append(QString::fromUtf16(about.tip));
    return {w, i, length, burnt(length, met, kg), label(w), details};
}

QList<ScheduledSession> weekSchedule(const DietProfile &profile, double kg, int sessionKcal)
{
    const QList<int> days = profile.workoutDays();
    QList<ScheduledSession> week;
    // Walking the fixed week instead of the profile's own list gives the order and lets each
    // weekday appear once.
    for (int day : Study::weekOrder) {
        if (days.contains(day))
            week.append({day, session(profile, day, sessionKcal, kg)});
    }
    return week;
}

} // namespace Diet
