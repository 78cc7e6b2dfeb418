#include "core/diet/diet.h"

namespace Diet {

bool ensureTodayTask(ModelContext &, const QDateTime &)
{
    // No diet plan asks for a workout task yet.
    return false;
}

} // namespace Diet
