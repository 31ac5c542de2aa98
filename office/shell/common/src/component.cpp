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

common_IUnknown::~common_IUnknown()
{
    if (owner_ != nullptr) {
        owner_->CountObject(-1);
    }
}

tqResult common_IUnknown::QueryObject(ECLSID id, void** out)
{
    if (out == nullptr) {
        return common::kResultFailed;
    }
    const ECLSID asked = static_cast<uint32_t>(id) > 0x40000000u ? (id & 0xFFF) : id;
    void* found = nullptr;
    const tqResult result = QueryInterface(asked, &found);
    if (found != nullptr) {
        static_cast<common_IUnknown*>(found)->AddRef();
    }
    *out = found;
    return result;
}

namespace {
void CopyName(char* into, const char* name)
{
    std::memset(into, 0, common_IComponent::kNameBytes);
    if (name != nullptr) {
        std::strncpy(into, name, common_IComponent::kNameBytes - 1);
    }
}
}  // namespace

common_IComponent::common_IComponent(const char* name) { CopyName(componentName_, name); }

void common_IComponent::SetComponentName(const char* name) { CopyName(componentName_, name); }

void common_IComponent::SetComponentLibName(const char* name) { CopyName(libraryName_, name); }

int common_IComponent::CanUnload()
{
    if (objectCount_ > 0) {
        return 0;
    }
    delete this;
    return 1;
}

tqResult common_IComponent::CreateObject(ECLSID id, void** out)
{
    if (out == nullptr) {
        return common::kResultFailed;
    }
    void* made = nullptr;
    const tqResult result = CreateInstance(static_cast<uint32_t>(id) > 0x40000000u ? (id & 0xFFF) : id, &made);
    if (made != nullptr) {
        auto* object = static_cast<common_IUnknown*>(made);
        if (object->GetOwner() != nullptr) {
            object->GetOwner()->CountObject(-1);
        }
        object->SetOwner(this);
        CountObject(1);
        object->AddRef();
    }
    *out = made;
    return result;
}

tqSmartPTR::tqSmartPTR(common_IUnknown* object) : object_(object)
{
    if (object_ != nullptr) {
        object_->AddRef();
    }
}

tqSmartPTR::tqSmartPTR(const tqSmartPTR& other) : tqSmartPTR(other.object_) {}

tqSmartPTR& tqSmartPTR::operator=(common_IUnknown* object)
{
    if (object == object_) {
        return *this;
    }
    if (object != nullptr) {
        object->AddRef();
    }
    common_IUnknown* old = object_;
    object_ = object;
    if (old != nullptr) {
        old->Release();
    }
    return *this;
}

tqSmartPTR::~tqSmartPTR()
{
    if (object_ != nullptr) {
        object_->Release();
    }
}

common_IUnknown** tqSmartPTR::operator&()
{
    *this = nullptr;
    return &object_;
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
