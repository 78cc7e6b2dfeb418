/*
 * Keeps settings in a QSettings object with its own JSON format and lays a map of launch arguments
 * over it. A key given at launch decides the answer of the getters even when its text does not fit
 * the wanted type; the file is then not tried as a second choice. Values from the file are judged
 * by the type they hold, so text is not converted to a number or a number to text. Writes and
 * removals act on the file alone, and each real change raises the generation before changed is
 * emitted.
 */
#include "core/store/defaults.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    // A blank file counts as one with no settings. Returning false instead would mark it as a
    // format error, and the constructor would move it aside.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    // Only the top level is split into keys; a nested object stays one value, a QVariantMap, under
    // its key.
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QJsonObject object = QJsonObject::fromVariantMap(map);
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) >= 0;
}

QSettings::Format jsonFormat()
{
    // The static makes registration happen once per process, as each call to registerFormat takes
    // up another format number.
    static const QSettings::Format format = QSettings::registerFormat(u"json"_s, readJson, writeJson);
    return format;
}

// The integer a stored value holds, if it holds one that fits: JSON does not tell 3 from 3.0, so a
// whole double counts, but one outside the integer range (or not finite) is no integer and is
// never cast.
std::optional<qint64> integerOf(const QVariant &v)
{
    // 2^63, exactly representable: the doubles in range are those in [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        // A larger value would turn negative in the cast.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        // The range test is written as a negation so that NaN, which fails both comparisons, is
        // refused too. 3.0 passes and gives 3, 3.5 differs from its truncation, and 2^63 itself is
        // just out of range.
        if (!(d >= -limit && d < limit) || std::trunc(d) != d)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    default:
        return std::nullopt;
    }
}

bool isInteger(const QVariant &v)
{
    return integerOf(v).has_value();
}

// A finite number; an infinity or NaN (a launch argument "inf", say) is no setting's value.
std::optional<double> finiteNumber(double d)
{
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Equal values of different JSON kinds (true and 1, "1" and 1) are different settings: a value
// that only reads as its default because of its kind must still be replaced.
bool sameSetting(const QVariant &a, const QVariant &b)
{
    enum Kind { Boolean, Number, Text, List, Map, Other };
    const auto kind = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Bool:
            return Boolean;
        case QMetaType::QString:
            return Text;
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return List;
        case QMetaType::QVariantMap:
            return Map;
        default:
            // Integers and doubles share one kind, so 3 and 3.0 count as the same setting.
            return v.typeId() == QMetaType::Double || isInteger(v) ? Number : Other;
        }
    };
    if (kind(a) != kind(b))
        return false;
    // Equal texts may sit in a QStringList on one side and a QVariantList on the other, so both
    // are brought to one list type before comparing.
    return kind(a) == List ? a.toList() == b.toList() : a == b;
}

// Launch arguments arrive as text; these are the readings a text can have.
std::optional<bool> boolFromText(const QString &text)
{
    // Case and outer spaces do not matter: " YES " is true. Other words, such as "on" or "2", give
    // no value.
    const QString t = text.trimmed().toLower();
    if (t == u"yes" || t == u"true" || t == u"1")
        return true;
    if (t == u"no" || t == u"false" || t == u"0")
        return false;
    return std::nullopt;
}

} // namespace

Defaults::Defaults(const QString &path, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(argumentDomain(arguments))
    , m_file(path, jsonFormat())
{
    m_file.setFallbacksEnabled(false);
    // A file that cannot be read would be replaced, with everything in it, by the next write; it
    // is kept aside instead.
    if (m_file.status() == QSettings::FormatError) {
        // QFile::rename does not overwrite, so an earlier damaged copy has to go first; just the
        // latest one is kept.
        const QString aside = path + u".damaged"_s;
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
}

Defaults::~Defaults()
{
    m_file.sync();
}

QString Defaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Brindlewick/Brindlewick.json"_s;
}

// Walks the words in pairs: "-Lang en --verbose -Size 12" gives Lang = "en" and Size = "12". The
// word after a key is its value even if it starts with a dash, so "-A -B x" gives A = "-B" and
// skips x. A later pair replaces an earlier one with the same key, and "-5" is no key because a
// letter must follow the dash.
QVariantMap Defaults::argumentDomain(const QStringList &arguments)
{
    QVariantMap domain;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        if (word.size() < 2 || word.at(0) != u'-' || !word.at(1).isLetter())
            continue;
        domain.insert(word.mid(1), arguments.at(i + 1));
        ++i;
    }
    return domain;
}

