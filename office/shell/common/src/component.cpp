#include "common/component.h"

#include <cstring>

#include "common/component_heap.h"

tqResult common_IUnknown::QueryInterface(ECLSID, void** out)
{
    if (out != nullptr) {
        *out = nullptr;
    }
    return common::kResultNoInterface;
}

tqResult common_IUnknown::GetInformation(ESDK_ObjectInfoType, char* out, int size)
{
    if (out != nullptr && size > 0) {
        out[0] = '\0';
    }
    return common::kResultFailed;
}

tqResult common_IRefCounted::AddRef()
{
    ++refs_;
    return common::kResultOk;
}

tqResult common_IRefCounted::Release()
{
    if (--refs_ <= 0) {
        delete this;
    }
    return common::kResultOk;
}

common_IComponent::common_IComponent(const char* name)
{
    if (name != nullptr) {
        std::strncpy(name_, name, sizeof(name_) - 1);
    }
}

namespace {
void* ComponentHeapNew(size_t size)
{
    return size > 0x7fffffff ? nullptr : common_IHeapInl_Alloc(static_cast<int>(size));
}
}  // namespace

void* common_IUnknown::operator new(size_t size) noexcept { return ComponentHeapNew(size); }

void common_IUnknown::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

void* common_IComponent::operator new(size_t size) noexcept { return ComponentHeapNew(size); }

void common_IComponent::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

namespace {
tqCQuorlinShareObj* g_shareObj = nullptr;
}

void tqCQuorlinShareObj::AttachShareObj(tqCQuorlinShareObj* shared) { g_shareObj = shared; }

tqCQuorlinShareObj* tqCQuorlinShareObj::Attached() { return g_shareObj; }
