#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Base::Collection {

// Walks a collection: MoveNext before the first element, E_OUT_OF_RANGE past the last.
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    virtual result MoveNext() = 0;
    virtual Object* GetCurrent() const = 0;
    virtual result Reset() = 0;
};

class IComparer {
public:
    virtual ~IComparer() = default;
    // Below 0, 0 or above 0 as obj1 sorts before, with or after obj2.
    virtual result Compare(const Object& obj1, const Object& obj2, int& cmp) const = 0;
};

class ICollection : public Object {
public:
    virtual int GetCount() const = 0;
    virtual IEnumerator* GetEnumeratorN() const = 0;
};

// A sequence of object pointers. The list does not copy what it is given; it deletes
// elements only when a removal is asked to deallocate them.
class IList : public ICollection {
public:
    virtual result Add(const Object& obj) = 0;
    virtual result InsertAt(const Object& obj, int index) = 0;
    virtual const Object* GetAt(int index) const = 0;
    virtual Object* GetAt(int index) = 0;
    virtual result SetAt(const Object& obj, int index, bool deallocate = false) = 0;
    virtual result Remove(const Object& obj, bool deallocate = false) = 0;
    virtual result RemoveAt(int index, bool deallocate = false) = 0;
    virtual void RemoveAll(bool deallocate = false) = 0;
    virtual result IndexOf(const Object& obj, int& index) const = 0;
    virtual bool Contains(const Object& obj) const = 0;
    virtual result Sort(const IComparer& comparer) = 0;
};

}  // namespace Kwd::Base::Collection
