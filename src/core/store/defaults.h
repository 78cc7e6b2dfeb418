#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <optional>

// The program's settings: a typed key-value store kept as JSON in the XDG config folder, under an
// argument domain built from `-Key value` launch arguments that is read first and never written.
// Values keep their JSON type (bool, integer, double, text, list, dictionary). A value of the
// wrong type reads as "absent" (the typed getters then give their default) and is left as stored.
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

Q_SIGNALS:
    void changed(const QString &key);

private:
    QVariantMap m_arguments;
    QSettings m_file;
};
