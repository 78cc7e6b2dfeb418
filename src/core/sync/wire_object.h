#pragma once

#include "core/sync/sync_error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// Strict reading of one JSON object of the sync wire: a required key that is absent, null or of
// another type fails the whole read; an optional key that is absent or null has no value, and
// one of another type fails too; keys nobody asks for are ignored. The first failure anywhere in
// the document is kept with its path. Getters return a default value once the read has failed,
// so a decoder reads straight through and the caller looks at the outcome once.
class WireObject
{
public:
    // Reads `body` as one JSON object with `decode` (a callable taking a `const WireObject &` and
    // returning the record).
    template <class Decode> static auto parse(const QByteArray &body, Decode decode)
    {
        using T = decltype(decode(std::declval<const WireObject &>()));
        std::optional<WireObject> root = document(body);
        if (!root)
            return SyncResult<T>(WireReadError{});
        T value = decode(*root);
        if (root->m_failure->has_value())
            return SyncResult<T>(**root->m_failure);
        return SyncResult<T>(std::move(value));
    }

    QString string(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    // A JSON number that is a whole number within range (1.0 counts; 1.5 does not).
    qint64 integer(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    int int32(const QString &key) const;
    std::optional<int> optionalInt32(const QString &key) const;
    double number(const QString &key) const;
    std::optional<double> optionalNumber(const QString &key) const;
    QStringList stringList(const QString &key) const;
    std::optional<QStringList> optionalStringList(const QString &key) const;
    // An array of whole numbers, each like integer().
    QList<qint64> integerList(const QString &key) const;
    WireObject object(const QString &key) const;
    std::optional<WireObject> optionalObject(const QString &key) const;
    // An array of objects, each read with `decode` like parse().
    template <class Decode> auto list(const QString &key, Decode decode) const
    {
        using T = decltype(decode(std::declval<const WireObject &>()));
        QList<T> values;
        const QJsonArray array = arrayAt(key);
        for (qsizetype i = 0; i < array.size() && !failed(); ++i) {
            const QString path = childPath(key) + u'[' + QString::number(i) + u']';
            if (!array.at(i).isObject()) {
                fail(path);
                break;
            }
            values.append(decode(WireObject(array.at(i).toObject(), path, m_failure)));
        }
        return failed() ? QList<T>() : values;
    }
    template <class Decode> auto optionalList(const QString &key, Decode decode) const
    {
        return isPresent(key) ? std::optional(list(key, decode)) : std::nullopt;
    }

    // The key holds a value other than null.
    bool isPresent(const QString &key) const;
    // The object as read, for decoders of records defined elsewhere.
    const QJsonObject &json() const { return m_json; }
    // Marks the read as failed at `key` of this object, or at the object itself for an empty key
    // (the first failure stays).
    void fail(const QString &key) const;
    bool failed() const { return m_failure->has_value(); }

private:
    using Failure = std::shared_ptr<std::optional<WireReadError>>;

    WireObject(QJsonObject json, QString path, Failure failure);
    static std::optional<WireObject> document(const QByteArray &body);
    // The value at `key` when it has the wanted type; otherwise marks the failure (unless the key
    // is optional and absent or null) and gives nothing.
    std::optional<QJsonValue> at(const QString &key, QJsonValue::Type type, bool optional) const;
    std::optional<qint64> integerAt(const QString &key, bool optional) const;
    QJsonArray arrayAt(const QString &key) const;
    QString childPath(const QString &key) const;

    QJsonObject m_json;
    QString m_path;
    Failure m_failure;
};
