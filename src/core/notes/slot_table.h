#pragma once

#include <QHash>
#include <QtGlobal>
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

    // Makes the vector reach `slot`, one slot after another as a store's rows come: within the room
    // reserved nothing moves and no turn clears a stretch of memory at once (beyond it the vector
    // doubles its room itself). The slots of the hash that it now reaches move into it.
    void grow(qsizetype slot)
    {
        const std::size_t from = m_dense.size();
        m_dense.resize(std::size_t(slot) + 1);
        if (m_sparse.isEmpty())
            return;
        const auto moveIn = [this](typename QHash<qsizetype, T>::iterator held) {
            m_dense[std::size_t(held.key())].emplace(std::move(held.value()));
            return m_sparse.erase(held);
        };
        // Whichever is shorter is looked through: the slots the vector now reaches, or the hash.
        if (qsizetype(m_dense.size() - from) < m_sparse.size()) {
            for (std::size_t at = from; at < m_dense.size(); ++at) {
                if (const auto held = m_sparse.find(qsizetype(at)); held != m_sparse.end())
                    moveIn(held);
            }
            return;
        }
        for (auto held = m_sparse.begin(); held != m_sparse.end();) {
            if (held.key() >= 0 && std::size_t(held.key()) < m_dense.size())
                held = moveIn(held);
            else
                ++held;
        }
    }

    std::vector<std::optional<T>> m_dense;
    QHash<qsizetype, T> m_sparse;
    qsizetype m_size = 0;
};
