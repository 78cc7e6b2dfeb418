#pragma once

#include <QDateTime>

class ModelContext;

// The study planner's generated tasks.
namespace Study {

// Makes sure today's study tasks of every study project exist, and saves when it changed
// anything. True when it changed something.
bool ensureTodayTasks(ModelContext &context, const QDateTime &now);

} // namespace Study
