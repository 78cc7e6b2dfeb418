/*
 * Creates the one shared holder on first use and returns it.
 */
#include "core/diet/health_sync.h"

HealthSync &HealthSync::shared()
{
    static HealthSync holder;
    return holder;
}
