#pragma once

#include <unordered_map>

#include "kwd/base/collection/array_list.h"

namespace Kwd::Base::Collection {

// Object keys to object values, matched by GetHashCode and Equals (identity unless the key's
// class says otherwise). Like the lists, the map stores pointers and deletes them only when a
// removal asks it to.
class HashMap : public ICollection {
public:
    ~HashMap() override = default;

    result Construct(int capacity = 16, float loadFactor = 0.75f);

    int GetCount() const override { return static_cast<int>(entries_.size()); }
    // Walks the values.
    IEnumerator* GetEnumeratorN() const override;

    // E_OBJ_ALREADY_EXIST when the key is there.
    result Add(const Object& key, const Object& value);
    // Null with the last result E_OBJ_NOT_FOUND for a missing key.
    const Object* GetValue(const Object& key) const;
    Object* GetValue(const Object& key);
    result SetValue(const Object& key, const Object& value, bool deallocate = false);
    result Remove(const Object& key, bool deallocate = false);
    void RemoveAll(bool deallocate = false);
    result ContainsKey(const Object& key, bool& out) const;
    bool ContainsKey(const Object& key) const { return entries_.count(const_cast<Object*>(&key)) != 0; }
    // New lists (the caller deletes them, not their elements).
    IList* GetKeysN() const;
    IList* GetValuesN() const;

private:
    struct Hash {
        std::size_t operator()(const Object* key) const { return static_cast<std::size_t>(key->GetHashCode()); }
    };
    struct Same {
        bool operator()(const Object* a, const Object* b) const { return a == b || a->Equals(*b); }
    };
    std::unordered_map<Object*, Object*, Hash, Same> entries_;
};

}  // namespace Kwd::Base::Collection
