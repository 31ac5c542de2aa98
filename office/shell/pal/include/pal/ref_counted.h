// The reference count of the layer's objects that delete themselves at their last Release.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/component.h"

namespace palref {

// Empties the slot before the release, so a release that reaches back finds it empty.
template <typename T>
void ReleaseInto(T*& slot)
{
    T* old = slot;
    slot = nullptr;
    if (old != nullptr) {
        old->Release();
    }
}

// Both answer 0x40000000, as the layer's counts do.
inline tqResult AddRef(int32_t& refs)
{
    ++refs;
    return 0x40000000u;
}

template <typename Object>
tqResult Release(Object* self, int32_t& refs)
{
    if (refs > 0 && --refs == 0) {
        delete self;
    }
    return 0x40000000u;
}

// `self` with a reference for the caller when `id` is one of `ids` (0x40360100), else null
// and 0x80300000; 0x80320101 for a null `out`.
inline tqResult Query(common_IUnknown* self, ECLSID id, std::initializer_list<ECLSID> ids, void** out)
{
    if (out == nullptr) {
        return 0x80320101u;
    }
    *out = nullptr;
    for (ECLSID answered : ids) {
        if (answered == id) {
            *out = self;
            self->AddRef();
            return 0x40360100u;
        }
    }
    return 0x80300000u;
}

}  // namespace palref

// Holds one reference to an object while an event is handled, so that a handler may release it.
class common_IObjectGuard {
public:
    explicit common_IObjectGuard(common_IUnknown* object) : object_(object)
    {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    ~common_IObjectGuard()
    {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    common_IObjectGuard(const common_IObjectGuard&) = delete;
    common_IObjectGuard& operator=(const common_IObjectGuard&) = delete;

private:
    common_IUnknown* object_;
};
