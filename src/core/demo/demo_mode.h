#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class Defaults;
class ModelContext;
class PomodoroTimer;
class StoreLock;

// The demo run: a throw-away store, refilled with a fixed, lifelike data set dated from the day of
// the start, so that every screen has something to show. Switched on by the setting "BWDemo".
namespace DemoMode {

// Titles the launch defaults select.
inline const QString bookingTaskTitle = QStringLiteral("가족 여행 숙소 예약");
inline const QString tripNoteTitle = QStringLiteral("제주 여행 계획");
inline const QString pdfNoteTitle = QStringLiteral("오답노트");

inline const QString storeFileName = QStringLiteral("Demo.store");
// The settings of the demo's focus timer, beside the store: the demo queue never touches the user's.
inline const QString focusSettingsFileName = QStringLiteral("focus.json");
// The demo run's settings, beside the store; made anew from the user's settings at every start.
inline const QString settingsFileName = QStringLiteral("Settings.json");
// Why a demo run cannot start.
inline const QString folderFailure = QStringLiteral("데모 폴더를 만들 수 없습니다");
// The demo run's sync state, beside the store; it survives the store's reset.
inline const QString syncStateFileName = QStringLiteral("sync.json");

bool isOn(const Defaults &defaults);

// The private folder "BrindlewickDemo" of the user's cache folder (mode 0700), made on each call;
// empty when it cannot be made.
QString directory();
// "Demo.store" in that folder; empty without the folder.
QString storePath();

// Makes "Settings.json" in the demo folder anew as a copy of the user's settings file `userPath`
// (empty when that file is missing or unreadable), so a demo run looks as the user's settings make
// it look while everything it writes (the daily upkeep's marks among them) stays out of the user's
// file. Gives its path; empty, with the reason in `error`, when it cannot be made.
QString makeSettingsFile(const QString &userPath, QString *error);

// Takes the lock of the demo store, before anything of a demo run is written: a demo that runs
// already holds it, and its store, settings and calendars are then left alone. Gives nullptr and
// the reason in `error` when the folder cannot be made or another demo holds the lock.
std::unique_ptr<StoreLock> lockStore(QString *error);

// Deletes the old demo store with its "-shm" and "-wal" companions (missing files are fine), opens a
// new one held by `lock` (from lockStore) and fills it with insertDemoData around `now`. Gives
// nullptr and the reason in `error` when the store cannot be opened.
std::unique_ptr<ModelContext> makeContainer(
    Defaults &defaults, const QDateTime &now, std::unique_ptr<StoreLock> lock, QString *error);

// Inserts the demo data set (3 projects, 10 tasks, 7 notes, or 8 with "BWPdfNote", 2 focus sessions,
// the diet profile, 5 weight and 2 meal logs) and saves; a failed save is left to the next one.
// "BWSeedPosition" and "BWInkSizes" decorate the PDF note. Dates and creation times are counted
// from `now` (the program's clock), so a demo run at a pinned instant shows the same data.
void insertDemoData(ModelContext &context, Defaults &defaults, const QDateTime &now);

// Fresh settings for the demo's focus timer ("focus.json" in the demo folder, emptied first), under
// the same launch arguments; nullptr without the folder.
std::unique_ptr<Defaults> makeFocusSettings(const QStringList &arguments);
// Lines up three demo tasks in the timer's queue (the booking task first) and starts a focus
// phase, so the focus tab and the tray window show a session under way.
void startFocus(PomodoroTimer &timer, const ModelContext &context);

// A three-page A4 PDF of ruled lines, a blue bar growing by 60 points per page and a curve, made
// in memory; empty when it cannot be drawn.
QByteArray samplePDF();

} // namespace DemoMode
