#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Lists of small records kept as JSON text inside a stored property. Empty or undecodable text
// reads as an empty list (the text itself is left as it is); an empty list is written as empty
// text; any other list as compact JSON with the keys of every object in ascending order.
namespace JsonList {

// Compact JSON of a value with sorted object keys and "/" unescaped, as every stored text and
// payload is written.
QByteArray compact(const QJsonArray &array);
QByteArray compact(const QJsonObject &object);

// The array a text holds; nothing when it is not exactly one JSON array.
std::optional<QJsonArray> parseArray(const QString &text);
// The same for the UTF-8 bytes of a text, as the store holds them.
std::optional<QJsonArray> parseArray(const QByteArray &utf8);

// A JSON number that is a whole number within int's range; nothing for anything else.
std::optional<int> wholeNumber(const QJsonValue &value);

// Decodes every element with `decodeOne` (a callable from QJsonObject to std::optional<T>); any
// element that is not an object or does not decode empties the whole list. `text` is a QString or
// its UTF-8 bytes.
template <class T, class Text, class Decode> QList<T> decode(const Text &text, Decode decodeOne)
{
    if (text.isEmpty())
        return {};
    const std::optional<QJsonArray> array = parseArray(text);
    if (!array)
        return {};
    QList<T> list;
    list.reserve(array->size());
    for (const QJsonValue &element : *array) {
        if (!element.isObject())
            return {};
        std::optional<T> item = std::invoke(decodeOne, element.toObject());
        if (!item)
            return {};
        list.append(std::move(*item));
    }
    return list;
}

// Encodes every element with `encodeOne` (a callable from T to QJsonObject, a member function
// included).
template <class T, class Encode> QString encode(const QList<T> &list, Encode encodeOne)
{
    if (list.isEmpty())
        return {};
    QJsonArray array;
    for (const T &item : list)
        array.append(std::invoke(encodeOne, item));
    return QString::fromUtf8(compact(array));
}

} // namespace JsonList
