#include "ftl/VLX_DBG_Zone.h"

namespace {

uint32_t g_nDbgZoneMask = VLX_DBZ_ERROR;

}  // namespace

uint32_t VLX_DBG_GetDbgZoneMask() { return g_nDbgZoneMask; }
void VLX_DBG_SetDbgZoneMask(uint32_t nMask) { g_nDbgZoneMask |= nMask; }
// Clearing zones clears them: a zone that was off stays off.
void VLX_DBG_UnsetDbgZoneMask(uint32_t nMask) { g_nDbgZoneMask &= ~nMask; }
void VLX_DBG_ResetDbgZoneMask() { g_nDbgZoneMask = VLX_DBZ_ERROR; }
void VLX_DBG_SetAllDbgZoneMask() { g_nDbgZoneMask = VLX_DBZ_ALL_ENABLE; }
void VLX_DBG_UnsetAllDbgZoneMask() { g_nDbgZoneMask = VLX_DBZ_ALL_DISABLE; }
