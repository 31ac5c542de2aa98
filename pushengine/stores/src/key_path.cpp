#include "yx/stores/key_path.h"

#include "yx/base/allocator.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"

namespace {

void* slotOf(uint32_t keyId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(keyId)); }
uint32_t idOf(const void* slot) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)); }

}  // namespace

void* YxKeyPath::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxKeyPath::operator delete(void* block) noexcept { yx_free(block); }

YxKeyPath& YxKeyPath::operator=(const YxKeyPath& other)
{
    if (this == &other)
        return *this;
    ids_.initialize();
    append(other);
    return *this;
}

YxResult YxKeyPath::add(uint32_t keyId) { return ids_.add(slotOf(keyId)) ? yx::kOk : yx::kOutOfMemory; }

YxResult YxKeyPath::append(const YxKeyPath& other)
{
    // Read the length first: a path appended to itself doubles once.
    const int32_t count = other.getLength();
    for (int32_t i = 0; i < count; ++i)
        if (!ids_.add(slotOf(other.getAt(i))))
            return yx::kOutOfMemory;
    return yx::kOk;
}

YxResult YxKeyPath::insert(const YxKeyPath& other, int32_t position)
{
    if (position < 0 || position > getLength())
        return yx::kInvalidParameter;
    if (&other == this) {
        const YxKeyPath copy(other);
        return copy.getLength() == other.getLength() ? insert(copy, position) : yx::kOutOfMemory;
    }
    for (int32_t i = other.getLength() - 1; i >= 0; --i)
        if (!ids_.add(position, slotOf(other.getAt(i))))
            return yx::kOutOfMemory;
    return yx::kOk;
}

bool YxKeyPath::operator==(const YxKeyPath& other) const
{
    if (getLength() != other.getLength())
        return false;
    for (int32_t i = 0; i < getLength(); ++i)
        if (getAt(i) != other.getAt(i))
            return false;
    return true;
}

uint32_t YxKeyPath::getAt(int32_t index) const
{
    const void* slot = nullptr;
    return ids_.get(index, &slot) ? idOf(slot) : kEnd;
}

YxObject YxKeyPath::extract(const YxObject& value, const YxKeyPath& path)
{
    YxObject current = value;
    for (int32_t i = 0; i < path.getLength(); ++i) {
        const uint32_t keyId = path.getAt(i);
        if (current.getType() == YX_TYPE_LIST) {
            const YxObjectList list(current);
            current = keyId < list.getSize() ? list.getAt(keyId) : YxObject();
        } else if (current.getType() == YX_TYPE_INT_ARRAY_MAP) {
            current = YxIntArrayMap(current).get(static_cast<int32_t>(keyId));
        } else {
            return YxObject();
        }
    }
    return current;
}

YxKeyPathList& YxKeyPathList::operator=(const YxKeyPathList& other)
{
    if (this != &other) {
        freeData();
        add(other);
    }
    return *this;
}

YxResult YxKeyPathList::add(const YxKeyPath& path)
{
    auto* copy = new YxKeyPath(path);
    if (!copy || copy->getLength() != path.getLength() || !paths_.add(copy)) {
        delete copy;
        return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxResult YxKeyPathList::add(const YxKeyPath* path) { return path ? add(*path) : yx::kInvalidParameter; }

YxResult YxKeyPathList::add(const YxKeyPathList& other)
{
    if (&other == this) {
        const YxKeyPathList copy(other);
        return copy.getCount() == other.getCount() ? add(copy) : yx::kOutOfMemory;
    }
    for (int32_t i = 0; i < other.getCount(); ++i)
        if (const YxResult r = add(*other.getAt(i)); yx::failed(r))
            return r;
    return yx::kOk;
}

YxResult YxKeyPathList::add(const YxObject& templateObject)
{
    if (templateObject.getType() != YX_TYPE_INT_ARRAY_MAP)
        return yx::kOk;
    const YxIntArrayMap map(templateObject);
    for (int32_t i = 0; i < map.getCount(); ++i) {
        const YxKeyPath key(static_cast<uint32_t>(map.getKeyAt(i)));
        if (key.getLength() != 1)
            return yx::kOutOfMemory;
        YxKeyPathList leaves;
        if (const YxResult r = leaves.add(map.getAt(i)); yx::failed(r))
            return r;
        if (leaves.getCount() == 0) {
            if (const YxResult r = add(key); yx::failed(r))
                return r;
            continue;
        }
        for (int32_t j = 0; j < leaves.getCount(); ++j) {
            YxKeyPath path(*leaves.getAt(j));
            if (path.getLength() != leaves.getAt(j)->getLength() || yx::failed(path.insert(key, 0)))
                return yx::kOutOfMemory;
            if (const YxResult r = add(path); yx::failed(r))
                return r;
        }
    }
    return yx::kOk;
}

void YxKeyPathList::freeData()
{
    for (int32_t i = paths_.size() - 1; i >= 0; --i) {
        YxKeyPath* path = nullptr;
        paths_.remove(i, &path);
        delete path;
    }
}
