#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>

class ModelContext;

// What every stored record shares: its row in the store, the context that owns it, and which of
// its stored properties changed since the last save. Records are plain objects; a context owns
// them once they are inserted or fetched, and their identity within a store is the object itself
// (one live object per stored row).
//
// A model may name some stored properties large (a note's body, drawing and pages): a stored
// record leaves them in the store until a getter first asks, and the context may drop them again
// while they equal what is stored. Their getters and setters call load() first, so every reader
// and writer sees the whole value.
class PersistentModel
{
public:
    // Tag of the constructors through which the store materialises a stored row: they leave every
    // property at its default without drawing a random id or reading the clock.
    struct Restore
    {
        explicit Restore() = default;
    };

    PersistentModel(const PersistentModel &) = delete;
    PersistentModel &operator=(const PersistentModel &) = delete;
    virtual ~PersistentModel() = default;

    // How many stored properties a model may have: one bit each in a 32-bit mask. The schema checks
    // every model against it when it compiles.
    static constexpr std::size_t maxProperties = 32;
    using PropertyMask = quint32;
    // The mask of the given Property cases.
    static constexpr PropertyMask mask(auto... properties)
    {
        return ((PropertyMask(1) << int(properties)) | ...);
    }

    // The owning context; nullptr before the record is inserted.
    ModelContext *modelContext() const { return m_context; }
    // The record's row id in its store, which may be any 64-bit number (0 and negative ones
    // included, where another program wrote the row); 0 before it is inserted.
    qint64 persistentID() const { return m_rowID; }
    bool hasChanges() const { return m_changedProperties != 0; }
    bool isDeleted() const { return m_deleted; }
    // Whether the property holds what the store file holds: the record is saved and the property
    // has not changed since.
    bool matchesStore(int property) const
    {
        return m_stored && !m_deleted && !(m_changedProperties & (PropertyMask(1) << property));
    }

protected:
    PersistentModel() = default;

    // Brings a large property in from the store when it is not in memory.
    void load(int property) const
    {
        if (m_unloaded & (PropertyMask(1) << property))
            loadFromStore(property);
    }
    // Whether a large property is left in the store, and if so whether the stored value is present
    // and holds at least one byte, as the store tells without reading it.
    bool isUnloaded(int property) const { return m_unloaded & (PropertyMask(1) << property); }
    bool storedNonEmpty(int property) const { return m_storedNonEmpty & (PropertyMask(1) << property); }

    // Sets a stored property; true (and the property marked changed) only on a real change.
    template <class T, class Property> bool assign(T &field, const T &value, Property property)
    {
        if (field == value)
            return false;
        field = value;
        markChanged(static_cast<int>(property));
        return true;
    }
    void markChanged(int property);

    // Properties that few records set may live apart, in a holder made when one of them first takes
    // another value than its default, so the many records without any keep no room for them.
    template <class Holder, class T> static T apart(const std::unique_ptr<Holder> &holder, T Holder::*field)
    {
        return holder ? (*holder).*field : T();
    }
    template <class Holder, class T, class Property>
    bool assignApart(std::unique_ptr<Holder> &holder, T Holder::*field, const T &value, Property property)
    {
        if (!holder) {
            if (value == T())
                return false;
            holder = std::make_unique<Holder>();
        }
        return assign((*holder).*field, value, property);
    }

private:
    friend class ModelContext;

    void loadFromStore(int property) const;

    ModelContext *m_context = nullptr;
    qint64 m_rowID = 0;
    PropertyMask m_changedProperties = 0; // bit n: stored property n in schema order
    PropertyMask m_unloaded = 0; // large properties that are only in the store
    PropertyMask m_storedNonEmpty = 0; // of those, the ones stored present and not empty
    PropertyMask m_queued = 0; // large properties in memory that the context may drop again
    std::uint8_t m_table = 0; // the model's table in the context
    bool m_stored = false; // the row exists in the store file
    bool m_deleted = false;
    bool m_unsaved = false; // in its context's list of records to look at when it saves
};
