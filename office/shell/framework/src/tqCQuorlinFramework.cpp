#include "framework/tqCQuorlinFramework.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "framework/common_ISingleton.h"
#include "framework/middlewareComponent.h"
#include "framework/pl_link.h"
#include "porting/held_records.h"
#include "porting/host_seams.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace {

bool Informal(uint32_t block) { return block > 0x40000000u; }

}  // namespace

bool tqSmartPTR::CreateInstance(ECLSID id)
{
    *this = nullptr;
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    return framework != nullptr && common::Succeeded(framework->CreateInstance(id, reinterpret_cast<void**>(&object_)));
}

tqCQuorlinFramework* tqCQuorlinFramework::Instance()
{
    bool created = false;
    void* memory = tqCQuorlinShareObj::GetFrameworkObj(sizeof(tqCQuorlinFramework), &created);
    if (memory == nullptr) {
        return nullptr;
    }
    return created ? new (memory) tqCQuorlinFramework : static_cast<tqCQuorlinFramework*>(memory);
}

tqComponentLoadRecord tqCQuorlinFramework::CreationRecord() const
{
    tqComponentLoadRecord record;
    record.heapSize = heapSize_;
    record.heapLimit = heapLimit_;
    record.heapOption1 = option1_;
    record.heapOption2 = option2_;
    record.shareObj = tqCQuorlinShareObj::Attached();
    record.portingSeams = porting::SeamStateInUse();
    record.hostApplet = xbaHostApplet::instance();
    record.hostGlobals = xbaGlVarMgr_getContainer();
    record.heldRecords = porting::HeldRecordsInUse();
    return record;
}

tqResult tqCQuorlinFramework::InitializeMiddleware(int32_t heapSize, int32_t heapLimit, int32_t option1,
                                                   int32_t option2)
{
    heapSize_ = heapSize;
    heapLimit_ = heapLimit;
    option1_ = option1;
    option2_ = option2;
    ++initCount_;
    // A later initialisation counts on the middleware already made: a second one would take
    // the place of the first and leave it, and its heap, behind.
    if (components_[1] == nullptr) {
        const char* library = GetComponentLibraryName("middleware");
        common_IComponent* middleware =
            library != nullptr ? CreateComponentObj(middlewareComponent::kBlock, library) : nullptr;
        if (middleware == nullptr) {
            return framework::kNoMiddleware;
        }
        // Pinned: the middleware is never released as idle.
        middleware->CountObject(1);
    }
    if ((registry_.Open() & 0xFFFFF) == (framework::kFreshRegistry & 0xFFFFF)) {
        return InstallComponents();
    }
    return framework::kOk;
}

tqResult tqCQuorlinFramework::FinalizeMiddleware(void (*beforeObjectsGo)())
{
    if (--initCount_ > 0) {
        return framework::kOk;
    }
    // A component's teardown may still reach the middleware's singletons (an engine closing its
    // files): it runs while they live, and the app's own step after it.
    for (int k = 0; k < kComponentSlots; ++k) {
        if (k != 1 && components_[k] != nullptr) {
            components_[k]->ReleaseMiddlewareObjects();
        }
    }
    if (beforeObjectsGo != nullptr) {
        beforeObjectsGo();
    }
    framework::FreeAllSingletons();
    for (int k = 0; k < kComponentSlots; ++k) {
        if (k != 1 && k != 3 && k != 10 && components_[k] != nullptr) {
            common_IComponent* component = components_[k];
            components_[k] = nullptr;
            DeleteComponentObj(component);
        }
    }
    for (int k : {3, 10}) {
        if (common_IComponent* component = components_[k]) {
            components_[k] = nullptr;
            DeleteComponentObj(component);
        }
    }
    registry_.Close();
    // Last: its finalize call-back frees the heap and the share object record, this framework
    // with it.
    if (common_IComponent* middleware = components_[1]) {
        DeleteComponentObj(middleware);
    }
    return framework::kOk;
}

void* tqCQuorlinFramework::GetMiddlewareFunctions()
{
    return components_[1] != nullptr ? components_[1]->GetComponentFunctions() : nullptr;
}

void* tqCQuorlinFramework::GetNetFunctions()
{
    return components_[3] != nullptr ? components_[3]->GetComponentFunctions() : nullptr;
}

