// Which diagnostic groups of the flash layers may print. The boot loader compiles those
// prints out, so the mask only records the setting.
#pragma once

#include <cstdint>

constexpr uint32_t VLX_DBZ_LLD_IF = 0x00000001, VLX_DBZ_LLD_INF = 0x00000002, VLX_DBZ_LLD_LOG = 0x00000004,
                   VLX_DBZ_LLD_RSV1 = 0x00000008, VLX_DBZ_BML_IF = 0x00000010, VLX_DBZ_BML_BBM = 0x00000020,
                   VLX_DBZ_BML_LOG = 0x00000040, VLX_DBZ_BML_INF = 0x00000080, VLX_DBZ_STL_IF = 0x00000100,
                   VLX_DBZ_STL_WBM = 0x00000200, VLX_DBZ_STL_OPN = 0x00000400, VLX_DBZ_STL_MDM = 0x00000800,
                   VLX_DBZ_STL_VUM = 0x00001000, VLX_DBZ_STL_WEARLV = 0x00002000, VLX_DBZ_STL_INF = 0x00004000,
                   VLX_DBZ_STL_LOG = 0x00008000, VLX_DBZ_APP = 0x10000000, VLX_DBZ_INF = 0x20000000,
                   VLX_DBZ_WARN = 0x40000000, VLX_DBZ_ERROR = 0x80000000;
constexpr uint32_t VLX_DBZ_LLD_ALLZONE = VLX_DBZ_LLD_IF | VLX_DBZ_LLD_INF | VLX_DBZ_LLD_LOG;
constexpr uint32_t VLX_DBZ_BML_ALLZONE = VLX_DBZ_BML_IF | VLX_DBZ_BML_BBM | VLX_DBZ_BML_LOG | VLX_DBZ_BML_INF;
constexpr uint32_t VLX_DBZ_STL_ALLZONE = 0x0000FF00;
constexpr uint32_t VLX_DBZ_ALL_ENABLE = 0xFFFFFFFF, VLX_DBZ_ALL_DISABLE = 0;

uint32_t VLX_DBG_GetDbgZoneMask();
void VLX_DBG_SetDbgZoneMask(uint32_t nMask);
void VLX_DBG_UnsetDbgZoneMask(uint32_t nMask);
void VLX_DBG_ResetDbgZoneMask();
void VLX_DBG_SetAllDbgZoneMask();
void VLX_DBG_UnsetAllDbgZoneMask();
