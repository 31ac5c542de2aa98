#include "shell_graphics/ftGlobalObjectMgr.h"

#include <new>

#include "common/component.h"
#include "common/component_heap.h"
#include "framework/palCGlVarList.h"

namespace {

// Slots of single blocks, and of tables of blocks (their block counts), that the registry frees.
bool SingleBlock(int32_t id) { return (id >= 1 && id <= 52) || (id >= 54 && id <= 78); }

int TableBlocks(int32_t id)
{
    switch (id) {
        case 82: return 6;
        case 83: return 3;
        case 84: return 7;
        default: return 0;
    }
}

}  // namespace

ftGlobalObjectMgr* ftGlobalObjectMgr::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFontEngineRegistry, &found)) && found != nullptr) {
        return static_cast<ftGlobalObjectMgr*>(found);
    }
    return new (std::nothrow) ftGlobalObjectMgr;
}

ftGlobalObjectMgr::ftGlobalObjectMgr() : common_ISingleton(framework::kMiddlewareScope)
{
    palIGlVarMgr_RegisterVar(kGlVarFontEngineRegistry, this);
}

ftGlobalObjectMgr::~ftGlobalObjectMgr()
{
    for (int32_t id = 0; id < kFtGlobalObjectCount; ++id) {
        if (SingleBlock(id)) {
            common_IHeapInl_Free(slots_[id]);
        } else if (const int blocks = TableBlocks(id); blocks > 0 && slots_[id] != nullptr) {
            auto** table = static_cast<void**>(slots_[id]);
            for (int i = 0; i < blocks; ++i) {
                common_IHeapInl_Free(table[i]);
            }
            common_IHeapInl_Free(table);
        }
    }
    palIGlVarMgr_UnRegisterVar(kGlVarFontEngineRegistry);
}

extern "C" {

void* ftGetGlobalObject(int32_t id)
{
    ftGlobalObjectMgr* registry = ftGlobalObjectMgr::Instance();
    return registry != nullptr ? registry->Get(id) : nullptr;
}

int ftGetGlobalObject_Initialize(int32_t id, void** out, ftGlobalObjectBuilder builder)
{
    ftGlobalObjectMgr* registry = ftGlobalObjectMgr::Instance();
    if (registry == nullptr || out == nullptr) {
        return 0;
    }
    *out = registry->Get(id);
    if (*out == nullptr && builder != nullptr) {
        *out = builder(nullptr);
        registry->Set(id, *out);
    }
    return *out != nullptr ? 1 : 0;
}

int ftGetGlobalObject_Init_Finalize(int32_t id, void** out, ftGlobalObjectBuilder builder, void* data)
{
    ftGlobalObjectMgr* registry = ftGlobalObjectMgr::Instance();
    if (registry == nullptr || out == nullptr) {
        return 0;
    }
    if (const auto* kept = static_cast<const ftGlobalObjectRecord*>(registry->Get(id))) {
        *out = kept->object;
        return 1;
    }
    *out = builder != nullptr ? builder(data) : nullptr;
    if (*out == nullptr) {
        return 0;
    }
    // Without a record the object is still handed out; the slot stays empty.
    if (auto* record = static_cast<ftGlobalObjectRecord*>(common_IHeapInl_Alloc(sizeof(ftGlobalObjectRecord)))) {
        *record = {*out, builder, data};
        registry->Set(id, record);
    }
    return 1;
}

void ftRegisterGlobalObject(int32_t id, void* object)
{
    if (ftGlobalObjectMgr* registry = ftGlobalObjectMgr::Instance()) {
        registry->Set(id, object);
    }
}

void ftReleaseGlobalObjects()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFontEngineRegistry, &found)) && found != nullptr) {
        static_cast<ftGlobalObjectMgr*>(found)->FreeInstance();
    }
}

}  // extern "C"
