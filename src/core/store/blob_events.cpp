/*
 * Builds the one shared BlobEvents object on the first call.
 */
#include "core/store/blob_events.h"

BlobEvents &BlobEvents::instance()
{
    static BlobEvents events;
    return events;
}
