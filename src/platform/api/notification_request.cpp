#include "platform/api/notification_request.h"

using namespace Qt::StringLiterals;

QJsonObject NotificationRequest::toJson() const
{
    return {
        {u"identifier"_s, identifier},
        {u"title"_s, title},
        {u"body"_s, body},
        {u"sound"_s, sound},
        {u"fireDate"_s, fireDate.toUTC().toString(Qt::ISODate)},
        // Calendar triggers of reminders never repeat; the key says so to any reader of the file.
        {u"repeats"_s, false},
    };
}

std::optional<NotificationRequest> NotificationRequest::fromJson(const QJsonObject &object)
{
    NotificationRequest request;
    request.identifier = object.value(u"identifier").toString();
    request.title = object.value(u"title").toString();
    request.body = object.value(u"body").toString();
    request.sound = object.value(u"sound").toString();
    request.fireDate = QDateTime::fromString(object.value(u"fireDate").toString(), Qt::ISODate);
    if (request.identifier.isEmpty() || !request.fireDate.isValid())
        return std::nullopt;
    return request;
}
