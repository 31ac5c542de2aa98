// The parts of the debug output that reach the flash: the log's copy in its flash record,
// and the debug-key dump of the log; the NV record's settings are in nv_record.h.
#pragma once

#include "core/nv_record.h"

#include <cstdint>

constexpr uint32_t BOOT_DEBUG_HEADER_DOWNLOAD_CNT = 4, BOOT_DEBUG_HEADER_BUFF_INDEX = 8;

extern uint8_t g_BootDebugBlockBuff[16384];

void BootDebugBuffNandWrite();
[[noreturn]] void BootDebugBuffError();