tqResult tqCQuorlinFramework::CreateInstance(ECLSID id, void** out)
{
    if (out == nullptr) {
        return framework::kNoFramework;
    }
    *out = nullptr;
    const uint32_t block = static_cast<uint32_t>(id) & ~0xFFFu;
    common_IComponent* component = nullptr;
    if (!Informal(block) && (block >> 12) < kComponentSlots) {
        component = components_[block >> 12];
    }
    if (component == nullptr) {
        char library[common_IComponent::kNameBytes] = {};
        if (!common::Succeeded(registry_.GetComponentLibName(block, library))) {
            return framework::kNoLibrary;
        }
        component = GetComponentObj(library);
        if (component == nullptr) {
            component = CreateComponentObj(block, library);
        }
        if (component == nullptr) {
            return framework::kNoFramework;
        }
    }
    return component->CreateObject(id, out);
}

tqResult tqCQuorlinFramework::CreateInstanceWithDynamicClass(const char* name, void** out)
{
    ECLSID id = 0;
    if (!common::Succeeded(registry_.GetCLSIDbyStringIdentifier(name, &id))) {
        if (out != nullptr) {
            *out = nullptr;
        }
        return framework::kNotOpen;
    }
    return CreateInstance(id, out);
}

tqResult tqCQuorlinFramework::GetDynamicClassID(const char* name, ECLSID* id)
{
    return registry_.GetCLSIDbyStringIdentifier(name, id);
}

tqResult tqCQuorlinFramework::GetClassNamesbyStringSection(const char* prefix, tqVoidList* list)
{
    return registry_.GetClassNamesbyStringSection(prefix, list);
}

bool tqCQuorlinFramework::IsValidComponentSlot(int index) const
{
    return index >= 1 && index < kComponentSlots && (index <= kFixedSlots || components_[index] != nullptr);
}

void tqCQuorlinFramework::ClearSlot(int index)
{
    if (index < kFixedSlots) {
        components_[index] = nullptr;
        return;
    }
    // Informal entries stay dense: the later ones move down one place.
    for (int k = index; k + 1 < kComponentSlots; ++k) {
        components_[k] = components_[k + 1];
    }
    components_[kComponentSlots - 1] = nullptr;
}

bool tqCQuorlinFramework::UnloadIfIdle(common_IComponent* component, void* handle)
{
    if (component->CanUnload() == 0) {
        return false;
    }
    UnloadLibrary(handle);
    return true;
}

bool tqCQuorlinFramework::ReleaseIfIdle(int index)
{
    common_IComponent* component = components_[index];
    if (component == nullptr) {
        return false;
    }
    if (!UnloadIfIdle(component, component->LibraryHandle())) {
        return false;
    }
    ClearSlot(index);
    return true;
}

tqResult tqCQuorlinFramework::CanUnloadComponents()
{
    for (int k = 1; IsValidComponentSlot(k);) {
        if (!ReleaseIfIdle(k) || k < kFixedSlots) {
            ++k;
        }
    }
    return framework::kOk;
}

tqResult tqCQuorlinFramework::ClearTestObj()
{
    for (int k = 0; k < kComponentSlots;) {
        if (!ReleaseIfIdle(k) || k < kFixedSlots) {
            ++k;
        }
    }
    return framework::kOk;
}

tqResult tqCQuorlinFramework::InstallComponents()
{
    const char* name = nullptr;
    PL_COMPONENT_FACTORY factory = nullptr;
    for (int index = 0; pl_ILink_GetComponentList(index, &name, nullptr, &factory) == 0x40300000u; ++index) {
        if (common_IComponent* created = GetComponentObj(name)) {
            created->RegisterClass(&registry_, name);
            continue;
        }
        if (factory == nullptr) {
            continue;
        }
        tqComponentLoadRecord record = CreationRecord();
        if (factory(&record) == 0 || record.component == nullptr) {
            UnloadLibrary(reinterpret_cast<void*>(factory));
            continue;
        }
        record.component->RegisterClass(&registry_, name);
        UnloadIfIdle(record.component, reinterpret_cast<void*>(factory));
    }
    registry_.Flush();
    return framework::kOk;
}

