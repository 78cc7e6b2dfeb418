#pragma once

class AppState;
class AppUpdate;
class BriefingScheduler;
class CalendarService;
class Clock;
class DayWatch;
class CommandRegistry;
class Defaults;
class ModelContext;
class NotificationCenter;
class PomodoroTimer;
class Speaker;
struct StoreLists;
class StoreLinkIndex;
class StoreTagCounts;
class StoreTaskCounts;
class SyncEngine;
class TaskReminders;
class ThemeProvider;
class VoiceServices;

// The shared objects every window and screen of the program reads. None is ever null: the app
// object owns all of them for the life of the process, tests hand in fakes, and views only keep
// these pointers.
struct ShellEnvironment
{
    AppState *appState = nullptr;
    CalendarService *calendar = nullptr;
    PomodoroTimer *pomodoro = nullptr;
    SyncEngine *sync = nullptr;
    ModelContext *context = nullptr;
    Defaults *defaults = nullptr;
    ThemeProvider *themes = nullptr;
    // Schedules the reminders of ticked tasks.
    TaskReminders *reminders = nullptr;
    // Announces newer versions under the header.
    AppUpdate *update = nullptr;
    // What "now" and "today" are, and the timers of the views.
    Clock *clock = nullptr;
    // The list models the screens show, over `context`.
    StoreLists *lists = nullptr;
    // Which day it is, over `clock`; what shows or decides "today" follows its dayChanged.
    DayWatch *day = nullptr;
    // The counts of the smart task lists, over `context`.
    StoreTaskCounts *taskCounts = nullptr;
    // The commands of the menus and the palette.
    CommandRegistry *commands = nullptr;
    // The desktop's notifications and the daily briefing. Null where a test sets up no voice; the
    // settings then leave out what needs them.
    NotificationCenter *notifications = nullptr;
    BriefingScheduler *briefing = nullptr;
    // Says confirmations aloud.
    Speaker *speaker = nullptr;
    // Dictation, voice memos and their player for the views that dictate.
    VoiceServices *voice = nullptr;
    // What the notes tab reads of every note's text, over `context`: the links between notes and
    // tasks, and the tag counts.
    StoreLinkIndex *links = nullptr;
    StoreTagCounts *tags = nullptr;
};
