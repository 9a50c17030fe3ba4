#ifndef TWOKEYMAP_H
#define TWOKEYMAP_H

#include <QMap>
#include <QPair>

// Records of the accuracy computations addressed by two keys (as a rule a port or a port
// pair first, a calibration, measurement or direction number second).
//
// The map owns every record stored in it: records are allocated with new by the caller and
// deleted by remove(), replace(), clear() and the destructor. A null pointer is a valid
// entry (operator[] creates one for a missing pair); it is never deleted. A first key stays
// once present, even when its last pair is removed, until clear().
//
// Not copyable: a copy would share the records it owns. No locking: each map belongs to one
// computation object and is used on its thread.
template <typename V>
class TwoKeyMap
{
public:
    TwoKeyMap() = default;
    TwoKeyMap(const TwoKeyMap&) = delete;
    TwoKeyMap& operator=(const TwoKeyMap&) = delete;
    ~TwoKeyMap() { clear(); }

    // The stored pointer of the pair {k1, k2} (map[{k1, k2}]); a missing pair is inserted
    // as null and null returned.
    V* operator[](const QPair<int, int>& keys) { return map[keys.first][keys.second]; }

    // Stores the pointer for the pair. A record already stored there is not deleted: remove
    // the pair first, or use replace().
    void insert(int k1, int k2, V* record) { map[k1].insert(k2, record); }

    // Deletes the record stored for the pair (if any), then stores the new one.
    void replace(int k1, int k2, V* record)
    {
        remove(k1, k2);
        insert(k1, k2, record);
    }

    // Deletes the record of the pair and erases the pair; nothing when the pair is missing.
    void remove(int k1, int k2)
    {
        const auto outer = map.find(k1);
        if (outer == map.end())
            return;
        const auto inner = outer->find(k2);
        if (inner == outer->end())
            return;
        delete inner.value();
        outer->erase(inner);
    }

    // Deletes every record, first keys ascending and within them second keys ascending, and
    // empties the map.
    void clear()
    {
        for (auto outer = map.begin(); outer != map.end(); ++outer) {
            for (auto inner = outer->begin(); inner != outer->end(); ++inner)
                delete inner.value();
        }
        map.clear();
    }

    // A copy of the stored record (its vectors shared); an empty record when the pair is
    // missing or null.
    V value(int k1, int k2) const
    {
        const V* record = map.value(k1).value(k2, nullptr);
        return record ? *record : V();
    }

    // True when the pair is missing; false when it is present, also with a null pointer.
    bool isNull(int k1, int k2) const
    {
        const auto outer = map.constFind(k1);
        return outer == map.cend() || !outer->contains(k2);
    }

private:
    QMap<int, QMap<int, V*>> map;
};

#endif // TWOKEYMAP_H
