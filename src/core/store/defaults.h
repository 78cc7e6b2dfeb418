#pragma once

#include "core/store/settings_table.h"

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <type_traits>

// The program's settings: a typed key-value store kept as JSON in the XDG config folder, under an
// argument domain built from `-Key value` launch arguments that is read first and never written.
// Values keep their JSON type (bool, integer, double, text, list, dictionary). A value of the
// wrong type reads as "absent" (the typed getters then give their default) and is left as stored.
// The program reads and writes the settings of the table (settings_table.h) through `value`,
// `stored` and `set`; the untyped calls by key are for what comes from outside (tests, repairs).
class Defaults : public QObject
{
    Q_OBJECT

public:
    // `path` is the settings file; `arguments` are the launch arguments without the program name.
    explicit Defaults(const QString &path, const QStringList &arguments = {}, QObject *parent = nullptr);
    ~Defaults() override;

    // "$XDG_CONFIG_HOME/Brindlewick/Brindlewick.json".
    static QString standardPath();
    // The `-Key value` pairs of a command line; "--switch" words and lone values are skipped.
    static QVariantMap argumentDomain(const QStringList &arguments);

    // The setting's value; its default when it is absent or of another type.
    template <class T> T value(const Setting<T> &setting) const
    {
        return stored(setting).value_or(setting.fallback);
    }
    // The setting's value when one of its type is stored (or given at launch).
    template <class T> std::optional<T> stored(const Setting<T> &setting) const;
    // Writes the setting; changed(key) on a real change.
    template <class T> void set(const Setting<T> &setting, const std::type_identity_t<T> &value)
    {
        setValue(setting.key, QVariant::fromValue(value));
    }
    template <class T> void remove(const Setting<T> &setting) { remove(QString(setting.key)); }

    bool contains(const QString &key) const;
    // The stored value, from the argument domain first; invalid when absent.
    QVariant value(const QString &key) const;

    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QVariantList> listValue(const QString &key) const;
    std::optional<QVariantMap> mapValue(const QString &key) const;

    bool boolean(const QString &key, bool fallback) const { return boolValue(key).value_or(fallback); }
    qint64 integer(const QString &key, qint64 fallback) const { return integerValue(key).value_or(fallback); }
    double real(const QString &key, double fallback) const { return doubleValue(key).value_or(fallback); }
    QString string(const QString &key, const QString &fallback = {}) const
    {
        return stringValue(key).value_or(fallback);
    }
    QStringList stringList(const QString &key) const;

    // Writes to the file (never to the argument domain) and emits changed(key) on a real change.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Flushes pending writes to the file.
    void sync();
    // Moves on with every change written through this object, each one announced by changed(key).
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    void changed(const QString &key);

private:
    // A list whose items are all texts; nothing for any other value.
    std::optional<QStringList> textListValue(const QString &key) const;

    QVariantMap m_arguments;
    QSettings m_file;
    quint64 m_generation = 0;
};

template <class T> std::optional<T> Defaults::stored(const Setting<T> &setting) const
{
    const QString key = setting.key;
    if constexpr (std::is_same_v<T, bool>)
        return boolValue(key);
    else if constexpr (std::is_same_v<T, qint64>)
        return integerValue(key);
    else if constexpr (std::is_same_v<T, double>)
        return doubleValue(key);
    else if constexpr (std::is_same_v<T, QString>)
        return stringValue(key);
    else if constexpr (std::is_same_v<T, QStringList>)
        return textListValue(key);
    else {
        static_assert(std::is_same_v<T, QVariantMap>, "not a type of setting");
        return mapValue(key);
    }
}
