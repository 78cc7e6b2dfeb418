#pragma once

#include <QDateTime>

class ModelContext;

// The diet plan's generated workout task.
namespace Diet {

// Creates, updates or removes today's workout task from the diet plan, and saves when it changed
// anything. True when it changed something.
bool ensureTodayTask(ModelContext &context, const QDateTime &now);

} // namespace Diet
