#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

// Prints one line per check of a self-check run, "✔ label" or "✖ label", and counts the failures.
// A failing check never stops the run.
class CheckReporter
{
public:
    explicit CheckReporter(QTextStream &out)
        : m_out(out)
    { }

    void check(bool holds, const QString &label);
    qint64 failures() const { return m_failures; }

private:
    QTextStream &m_out;
    qint64 m_failures = 0;
};

// The printed forms of the values that labels append.
namespace Printed {

inline QString of(const QString &text)
{
    return text;
}
inline QString of(qint64 number)
{
    return QString::number(number);
}
inline QString of(int number)
{
    return QString::number(number);
}
// ["a", "b"]
QString of(const QStringList &list);
// The UTC time, "2026-10-17 05:00:00 +0000"; nil for no date.
QString of(const QDateTime &date);
// Optional(…) around the value's printed form, or nil.
template <class T> QString of(const std::optional<T> &value)
{
    return value ? QStringLiteral("Optional(") + of(*value) + u')' : QStringLiteral("nil");
}
// A date that may be absent (an invalid QDateTime), printed as an optional.
QString ofOptional(const QDateTime &date);

} // namespace Printed
