#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Base::Collection {

template <typename T>
class IComparerT {
public:
    virtual ~IComparerT() = default;
    virtual result Compare(const T& obj1, const T& obj2, int& cmp) const = 0;
};

// Lists of values (numbers, pointers, platform values) held by copy. One implementation
// serves the array and the linked form; they differ in the storage only.
template <typename T, typename Storage>
class ValueSequence {
public:
    result Construct(int capacity = 10) { return capacity < 0 ? Kwd::E_INVALID_ARG : E_SUCCESS; }
    int GetCount() const { return static_cast<int>(items_.size()); }
    result Add(const T& value)
    {
        items_.push_back(value);
        return E_SUCCESS;
    }
    result InsertAt(const T& value, int index)
    {
        if (index < 0 || index > GetCount()) {
            return Kwd::E_OUT_OF_RANGE;
        }
        items_.insert(std::next(items_.begin(), index), value);
        return E_SUCCESS;
    }
    result GetAt(int index, T& value) const
    {
        if (!Valid(index)) {
            return Kwd::E_OUT_OF_RANGE;
        }
        value = *std::next(items_.begin(), index);
        return E_SUCCESS;
    }
    result SetAt(const T& value, int index)
    {
        if (!Valid(index)) {
            return Kwd::E_OUT_OF_RANGE;
        }
        *std::next(items_.begin(), index) = value;
        return E_SUCCESS;
    }
    result RemoveAt(int index)
    {
        if (!Valid(index)) {
            return Kwd::E_OUT_OF_RANGE;
        }
        items_.erase(std::next(items_.begin(), index));
        return E_SUCCESS;
    }
    result Remove(const T& value)
    {
        int index = 0;
        result r = IndexOf(value, index);
        return r == E_SUCCESS ? RemoveAt(index) : r;
    }
    void RemoveAll() { items_.clear(); }
    result IndexOf(const T& value, int& index) const
    {
        auto it = std::find(items_.begin(), items_.end(), value);
        if (it == items_.end()) {
            return Kwd::E_OBJ_NOT_FOUND;
        }
        index = static_cast<int>(std::distance(items_.begin(), it));
        return E_SUCCESS;
    }
    bool Contains(const T& value) const { return std::find(items_.begin(), items_.end(), value) != items_.end(); }
    result Sort(const IComparerT<T>& comparer)
    {
        auto less = [&](const T& a, const T& b) {
            int cmp = 0;
            comparer.Compare(a, b, cmp);
            return cmp < 0;
        };
        if constexpr (requires(Storage s) { s.sort(less); }) {
            items_.sort(less);
        } else {
            std::stable_sort(items_.begin(), items_.end(), less);
        }
        return E_SUCCESS;
    }

private:
    bool Valid(int index) const { return index >= 0 && index < GetCount(); }
    Storage items_;
};

template <typename T>
class ArrayListT : public ValueSequence<T, std::vector<T>> {};

template <typename T>
class LinkedListT : public ValueSequence<T, std::list<T>> {};

// Keys to values by copy. Keys that are platform objects hash and compare by their own
// GetHashCode and Equals; other keys by the standard library's.
template <typename K, typename V>
class HashMapT {
public:
    result Construct(int capacity = 16, float loadFactor = 0.75f)
    {
        if (capacity < 0 || loadFactor <= 0) {
            return Kwd::E_INVALID_ARG;
        }
        entries_.max_load_factor(loadFactor);
        entries_.reserve(static_cast<std::size_t>(capacity));
        return E_SUCCESS;
    }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    result Add(const K& key, const V& value)
    {
        return entries_.emplace(key, value).second ? E_SUCCESS : Kwd::E_OBJ_ALREADY_EXIST;
    }
    result GetValue(const K& key, V& value) const
    {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return Kwd::E_OBJ_NOT_FOUND;
        }
        value = it->second;
        return E_SUCCESS;
    }
    result SetValue(const K& key, const V& value)
    {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return Kwd::E_OBJ_NOT_FOUND;
        }
        it->second = value;
        return E_SUCCESS;
    }
    result Remove(const K& key) { return entries_.erase(key) ? E_SUCCESS : Kwd::E_OBJ_NOT_FOUND; }
    void RemoveAll() { entries_.clear(); }
    result ContainsKey(const K& key, bool& out) const
    {
        out = entries_.count(key) != 0;
        return E_SUCCESS;
    }
    ArrayListT<K>* GetKeysN() const
    {
        auto* keys = new ArrayListT<K>();
        for (const auto& entry : entries_) {
            keys->Add(entry.first);
        }
        return keys;
    }
    ArrayListT<V>* GetValuesN() const
    {
        auto* values = new ArrayListT<V>();
        for (const auto& entry : entries_) {
            values->Add(entry.second);
        }
        return values;
    }

private:
    struct Hash {
        std::size_t operator()(const K& key) const
        {
            if constexpr (std::is_base_of_v<Object, K>) {
                return static_cast<std::size_t>(key.GetHashCode());
            } else {
                return std::hash<K>()(key);
            }
        }
    };
    struct Same {
        bool operator()(const K& a, const K& b) const
        {
            if constexpr (std::is_base_of_v<Object, K>) {
                return a.Equals(b);
            } else {
                return a == b;
            }
        }
    };
    std::unordered_map<K, V, Hash, Same> entries_;
};

}  // namespace Kwd::Base::Collection
