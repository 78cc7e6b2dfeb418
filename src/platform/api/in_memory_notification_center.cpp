/*
 * Keeps the pending requests in a list in which add() leaves one request for an identifier.
 */
#include "platform/api/in_memory_notification_center.h"

void InMemoryNotificationCenter::add(const NotificationRequest &request)
{
    // A request with a known identifier replaces the old one and goes to the end.
    removePending({request.identifier});
    m_pending.append(request);
}

void InMemoryNotificationCenter::removePending(const QStringList &identifiers)
{
    m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
}
