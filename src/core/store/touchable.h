#pragma once

#include <QDateTime>
#include <concepts>
#include <utility>

// A record whose edits through the screens stamp the time of the last real change. Sync and
// conflict resolution compare that time, so every binding that edits a task or a note goes
// through `edit`.
class Touchable
{
public:
    virtual ~Touchable() = default;

    virtual QDateTime updatedAt() const = 0;
    virtual bool setUpdatedAt(const QDateTime &date) = 0;

    // Calls the setter and, when it reports a real change, sets `updatedAt` to `now`. Writing the
    // value a property already holds leaves `updatedAt` alone. Gives the setter's result.
    template <std::derived_from<Touchable> Model, class Arg, class Value>
    static bool edit(Model &model, bool (Model::*setter)(Arg), Value &&value,
        const QDateTime &now = QDateTime::currentDateTimeUtc())
    {
        if (!(model.*setter)(std::forward<Value>(value)))
            return false;
        model.setUpdatedAt(now);
        return true;
    }

    // The same for setters that read the clock themselves (a task's status): they get `now` too.
    template <std::derived_from<Touchable> Model, class Arg, class Value>
    static bool edit(Model &model, bool (Model::*setter)(Arg, const QDateTime &), Value &&value,
        const QDateTime &now = QDateTime::currentDateTimeUtc())
    {
        if (!(model.*setter)(std::forward<Value>(value), now))
            return false;
        model.setUpdatedAt(now);
        return true;
    }

protected:
    Touchable() = default;
};
