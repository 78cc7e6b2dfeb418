#pragma once

#include "platform/notification_service.h"

// Pending requests kept in memory only, in the order they were added; nothing is ever shown.
// Tests use it in place of the desktop.
class InMemoryNotificationService : public NotificationService
{
    Q_OBJECT

public:
    using NotificationService::NotificationService;

    void add(const NotificationRequest &request) override;
    void removePending(const QStringList &identifiers) override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending; }

private:
    QList<NotificationRequest> m_pending;
};
