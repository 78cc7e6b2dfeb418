#include "core/study/study.h"

namespace Study {

bool ensureTodayTasks(ModelContext &, const QDateTime &)
{
    // No study project generates tasks yet.
    return false;
}

} // namespace Study
