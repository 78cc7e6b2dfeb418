#include "core/store/json_list.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace JsonList {

// QJsonObject keeps its keys sorted and the compact writer adds no spaces and leaves "/" alone,
// so the document's own compact form is the stored form.
QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonArray> parseArray(const QString &text)
{
    return parseArray(text.toUtf8());
}

std::optional<QJsonArray> parseArray(const QByteArray &utf8)
{
    // Bytes that are not UTF-8 read as a QString reads them: each bad sequence one replacement
    // character, where the parser would refuse the whole text.
    if (!QByteArrayView(utf8).isValidUtf8())
        return parseArray(QString::fromUtf8(utf8));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace JsonList
