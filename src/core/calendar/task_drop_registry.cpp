#include "core/calendar/task_drop_registry.h"

TaskDropRegistry &TaskDropRegistry::shared()
{
    static TaskDropRegistry registry;
    return registry;
}
