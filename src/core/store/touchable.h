#pragma once

#include <QDateTime>
#include <QString>
#include <concepts>
#include <type_traits>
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
    static bool edit(Model &model, bool (Model::*setter)(Arg), Value &&value, const QDateTime &now)
    {
        if (!(model.*setter)(std::forward<Value>(value)))
            return false;
        model.setUpdatedAt(now);
        return true;
    }

    // The same for setters that read the clock themselves (a task's status): they get `now` too.
    template <std::derived_from<Touchable> Model, class Arg, class Value>
    static bool edit(
        Model &model, bool (Model::*setter)(Arg, const QDateTime &), Value &&value, const QDateTime &now)
    {
        if (!(model.*setter)(std::forward<Value>(value), now))
            return false;
        model.setUpdatedAt(now);
        return true;
    }

    // Whether a binding sees no change: text that is canonically equivalent (the precomposed and the
    // decomposed form of the same syllables), dates that are the same instant, equal values otherwise.
    static bool sameText(const QString &a, const QString &b);
    template <class Value> static bool sameValue(const Value &a, const Value &b)
    {
        if constexpr (std::is_same_v<Value, QString>)
            return sameText(a, b);
        else
            return a == b;
    }

    // The two-way binding through which a control edits one stored property: reading gives the
    // property, writing stores a value that differs (sameValue) and stamps `updatedAt`. It never
    // saves. The record must outlive the binding.
    template <class Model, class Value> class Binding
    {
    public:
        using Getter = Value (Model::*)() const;
        using Setter = bool (Model::*)(const Value &);

        Binding(Model &record, Getter get, Setter set)
            : m_record(&record)
            , m_get(get)
            , m_set(set)
        { }

        Value value() const { return (m_record->*m_get)(); }
        // True when the value was written (and `updatedAt` set to `now`).
        bool write(const Value &value, const QDateTime &now) const
        {
            if (sameValue(value, this->value()) || !(m_record->*m_set)(value))
                return false;
            m_record->setUpdatedAt(now);
            return true;
        }

    private:
        Model *m_record;
        Getter m_get;
        Setter m_set;
    };

    template <std::derived_from<Touchable> Model, class Value>
    static Binding<Model, Value> bind(
        Model &record, Value (Model::*get)() const, bool (Model::*set)(const Value &))
    {
        return Binding<Model, Value>(record, get, set);
    }

protected:
    Touchable() = default;
};
