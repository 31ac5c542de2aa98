#include "common/pl_glvar.h"

#include <cstring>

#include "common/pl_heap.h"
#include "vantor/ph_CGlVarMgr.h"

namespace {

constexpr int32_t kFirstSlot = 1;
constexpr int32_t kLastSlot = 9;

}  // namespace

extern "C" {

void** pl_GlVarMgr_GetVariable(int32_t id)
{
    void** slots = ph_CGlVarMgr_getContainer()->variables;
    return &slots[id >= kFirstSlot && id <= kLastSlot ? id : 0];
}

int pl_IGlobalVariableMgr_CreateVariable(int32_t id, int32_t size, void** out)
{
    void*& slot = *pl_GlVarMgr_GetVariable(id);
    if (slot != nullptr) {
        if (out != nullptr) {
            *out = slot;
        }
        return 0;
    }
    void* block = pl_IHeap_Malloc(size);
    if (block != nullptr) {
        std::memset(block, 0, static_cast<size_t>(size));
    }
    slot = block;
    if (out != nullptr) {
        *out = block;
    }
    return block != nullptr ? 1 : 0;
}

int pl_IGlobalVariableMgr_GetVariable(int32_t id, void** out)
{
    void* slot = *pl_GlVarMgr_GetVariable(id);
    if (out != nullptr) {
        *out = slot;
    }
    return slot != nullptr ? 1 : 0;
}

int pl_IGlobalVariableMgr_ReleaseVariable(int32_t id)
{
    void*& slot = *pl_GlVarMgr_GetVariable(id);
    if (slot == nullptr) {
        return 0;
    }
    pl_IHeap_Free(slot);
    slot = nullptr;
    return 1;
}

}  // extern "C"
