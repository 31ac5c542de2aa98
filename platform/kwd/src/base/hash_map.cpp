#include "kwd/base/collection/hash_map.h"

namespace Kwd::Base::Collection {

namespace {

class ValueEnumerator : public IEnumerator {
public:
    explicit ValueEnumerator(IList* values) : values_(values) {}
    ~ValueEnumerator() override { delete values_; }
    result MoveNext() override
    {
        if (next_ >= values_->GetCount()) {
            return Kwd::E_OUT_OF_RANGE;
        }
        current_ = values_->GetAt(next_++);
        return E_SUCCESS;
    }
    Object* GetCurrent() const override { return current_; }
    result Reset() override
    {
        next_ = 0;
        return E_SUCCESS;
    }

private:
    IList* values_;
    int next_ = 0;
    Object* current_ = nullptr;
};

}  // namespace

result HashMap::Construct(int capacity, float loadFactor)
{
    if (capacity < 0 || loadFactor <= 0) {
        return Kwd::E_INVALID_ARG;
    }
    entries_.max_load_factor(loadFactor);
    entries_.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

IEnumerator* HashMap::GetEnumeratorN() const { return new ValueEnumerator(GetValuesN()); }

result HashMap::Add(const Object& key, const Object& value)
{
    bool added = entries_.emplace(const_cast<Object*>(&key), const_cast<Object*>(&value)).second;
    return added ? E_SUCCESS : Kwd::E_OBJ_ALREADY_EXIST;
}

const Object* HashMap::GetValue(const Object& key) const { return const_cast<HashMap*>(this)->GetValue(key); }

Object* HashMap::GetValue(const Object& key)
{
    auto it = entries_.find(const_cast<Object*>(&key));
    if (it == entries_.end()) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return it->second;
}

result HashMap::SetValue(const Object& key, const Object& value, bool deallocate)
{
    auto it = entries_.find(const_cast<Object*>(&key));
    if (it == entries_.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    if (deallocate && it->second != &value) {
        delete it->second;
    }
    it->second = const_cast<Object*>(&value);
    return E_SUCCESS;
}

result HashMap::Remove(const Object& key, bool deallocate)
{
    auto it = entries_.find(const_cast<Object*>(&key));
    if (it == entries_.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    Object* storedKey = it->first;
    Object* value = it->second;
    entries_.erase(it);
    if (deallocate) {
        delete value;
        if (storedKey != value) {
            delete storedKey;
        }
    }
    return E_SUCCESS;
}

void HashMap::RemoveAll(bool deallocate)
{
    if (deallocate) {
        for (auto& [key, value] : entries_) {
            delete value;
            if (key != value) {
                delete key;
            }
        }
    }
    entries_.clear();
}

result HashMap::ContainsKey(const Object& key, bool& out) const
{
    out = ContainsKey(key);
    return E_SUCCESS;
}

IList* HashMap::GetKeysN() const
{
    auto* keys = new ArrayList();
    for (const auto& entry : entries_) {
        keys->Add(*entry.first);
    }
    return keys;
}

IList* HashMap::GetValuesN() const
{
    auto* values = new ArrayList();
    for (const auto& entry : entries_) {
        values->Add(*entry.second);
    }
    return values;
}

}  // namespace Kwd::Base::Collection
