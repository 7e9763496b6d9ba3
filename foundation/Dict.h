/*
 * Puts a typed face on one held CPtrToPtrDict: keys are turned into TDictKey and values into void*
 * on the way in, and both are cast back on the way out. The wrapper itself never deletes what a
 * value points to.
 */
#pragma once
// A typed dictionary over CPtrToPtrDict: integral or handle keys, pointer values.
#include "foundation/PtrToPtrDict.h"

#include <type_traits>

template <class K, class V>
class CDict : public CCollection
{
    static_assert(std::is_pointer_v<V>, "dictionary values are pointers");

public:
    explicit CDict(int32_t growthStep = 16, int32_t initialCount = 0)
        : m_dict(growthStep, initialCount)
    {
    }

    int32_t FindIndex(K key) const { return m_dict.FindIndex(ToKey(key)); }
    // The value is written only when the key is found; on a miss the caller's variable keeps what
    // it had.
    bool Lookup(K key, V& value) const
    {
        void* v = nullptr;
        if (!m_dict.Lookup(ToKey(key), v))
            return false;
        value = static_cast<V>(v);
        return true;
    }
    bool Add(K key, V value) { return m_dict.Add(ToKey(key), ToValue(value)); }
    bool SetAt(K key, V value) { return m_dict.SetAt(ToKey(key), ToValue(value)); }
    bool Remove(K key) { return m_dict.Remove(ToKey(key)); }
    void RemoveAll() { m_dict.RemoveAll(); }
    int32_t GetCount() const { return m_dict.GetCount(); }
    // The entry is dereferenced unchecked, so the index must name an existing one.
    K GetKeyAt(int32_t index) const { return FromKey(m_dict.GetEntry(index)->key); }
    V GetValueAt(int32_t index) const { return static_cast<V>(m_dict.GetEntry(index)->value); }

private:
    static TDictKey ToKey(K key)
    {
        // Pointers need reinterpret_cast and integers static_cast; if constexpr compiles only the
        // branch that is valid for K.
        if constexpr (std::is_pointer_v<K>)
            return reinterpret_cast<TDictKey>(key);
        else
            return static_cast<TDictKey>(key);
    }
    static K FromKey(TDictKey key)
    {
        if constexpr (std::is_pointer_v<K>)
            return reinterpret_cast<K>(key);
        else
            return static_cast<K>(key);
    }
    static void* ToValue(V value)
    {
        // Const is dropped here so that V may point to const; the cast back to V restores it.
        return const_cast<void*>(static_cast<const void*>(value));
    }

    CPtrToPtrDict m_dict;
};
