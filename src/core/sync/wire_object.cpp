/*
 * Reads JSON objects strictly, with one failure slot shared by the root and the objects taken from
 * it. document() creates the slot, and object() and optionalObject() pass it on together with a
 * longer path, so a failure deep down is visible at the root. Most typed getters go through at(),
 * which checks the JSON type, records the first failure and gives nothing from then on. The
 * getters turn that nothing into a default value, which lets a decoder run to its end without
 * checks of its own.
 */
#include "core/sync/wire_object.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <limits>

namespace {

// A JSON number that is a whole number within range.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // Checked first, because toInteger() would give its fallback for a text or a bool as well.
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() falls back to its argument for a fraction or a value out of range: two
    // different fallbacks tell that apart from a real value.
    const qint64 n = value.toInteger(0);
    // 1.5 gives 0 and then 1, so it is refused; a real 0 gives 0 both times and is kept; 7 skips
    // the second call.
    if (n == 0 && value.toInteger(1) != 0)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<WireObject> WireObject::document(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // The root has an empty path and a new slot, so one document's failure does not reach
    // another's.
    return WireObject(document.object(), QString(), std::make_shared<std::optional<WireReadError>>());
}

WireObject::WireObject(QJsonObject json, QString path, Failure failure)
    : m_json(std::move(json))
    , m_path(std::move(path))
    , m_failure(std::move(failure))
{ }

QString WireObject::childPath(const QString &key) const
{
    // An empty key stands for the object itself. Otherwise "id" inside "user" becomes "user.id",
    // and at the root it stays "id".
    if (key.isEmpty())
        return m_path;
    return m_path.isEmpty() ? key : m_path + u'.' + key;
}

void WireObject::fail(const QString &key) const
{
    // Later failures are dropped, since they may just follow from the first. The method can be
    // const because it changes the shared slot and not the object.
    if (!failed())
        *m_failure = WireReadError{childPath(key)};
}

std::optional<QJsonValue> WireObject::at(const QString &key, QJsonValue::Type type, bool optional) const
{
    // Stops lookups after a failure, so values read later are defaults even where the document
    // holds good ones.
    if (failed())
        return std::nullopt;
    const QJsonValue value = m_json.value(key);
    if (value.type() == type)
        return value;
    // A required key that is null ends up here too, because null is a type of its own.
    if (!(optional && (value.isUndefined() || value.isNull())))
        fail(key);
    return std::nullopt;
}

QString WireObject::string(const QString &key) const
{
    return at(key, QJsonValue::String, false).value_or(QJsonValue()).toString();
}

std::optional<QString> WireObject::optionalString(const QString &key) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::String, true);
    return value ? std::optional(value->toString()) : std::nullopt;
}

bool WireObject::boolean(const QString &key) const
{
    return at(key, QJsonValue::Bool, false).value_or(QJsonValue()).toBool();
}

std::optional<bool> WireObject::optionalBoolean(const QString &key) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::Bool, true);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<qint64> WireObject::integerAt(const QString &key, bool optional) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::Double, optional);
    if (!value)
        return std::nullopt;
    // at() has only made sure of a number; a fraction or a value beyond 64 bits is found here and
    // fails the read even for an optional key.
    const std::optional<qint64> n = wholeNumber(*value);
    if (!n)
        fail(key);
    return n;
}

qint64 WireObject::integer(const QString &key) const
{
    return integerAt(key, false).value_or(0);
}

std::optional<qint64> WireObject::optionalInteger(const QString &key) const
{
    return integerAt(key, true);
}

int WireObject::int32(const QString &key) const
{
    const qint64 n = integer(key);
    // The range is tested in 64 bits before narrowing, so 2147483648 fails instead of wrapping to
    // a negative number. After an earlier failure `n` is 0 and passes.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        fail(key);
        return 0;
    }
    return int(n);
}

std::optional<int> WireObject::optionalInt32(const QString &key) const
{
    // Presence is asked first because int32() treats the key as required. A present value of the
    // wrong type still fails the read and yields 0, not an empty optional.
    return isPresent(key) ? std::optional(int32(key)) : std::nullopt;
}

double WireObject::number(const QString &key) const
{
    return at(key, QJsonValue::Double, false).value_or(QJsonValue()).toDouble();
}

std::optional<double> WireObject::optionalNumber(const QString &key) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::Double, true);
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

bool WireObject::isPresent(const QString &key) const
{
    // Looks at the JSON directly and ignores the failure slot, so the answer stays the same after
    // a failed read.
    const QJsonValue value = m_json.value(key);
    return !value.isUndefined() && !value.isNull();
}

QStringList WireObject::stringList(const QString &key) const
{
    QStringList values;
    const QJsonArray array = arrayAt(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isString()) {
            // The index goes into the key, so a bad third element of "ids" is reported as
            // "ids[2]". The elements gathered so far are dropped, leaving no partial list.
            fail(key + u'[' + QString::number(i) + u']');
            return {};
        }
        values.append(array.at(i).toString());
    }
    return values;
}

std::optional<QStringList> WireObject::optionalStringList(const QString &key) const
{
    return isPresent(key) ? std::optional(stringList(key)) : std::nullopt;
}

QList<qint64> WireObject::integerList(const QString &key) const
{
    QList<qint64> values;
    const QJsonArray array = arrayAt(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Covers elements that are not numbers as well as fractions and values out of range.
        const std::optional<qint64> n = wholeNumber(array.at(i));
        if (!n) {
            fail(key + u'[' + QString::number(i) + u']');
            return {};
        }
        values.append(*n);
    }
    return values;
}

QJsonArray WireObject::arrayAt(const QString &key) const
{
    return at(key, QJsonValue::Array, false).value_or(QJsonValue()).toArray();
}

WireObject WireObject::object(const QString &key) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::Object, false);
    // On failure this is an empty object tied to the same slot, so nested reads go on giving
    // defaults and the first failure stays in place.
    return WireObject(value.value_or(QJsonValue()).toObject(), childPath(key), m_failure);
}

std::optional<WireObject> WireObject::optionalObject(const QString &key) const
{
    const std::optional<QJsonValue> value = at(key, QJsonValue::Object, true);
    // Nothing comes back for an absent or null key, and also for a wrong type or an earlier
    // failure; the shared slot tells these apart.
    if (!value)
        return std::nullopt;
    return WireObject(value->toObject(), childPath(key), m_failure);
}