tqResult tqCQuorlinFramework::Install(const char* library)
{
    if (library == nullptr || library[0] == '\0') {
        return framework::kNoFramework;
    }
    if (GetComponentObj(library) != nullptr) {
        return framework::kOk;
    }
    void* factory = nullptr;
    if (LoadLibrary(library, &factory) == 0 || factory == nullptr) {
        return framework::kNoFramework;
    }
    tqComponentLoadRecord record = CreationRecord();
    if (reinterpret_cast<PL_COMPONENT_FACTORY>(factory)(&record) == 0 || record.component == nullptr) {
        UnloadLibrary(factory);
        return framework::kNoFramework;
    }
    record.component->RegisterClass(&registry_, library);
    UnloadIfIdle(record.component, factory);
    registry_.Flush();
    return framework::kOk;
}

const char* tqCQuorlinFramework::GetComponentLibraryName(const char* wanted)
{
    const char* name = nullptr;
    for (int index = 0; pl_ILink_GetComponentList(index, &name, nullptr, nullptr) == 0x40300000u; ++index) {
        if (wanted != nullptr && strcasecmp(name, wanted) == 0) {
            return name;
        }
    }
    return nullptr;
}

int tqCQuorlinFramework::LoadLibrary(const char* library, void** factory)
{
    const char* name = nullptr;
    // Names first: asking an entry for its create function opens its library.
    for (int index = 0; pl_ILink_GetComponentList(index, &name, nullptr, nullptr) == 0x40300000u; ++index) {
        if (library != nullptr && strcasecmp(name, library) == 0) {
            PL_COMPONENT_FACTORY found = nullptr;
            pl_ILink_GetComponentList(index, nullptr, nullptr, &found);
            if (factory != nullptr) {
                *factory = reinterpret_cast<void*>(found);
            }
            return 1;
        }
    }
    return 0;
}

// A component library, once opened, stays until the process ends: an object or a create
// function handed out earlier may still point into it.
int tqCQuorlinFramework::UnloadLibrary(void*) { return 1; }

common_IComponent* tqCQuorlinFramework::CreateComponentObj(uint32_t block, const char* library)
{
    void* factory = nullptr;
    if (LoadLibrary(library, &factory) == 0 || factory == nullptr) {
        return nullptr;
    }
    tqComponentLoadRecord record = CreationRecord();
    if (reinterpret_cast<PL_COMPONENT_FACTORY>(factory)(&record) == 0 || record.component == nullptr) {
        UnloadLibrary(factory);
        return nullptr;
    }
    common_IComponent* component = record.component;
    component->SetComponentLibName(library);
    component->SetLibraryHandle(factory);
    if (!Informal(block) && (block >> 12) < kComponentSlots) {
        components_[block >> 12] = component;
        return component;
    }
    for (int k = kFixedSlots; k < kComponentSlots; ++k) {
        if (components_[k] == nullptr) {
            components_[k] = component;
            return component;
        }
    }
    delete component;
    UnloadLibrary(factory);
    return nullptr;
}

void tqCQuorlinFramework::DeleteComponentObj(common_IComponent* component)
{
    if (component == nullptr) {
        return;
    }
    if (component == components_[1]) {
        PAL_FinalizeCallback finalize = nullptr;
        auto* functions = static_cast<efIMiddleware*>(component->GetComponentFunctions());
        functions->GetFinalizeCallback(&finalize);
        components_[1] = nullptr;
        finalize(static_cast<middlewareComponent*>(component));
        tqCQuorlinShareObj::DeleteShareObj();
        return;
    }
    void* handle = component->LibraryHandle();
    while (!UnloadIfIdle(component, handle)) {
        component->CountObject(-1);
    }
}

common_IComponent* tqCQuorlinFramework::GetComponentObj(uint32_t block)
{
    return !Informal(block) && (block >> 12) < kComponentSlots ? components_[block >> 12] : nullptr;
}

common_IComponent* tqCQuorlinFramework::GetComponentObj(const char* library)
{
    for (common_IComponent* component : components_) {
        if (component != nullptr && library != nullptr && strcasecmp(component->LibraryName(), library) == 0) {
            return component;
        }
    }
    return nullptr;
}
