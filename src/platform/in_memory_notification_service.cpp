/*
 * Holds at most one request per identifier: adding the same one again replaces it and puts it
 * last.
 */
#include "platform/in_memory_notification_service.h"

void InMemoryNotificationService::add(const NotificationRequest &request)
{
    removePending({request.identifier});
    m_pending.append(request);
}

void InMemoryNotificationService::removePending(const QStringList &identifiers)
{
    m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
}