bool Defaults::contains(const QString &key) const
{
    return m_arguments.contains(key) || m_file.contains(key);
}

QVariant Defaults::value(const QString &key) const
{
    const auto it = m_arguments.constFind(key);
    if (it != m_arguments.constEnd())
        return *it;
    return m_file.value(key);
}

// Launch text is interpreted, but a value from the file must be a JSON boolean: a stored 1 or
// "true" reads as absent.
std::optional<bool> Defaults::boolValue(const QString &key) const
{
    if (m_arguments.contains(key))
        return boolFromText(m_arguments.value(key).toString());
    const QVariant v = m_file.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

// The two sources differ on whole decimals: a stored 12.0 reads as 12, while the launch text
// "12.0" does not parse as an integer and gives nothing.
std::optional<qint64> Defaults::integerValue(const QString &key) const
{
    if (m_arguments.contains(key)) {
        bool ok = false;
        const qint64 n = m_arguments.value(key).toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return integerOf(m_file.value(key));
}

std::optional<double> Defaults::doubleValue(const QString &key) const
{
    if (m_arguments.contains(key)) {
        bool ok = false;
        const double d = m_arguments.value(key).toString().trimmed().toDouble(&ok);
        return ok ? finiteNumber(d) : std::nullopt;
    }
    const QVariant v = m_file.value(key);
    // JSON numbers may come back as integers, so those are accepted as doubles too.
    if (v.typeId() == QMetaType::Double || isInteger(v))
        return finiteNumber(v.toDouble());
    return std::nullopt;
}

std::optional<QString> Defaults::stringValue(const QString &key) const
{
    // Launch values are texts already, so one can be returned as it is.
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QVariantList> Defaults::listValue(const QString &key) const
{
    // A launch argument is plain text and cannot be a list, so it hides the stored list and the
    // result is nothing. mapValue does the same.
    const QVariant v = m_arguments.contains(key) ? QVariant() : m_file.value(key);
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> Defaults::mapValue(const QString &key) const
{
    const QVariant v = m_arguments.contains(key) ? QVariant() : m_file.value(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}

// One item that is not text spoils the whole list: ["a", 1, "b"] gives nothing here, while
// stringList drops the 1 and gives "a" and "b". An empty list is still a value.
std::optional<QStringList> Defaults::textListValue(const QString &key) const
{
    const std::optional<QVariantList> list = listValue(key);
    if (!list)
        return std::nullopt;
    QStringList texts;
    texts.reserve(list->size());
    for (const QVariant &item : *list) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

QStringList Defaults::stringList(const QString &key) const
{
    QStringList out;
    for (const QVariant &item : listValue(key).value_or(QVariantList()))
        if (item.typeId() == QMetaType::QString)
            out.append(item.toString());
    return out;
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    // The comparison is with the file, not with value(), so a launch argument for the same key
    // does not hold back the write.
    if (m_file.contains(key) && sameSetting(m_file.value(key), value))
        return;
    m_file.setValue(key, value);
    // Raised before the signal, so a slot that asks for generation() sees the new number.
    ++m_generation;
    Q_EMIT changed(key);
}

// A launch argument for the key stays in force; only the stored value goes. An absent key causes
// no signal.
void Defaults::remove(const QString &key)
{
    if (!m_file.contains(key))
        return;
    m_file.remove(key);
    ++m_generation;
    Q_EMIT changed(key);
}

void Defaults::sync()
{
    m_file.sync();
}
