// Debug services of the VFS: the zone mask that selects which sources may report, and the
// helpers its reports use. The reports themselves are not part of this build.
#pragma once

#include <cstdint>

enum eRZD_DZM : uint32_t {
    eRZD_DZM_API = 0x1,
    eRZD_DZM_BASE = 0x2,
    eRZD_DZM_BCACHE = 0x10000,
};

extern uint32_t gnRZD_DebugZoneMask;

uint32_t RzdGetDebugZoneMask();
uint32_t RzdSetDebugZoneMask(uint32_t dwMask);
const char* RzdGetStrRchrT(const char* psz, char c);
void RzdEnterEndlessLoop();
void RzdEnterDebugBreak();
uint32_t RzdGetTimeSec();
uint32_t RzdGetLastError();
