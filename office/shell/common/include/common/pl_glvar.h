// The porting API's global variables: blocks kept in the slots of the host's container.
#pragma once

#include <cstdint>

extern "C" {
// The address of slot `id` (1 to 9); slot 0 for any other id.
void** pl_GlVarMgr_GetVariable(int32_t id);
// 1 with a new zeroed block of `size` bytes stored in the slot; 0 with the block already
// there, or with null when the block cannot be made.
int pl_IGlobalVariableMgr_CreateVariable(int32_t id, int32_t size, void** out);
// 1 with the slot's block, 0 (and null) when the slot is empty.
int pl_IGlobalVariableMgr_GetVariable(int32_t id, void** out);
// Frees the slot's block and clears it: 1, or 0 when it was empty.
int pl_IGlobalVariableMgr_ReleaseVariable(int32_t id);
}
