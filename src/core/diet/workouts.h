#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

class DietProfile;

// The workout catalogue and the sizing of workouts: one session for a kcal target, and the week of
// a diet profile's workout days. Weekdays are numbered 1 = Sunday ... 7 = Saturday; a week is
// walked Monday first. Nothing here keeps state or writes a profile, except setDayWorkouts.
namespace Diet {

// Workout kinds by their stored codes.
enum class Workout {
    walk = 0,
    jog = 1,
    cycle = 2,
    home = 3,
    gym = 4,
    swim = 5,
    run = 6,
    tennis = 7,
    badminton = 8,
    hiking = 9,
    yoga = 10,
    jumpRope = 11,
};
inline constexpr std::array allWorkouts{Workout::walk, Workout::jog, Workout::cycle, Workout::home,
    Workout::gym, Workout::swim, Workout::run, Workout::tennis, Workout::badminton, Workout::hiking,
    Workout::yoga, Workout::jumpRope};

enum class Intensity { light = 0, moderate = 1, hard = 2 };
inline constexpr std::array allIntensities{Intensity::light, Intensity::moderate, Intensity::hard};

// The case of a stored code 0 ... 11; walk for any other.
Workout workoutFromCode(int code);
// "걷기", "헬스", ...
QString label(Workout workout);
// The symbol name of the workout's icon ("figure.walk", "dumbbell", ...).
QString icon(Workout workout);
// MET values for light, moderate and hard.
std::array<double, 3> mets(Workout workout);
// How hard to go, one line per workout and intensity.
QString intensityDetail(Workout workout, Intensity intensity);
// "가볍게", "보통", "힘들게".
QString label(Intensity intensity);

// One workout: what to do, how hard, how long and what it burns.
struct Session
{
    Workout workout = Workout::walk;
    Intensity intensity = Intensity::moderate;
    int minutes = 0;
    int kcal = 0;
    QString title;
    QStringList details;
    bool operator==(const Session &) const = default;
};

// A gym routine of the weekly rotation.
struct Routine
{
    QString name;
    QStringList exercises;
    bool operator==(const Routine &) const = default;
};

struct ScheduledSession
{
    int weekday = 0;
    Session session;
    bool operator==(const ScheduledSession &) const = default;
};

// Minutes to burn `kcal` at `met` for a body of `kg`, rounded up to a multiple of 5; 0 unless all
// three are above 0.
int minutes(int kcal, double met, double kg);
// The weekday's own choice of dayWorkoutsJSON (kept even when the day is no longer a workout day),
// else the profile's default workout (workoutRaw), else walk.
Workout workout(const DietProfile &profile, int weekday);
// intensityRaw 0 light, 2 hard, any other code moderate.
Intensity intensity(const DietProfile &profile);
// The per-weekday choices of dayWorkoutsJSON. The text is empty or a compact JSON object with
// sorted keys from weekday numbers ("1" ... "7") to workout codes, such as {"2":4,"7":7}. Entries
// whose key is not a whole number 1 ... 7 (a sign may lead) or whose code is not 0 ... 11 are
// skipped; a text that is not a JSON object of whole numbers reads as no choices.
QMap<int, Workout> dayWorkouts(const DietProfile &profile);
// Stores the choices for days among workoutDays that differ from the default workout, or the
// empty text when none remain. Changes dayWorkoutsJSON alone and never saves.
void setDayWorkouts(DietProfile &profile, const QMap<int, Workout> &workouts);
// The routine of a gym day: the gym days of the week (Monday first) rotate through the routines
// for their count. A weekday that is not a gym day gets the first one.
Routine gymRoutine(const DietProfile &profile, int weekday);
// The weekday's workout sized to burn `targetKcal` within the workout's minute bounds. A gym day
// is a strength block of the intensity's length plus at most 40 minutes of finishing cardio.
Session session(const DietProfile &profile, int weekday, int targetKcal, double kg);
// One session per workout day, Monday first; repeated days count once and numbers outside 1 ... 7
// are ignored.
QList<ScheduledSession> weekSchedule(const DietProfile &profile, double kg, int sessionKcal);

} // namespace Diet
