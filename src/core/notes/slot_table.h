#pragma once

#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// Values by slot, a record's row id for the store's indexes: a store numbers its rows from 1 up, so
// the slots of a store's records sit in a vector by slot and a look-up is a read at an offset. A slot
// far beyond the others (a row id another program wrote) waits in a hash instead, so the vector
// never holds much more room than a few times the number of values. Not thread-safe.
template <class T> class SlotTable
{
public:
    // Room for slots 0 to `count`, which a store of `count` rows read from the start mostly holds.
    void reserve(qsizetype count) { m_dense.reserve(std::size_t(count) + 1); }

    const T *find(qsizetype slot) const
    {
        if (slot >= 0 && std::size_t(slot) < m_dense.size())
            return m_dense[std::size_t(slot)] ? &*m_dense[std::size_t(slot)] : nullptr;
        if (m_sparse.isEmpty())
            return nullptr;
        const auto found = m_sparse.constFind(slot);
        return found == m_sparse.cend() ? nullptr : &*found;
    }
    T *find(qsizetype slot) { return const_cast<T *>(std::as_const(*this).find(slot)); }
    bool contains(qsizetype slot) const { return find(slot) != nullptr; }
    // The value at `slot`, or a default for a slot not held.
    T value(qsizetype slot) const
    {
        const T *found = find(slot);
        return found ? *found : T();
    }

    // The slot's value, a default one made in place when the slot held none; `made` tells which.
    // The reference holds until the table next takes in a slot.
    T &findOrMake(qsizetype slot, bool &made)
    {
        if (slot >= 0 && std::size_t(slot) >= m_dense.size() && fitsDense(slot))
            grow(slot);
        if (slot >= 0 && std::size_t(slot) < m_dense.size()) {
            std::optional<T> &held = m_dense[std::size_t(slot)];
            made = !held;
            if (made) {
                held.emplace();
                ++m_size;
            }
            return *held;
        }
        const qsizetype before = m_sparse.size();
        T &held = m_sparse[slot];
        made = m_sparse.size() != before;
        m_size += made ? 1 : 0;
        return held;
    }

    bool remove(qsizetype slot)
    {
        if (slot >= 0 && std::size_t(slot) < m_dense.size()) {
            std::optional<T> &held = m_dense[std::size_t(slot)];
            if (!held)
                return false;
            held.reset();
            --m_size;
            return true;
        }
        if (!m_sparse.remove(slot))
            return false;
        --m_size;
        return true;
    }

    void clear()
    {
        m_dense.clear();
        m_sparse.clear();
        m_size = 0;
    }

    qsizetype size() const { return m_size; }

private:
    // A slot up to about twice the number of values held, plus a start, is worth a vector's room.
    bool fitsDense(qsizetype slot) const { return slot < 2 * m_size + 1024; }

    // Makes the vector reach `slot`, twice the room at least so that slots coming one by one grow it
    // rarely (but no further than the room reserved, when that reaches the slot), and moves into it
    // the slots of the hash that it now reaches.
    void grow(qsizetype slot)
    {
        std::size_t room
            = std::max(std::size_t(slot) + 1, std::min(2 * m_dense.size(), std::size_t(2 * m_size + 1024)));
        if (std::size_t(slot) < m_dense.capacity())
            room = std::min(room, m_dense.capacity());
        m_dense.resize(room);
        for (auto it = m_sparse.begin(); it != m_sparse.end();) {
            if (it.key() >= 0 && std::size_t(it.key()) < m_dense.size()) {
                m_dense[std::size_t(it.key())].emplace(std::move(it.value()));
                it = m_sparse.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<std::optional<T>> m_dense;
    QHash<qsizetype, T> m_sparse;
    qsizetype m_size = 0;
};
