#pragma once

#include "platform/api/notification_request.h"

#include <QList>
#include <QObject>
#include <QStringList>

// The desktop's local notifications: the pending requests, each shown once at its fire date.
// Lives on the main thread.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    // Adds a request; a pending one with the same identifier is replaced.
    virtual void add(const NotificationRequest &request) = 0;
    // Removes the pending requests with these identifiers; shown ones are left alone.
    virtual void removePending(const QStringList &identifiers) = 0;
    virtual QList<NotificationRequest> pendingRequests() const = 0;
    // Whether the desktop shows the program's notifications: 2 (allowed) when its notification
    // service answers, 0 (not asked yet) otherwise. Linux asks nobody for permission.
    virtual int authorizationStatus() const = 0;

Q_SIGNALS:
    // The user opened a shown notification, or chose one of its actions.
    void answered(const QString &identifier);

protected:
    using QObject::QObject;
};
