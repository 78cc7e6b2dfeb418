#pragma once

#include "platform/api/notification_center.h"

// Pending requests kept in memory only, in the order they were added; nothing is ever shown.
// Tests and the demo use it in place of the desktop.
class InMemoryNotificationCenter : public NotificationCenter
{
    Q_OBJECT

public:
    using NotificationCenter::NotificationCenter;

    void add(const NotificationRequest &request) override;
    void removePending(const QStringList &identifiers) override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending; }
    int authorizationStatus() const override { return m_status; }
    void setAuthorizationStatus(int status) { m_status = status; }

private:
    QList<NotificationRequest> m_pending;
    int m_status = 2;
};
