#include "core/focus/pomodoro_timer.h"

PomodoroTimer::PomodoroTimer(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{ }
