#pragma once

#include <algorithm>
#include <iterator>

#include "kwd/base/collection/interfaces.h"

namespace Kwd::Base::Collection {

// The one implementation of IList behind ArrayList and LinkedList, over any standard sequence
// of object pointers; they differ only in the storage. Elements are matched by Equals.
template <typename Storage>
class ObjectSequence : public IList {
public:
    ~ObjectSequence() override = default;

    result Construct(int capacity = 10) { return capacity < 0 ? Kwd::E_INVALID_ARG : E_SUCCESS; }
    result Construct(const ICollection& collection)
    {
        IEnumerator* walk = collection.GetEnumeratorN();
        while (walk != nullptr && walk->MoveNext() == E_SUCCESS) {
            items_.push_back(walk->GetCurrent());
        }
        delete walk;
        return E_SUCCESS;
    }

    int GetCount() const override { return static_cast<int>(items_.size()); }
    IEnumerator* GetEnumeratorN() const override { return new Enumerator(*this); }

    result Add(const Object& obj) override
    {
        items_.push_back(const_cast<Object*>(&obj));
        return E_SUCCESS;
    }
    result Add(Object* obj) { return obj ? Add(*obj) : Kwd::E_INVALID_ARG; }
    result InsertAt(const Object& obj, int index) override
    {
        if (index < 0 || index > GetCount()) {
            return Kwd::E_OUT_OF_RANGE;
        }
        items_.insert(At(index), const_cast<Object*>(&obj));
        return E_SUCCESS;
    }
    const Object* GetAt(int index) const override { return Valid(index) ? *At(index) : Missing(); }
    Object* GetAt(int index) override { return Valid(index) ? *At(index) : Missing(); }
    result SetAt(const Object& obj, int index, bool deallocate = false) override
    {
        if (!Valid(index)) {
            return Kwd::E_OUT_OF_RANGE;
        }
        auto it = At(index);
        if (deallocate && *it != &obj) {
            delete *it;
        }
        *it = const_cast<Object*>(&obj);
        return E_SUCCESS;
    }
    result Remove(const Object& obj, bool deallocate = false) override
    {
        int index = 0;
        result r = IndexOf(obj, index);
        return r == E_SUCCESS ? RemoveAt(index, deallocate) : r;
    }
    result RemoveAt(int index, bool deallocate = false) override
    {
        if (!Valid(index)) {
            return Kwd::E_OUT_OF_RANGE;
        }
        auto it = At(index);
        if (deallocate) {
            delete *it;
        }
        items_.erase(it);
        return E_SUCCESS;
    }
    void RemoveAll(bool deallocate = false) override
    {
        if (deallocate) {
            for (Object* item : items_) {
                delete item;
            }
        }
        items_.clear();
    }
    result IndexOf(const Object& obj, int& index) const override
    {
        int i = 0;
        for (const Object* item : items_) {
            if (item == &obj || item->Equals(obj)) {
                index = i;
                return E_SUCCESS;
            }
            ++i;
        }
        return Kwd::E_OBJ_NOT_FOUND;
    }
    bool Contains(const Object& obj) const override
    {
        int index = 0;
        return IndexOf(obj, index) == E_SUCCESS;
    }
    result Sort(const IComparer& comparer) override
    {
        result failure = E_SUCCESS;
        auto less = [&](const Object* a, const Object* b) {
            int cmp = 0;
            result r = comparer.Compare(*a, *b, cmp);
            if (IsFailed(r)) {
                failure = r;
            }
            return cmp < 0;
        };
        if constexpr (requires(Storage s) { s.sort(less); }) {
            items_.sort(less);
        } else {
            std::stable_sort(items_.begin(), items_.end(), less);
        }
        return failure;
    }

private:
    class Enumerator : public IEnumerator {
    public:
        explicit Enumerator(const ObjectSequence& list) : list_(list) {}
        result MoveNext() override
        {
            if (next_ >= list_.GetCount()) {
                return Kwd::E_OUT_OF_RANGE;
            }
            current_ = *list_.At(next_++);
            return E_SUCCESS;
        }
        Object* GetCurrent() const override { return current_; }
        result Reset() override
        {
            next_ = 0;
            current_ = nullptr;
            return E_SUCCESS;
        }

    private:
        const ObjectSequence& list_;
        int next_ = 0;
        Object* current_ = nullptr;
    };

    bool Valid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < items_.size(); }
    auto At(int index) { return std::next(items_.begin(), index); }
    auto At(int index) const { return std::next(items_.begin(), index); }
    static Object* Missing()
    {
        SetLastResult(Kwd::E_OUT_OF_RANGE);
        return nullptr;
    }

    Storage items_;
};

}  // namespace Kwd::Base::Collection
