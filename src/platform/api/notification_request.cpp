#include "platform/api/notification_request.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A moment as toJson writes it, "yyyy-MM-ddTHH:mm:ssZ", read without the general ISO 8601 parser,
// which costs more than the rest of a request; any other text goes through that parser.
QDateTime fireDateFrom(const QString &text)
{
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 20 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u'T'
        && text.at(13) == u':' && text.at(16) == u':' && text.at(19) == u'Z') {
        const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (std::min({year, month, day, hour, minute, second}) >= 0 && date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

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
    // Each text is read where the object holds it, without a QJsonValue copy of the field between.
    const auto text = [&object](QLatin1StringView key) {
        const auto found = object.constFind(key);
        return found == object.constEnd() ? QString() : found->toString();
    };
    // In the order a parsed object holds its keys (sorted), so that a long list of requests is read
    // front to back in memory rather than hopping about in each one.
    NotificationRequest request;
    request.body = text("body"_L1);
    request.fireDate = fireDateFrom(text("fireDate"_L1));
    request.identifier = text("identifier"_L1);
    request.sound = text("sound"_L1);
    request.title = text("title"_L1);
    if (request.identifier.isEmpty() || !request.fireDate.isValid())
        return std::nullopt;
    return request;
}
