#pragma once

class AppState;
class AppUpdate;
class CalendarService;
class Defaults;
class ModelContext;
class PomodoroTimer;
class SyncEngine;
class TaskReminders;
class ThemeProvider;

// The shared objects every window and screen of the program reads. The app object owns all of
// them for the life of the process; views only keep these pointers.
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
    // Announces newer versions under the header; none in tests.
    AppUpdate *update = nullptr;
};
