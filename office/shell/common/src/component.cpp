#include "common/component.h"

#include <cstdlib>
#include <cstring>
#include <new>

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
tqCQuorlinShareObj* g_madeHere = nullptr;

enum ShareSlot { kFramework, kMiddlewareGlobal, kHeap, kStartUp, kTrace };

void* ShareObject(ShareSlot slot, size_t size, bool* created)
{
    if (created != nullptr) {
        *created = false;
    }
    tqCQuorlinShareObj* record = tqCQuorlinShareObj::Attached();
    if (record == nullptr) {
        return nullptr;
    }
    void*& object = record->inUse->objects[slot];
    if (object == nullptr && size > 0) {
        object = std::calloc(1, size);
        if (object != nullptr && created != nullptr) {
            *created = true;
        }
    }
    return object;
}

}  // namespace

tqCQuorlinShareObj* tqCQuorlinShareObj::CreateShareObj()
{
    if (g_shareObj == nullptr) {
        void* memory = std::calloc(1, sizeof(tqCQuorlinShareObj));
        if (memory == nullptr) {
            return nullptr;
        }
        g_shareObj = g_madeHere = new (memory) tqCQuorlinShareObj;
    }
    return g_shareObj;
}

void tqCQuorlinShareObj::AttachShareObj(tqCQuorlinShareObj* shared) { g_shareObj = shared; }

tqCQuorlinShareObj* tqCQuorlinShareObj::Attached() { return g_shareObj; }

void tqCQuorlinShareObj::DetachShareObj() { g_shareObj = nullptr; }

void tqCQuorlinShareObj::DeleteShareObj()
{
    if (g_shareObj == nullptr) {
        return;
    }
    for (void*& object : g_shareObj->inUse->objects) {
        std::free(object);
        object = nullptr;
    }
    if (g_shareObj == g_madeHere) {
        std::free(g_madeHere);
        g_madeHere = nullptr;
    }
    g_shareObj = nullptr;
}

void* tqCQuorlinShareObj::GetFrameworkObj(size_t size, bool* created) { return ShareObject(kFramework, size, created); }

void* tqCQuorlinShareObj::GetMiddlewareGlobalObj(size_t size, bool* created)
{
    return ShareObject(kMiddlewareGlobal, size, created);
}

void* tqCQuorlinShareObj::GetHeapObj(size_t size, bool* created) { return ShareObject(kHeap, size, created); }

void* tqCQuorlinShareObj::GetStartUpObj(size_t size, bool* created) { return ShareObject(kStartUp, size, created); }

void* tqCQuorlinShareObj::GetTraceObj(size_t size, bool* created) { return ShareObject(kTrace, size, created); }
