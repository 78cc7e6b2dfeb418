#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

// One stored setting: its key exactly as stored, the type its value has, and what an absent value,
// or one of another type, reads as. `T` is bool, qint64, double, QString, QStringList (a list whose
// items are all texts) or QVariantMap (a dictionary).
template <class T> struct Setting
{
    QLatin1StringView key;
    T fallback{};
    // Read at launch to set up a demonstration or a picture, mostly given on the command line
    // ("-BWDemo YES"); no pane of the settings screen offers it.
    bool launch = false;
};

// Every setting of the program, each named once with its type and default. Readers take the value
// through Defaults::value, writers through Defaults::set; the change signal names the key.
namespace Settings {

using namespace Qt::StringLiterals;

// General
inline const Setting<qint64> appearance{"appearance"_L1, 0}; // 0 follow the desktop, 1 light, 2 dark
inline const Setting<qint64> accentChoice{"accentChoice"_L1, 0}; // an AccentChoice code
inline const Setting<qint64> surfaceTheme{"surfaceTheme"_L1, 0}; // a SurfaceTheme code
inline const Setting<qint64> startScreen{"startScreen"_L1, 0}; // a StartScreen code
inline const Setting<qint64> firstWeekday{"firstWeekday"_L1, 1}; // 1 Sunday, 2 Monday
inline const Setting<bool> showMenuBarExtra{"showMenuBarExtra"_L1, true};

// Calendar
inline const Setting<qint64> dayStartHour{"dayStartHour"_L1, 8};
inline const Setting<qint64> defaultEventMinutes{"defaultEventMinutes"_L1, 60};
inline const Setting<QStringList> hiddenCalendarIDs{"hiddenCalendarIDs"_L1};
// The user pressed the allow button of calendar access (true) or refused it (false).
inline const Setting<bool> calendarAccessAllowed{"calendarAccessAllowed"_L1, false};

// Tasks
inline const Setting<qint64> defaultPriority{"defaultPriority"_L1, 0}; // a TaskPriority code
inline const Setting<bool> showCompletedTasks{"showCompletedTasks"_L1, true};
inline const Setting<qint64> taskSort{"taskSort"_L1, 0}; // a TaskSort code

// Focus
inline const Setting<qint64> focusMinutes{"focusMinutes"_L1, 25};
inline const Setting<qint64> breakMinutes{"breakMinutes"_L1, 5};
inline const Setting<qint64> longBreakMinutes{"longBreakMinutes"_L1, 15};
inline const Setting<qint64> dailyFocusGoal{"dailyFocusGoal"_L1, 4};
inline const Setting<QStringList> focusQueue{"focusQueue"_L1}; // upper-case task uid texts

// Notes
inline const Setting<qint64> noteEditorMode{"noteEditorMode"_L1, 0}; // an EditorMode code
inline const Setting<qint64> noteFont{"noteFont"_L1, 0}; // a NoteFontChoice code
inline const Setting<qint64> noteFontSize{"noteFontSize"_L1, 1}; // index of 13, 15, 17, 19, 21 pt
inline const Setting<qint64> noteLineSpacing{"noteLineSpacing"_L1, 1}; // index of 1.5, 1.8, 2.1
// Per note uid text (and "ink." + uid), the saved reading position.
inline const Setting<QVariantMap> notePositions{"notePositions"_L1};

// Handwriting
inline const Setting<QString> inkLastTool{"ink.lastTool"_L1}; // never "eraser"
inline const Setting<QString> inkLastColor{"ink.lastColor"_L1}; // "#RRGGBB"
inline const Setting<QVariantMap> inkLastWidths{"ink.lastWidths"_L1}; // tool name to width in points
inline const Setting<QString> customInkColors{"customInkColors"_L1}; // colour texts joined by ","
inline const Setting<bool> inkToolbarOpen{"macInkToolbarOpen"_L1, true};
// Only a stored false turns shape snapping off.
inline const Setting<bool> inkShapeSnap{"ink.shapeSnap"_L1, true};

// Notifications and voice
inline const Setting<bool> spokenReminders{"spokenReminders"_L1, true};
inline const Setting<bool> voiceConfirm{"voiceConfirm"_L1, true};
inline const Setting<bool> briefingEnabled{"briefingEnabled"_L1, false};
inline const Setting<qint64> briefingHour{"briefingHour"_L1, 7};
inline const Setting<qint64> briefingMinute{"briefingMinute"_L1, 30};

// Sync account page
inline const Setting<QString> syncSupportEmail{"syncSupportEmail"_L1}; // the contact link's address
// The password the server gives accounts an administrator made; empty leaves it unnamed.
inline const Setting<QString> syncInitialPassword{"syncInitialPassword"_L1};

// Windows
// The main window's size, place and maximized state as it was last left (the Base64 text of what
// QWidget::saveGeometry gives).
inline const Setting<QString> mainWindowGeometry{"mainWindowGeometry"_L1};

// What the program did on its own, so it does it once
inline const Setting<bool> didInsertSampleData{"didInsertSampleData"_L1, false};
// "yyyy-MM-dd|UPPER-UUID|start minutes" of today's study tasks made.
inline const Setting<QStringList> studyMadeTasks{"study.madeTasks"_L1};
inline const Setting<QString> dietMadeWorkout{"diet.madeWorkout"_L1}; // the day key of the last one
inline const Setting<QString> updateSkipped{"update.skipped"_L1}; // the version the user skipped

// Demonstration and pictures
inline const Setting<bool> bwDemo{"BWDemo"_L1, false, true};
inline const Setting<QString> bwTab{"BWTab"_L1, {}, true}; // a MainTab raw value
inline const Setting<QString> bwMode{"BWMode"_L1, {}, true}; // a CalendarMode raw value
inline const Setting<bool> bwPalette{"BWPalette"_L1, false, true};
inline const Setting<bool> bwDetail{"BWDetail"_L1, false, true};
inline const Setting<bool> bwSettings{"BWSettings"_L1, false, true};
// The section the settings open on instead (a SettingsSection raw value such as "focus").
inline const Setting<QString> bwSettingsSection{"BWSettingsSection"_L1, {}, true};
inline const Setting<bool> bwNewEvent{"BWNewEvent"_L1, false, true};
// A new empty note is made and opened once the window stands, as Ctrl+Shift+N does.
inline const Setting<bool> bwNewNote{"BWNewNote"_L1, false, true};
inline const Setting<QString> bwTask{"BWTask"_L1, {}, true}; // the start of a task's title
inline const Setting<QString> bwProject{"BWProject"_L1, {}, true}; // a project's title
inline const Setting<bool> bwPdfNote{"BWPdfNote"_L1, false, true};
inline const Setting<double> bwSeedPosition{"BWSeedPosition"_L1, 0, true};
inline const Setting<bool> bwInkSizes{"BWInkSizes"_L1, false, true};
// The hour grid opens the details of its first event once it is shown.
inline const Setting<bool> bwEventPopover{"BWEventPopover"_L1, false, true};
inline const Setting<bool> bwDraw{"BWDraw"_L1, false, true};
// The editor mode every note opens in ("edit", "view", "split" or "draw"), and the note shown (the
// first whose title begins with the text).
inline const Setting<QString> bwNoteMode{"BWNoteMode"_L1, {}, true};
inline const Setting<QString> bwNote{"BWNote"_L1, {}, true};
inline const Setting<bool> bwDietSetup{"BWDietSetup"_L1, false, true};
inline const Setting<bool> bwDietPlan{"BWDietPlan"_L1, false, true};
inline const Setting<bool> bwDietWeight{"BWDietWeight"_L1, false, true}; // the weight sheet opens
inline const Setting<bool> bwDietMeal{"BWDietMeal"_L1, false, true}; // the AI meal's editor opens
// The goal weight (kg) the opened setup shows instead; 0 or less keeps the profile's.
inline const Setting<double> bwDietGoal{"BWDietGoal"_L1, 0, true};
inline const Setting<QString> bwWindowSize{"BWWindowSize"_L1, {}, true}; // "<width>x<height>"
inline const Setting<QString> bwSnapshot{"BWSnapshot"_L1, {}, true}; // the picture's file
// Seconds after start; a value of 0 or less counts as the default.
inline const Setting<double> bwSnapshotDelay{"BWSnapshotDelay"_L1, 3, true};
// The program's clock starts at this moment (ISO 8601: "2026-12-25T01:30:00", local time, or with
// "Z" or an offset) and runs on from it, in any run, demo or not: how a picture is taken at a chosen
// hour of a chosen day.
inline const Setting<QString> bwNow{"BWNow"_L1, {}, true};
// Prints "painted" and ends the run once the main window has been drawn for the first time (in any
// run, demo or not): how a start-up is timed from outside.
inline const Setting<bool> bwFirstPaint{"BWFirstPaint"_L1, false, true};

// Calls `visit` with every setting above, in that order.
template <class Visit> void forEach(Visit &&visit)
{
    visit(appearance);
    visit(accentChoice);
    visit(surfaceTheme);
    visit(startScreen);
    visit(firstWeekday);
    visit(showMenuBarExtra);
    visit(dayStartHour);
    visit(defaultEventMinutes);
    visit(hiddenCalendarIDs);
    visit(calendarAccessAllowed);
    visit(defaultPriority);
    visit(showCompletedTasks);
    visit(taskSort);
    visit(focusMinutes);
    visit(breakMinutes);
    visit(longBreakMinutes);
    visit(dailyFocusGoal);
    visit(focusQueue);
    visit(noteEditorMode);
    visit(noteFont);
    visit(noteFontSize);
    visit(noteLineSpacing);
    visit(notePositions);
    visit(inkLastTool);
    visit(inkLastColor);
    visit(inkLastWidths);
    visit(customInkColors);
    visit(inkToolbarOpen);
    visit(inkShapeSnap);
    visit(spokenReminders);
    visit(voiceConfirm);
    visit(briefingEnabled);
    visit(briefingHour);
    visit(briefingMinute);
    visit(syncSupportEmail);
    visit(syncInitialPassword);
    visit(mainWindowGeometry);
    visit(didInsertSampleData);
    visit(studyMadeTasks);
    visit(dietMadeWorkout);
    visit(updateSkipped);
    visit(bwDemo);
    visit(bwTab);
    visit(bwMode);
    visit(bwPalette);
    visit(bwDetail);
    visit(bwSettings);
    visit(bwSettingsSection);
    visit(bwNewEvent);
    visit(bwNewNote);
    visit(bwTask);
    visit(bwProject);
    visit(bwPdfNote);
    visit(bwSeedPosition);
    visit(bwInkSizes);
    visit(bwEventPopover);
    visit(bwDraw);
    visit(bwNoteMode);
    visit(bwNote);
    visit(bwDietSetup);
    visit(bwDietPlan);
    visit(bwDietWeight);
    visit(bwDietMeal);
    visit(bwDietGoal);
    visit(bwWindowSize);
    visit(bwSnapshot);
    visit(bwSnapshotDelay);
    visit(bwNow);
    visit(bwFirstPaint);
}

} // namespace Settings
