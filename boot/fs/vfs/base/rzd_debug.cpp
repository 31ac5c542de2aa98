#include "fs/rzd_debug.h"

#include "fs/glue_oam.h"

uint32_t gnRZD_DebugZoneMask = 0x0037FF7B;

uint32_t RzdGetDebugZoneMask() { return gnRZD_DebugZoneMask; }

// The base zone always stays on.
uint32_t RzdSetDebugZoneMask(uint32_t dwMask) { return gnRZD_DebugZoneMask = dwMask | eRZD_DZM_BASE; }

// So that a source path prints as its last part.
const char* RzdGetStrRchrT(const char* psz, char c)
{
    const char* last = nullptr;
    for (const char* p = psz; *p != 0; ++p)
        if (*p == c)
            last = p;
    if (last == nullptr)
        return "NULL";
    return (*last == '\\' && last[1] != 0) ? last + 1 : last;
}

// Holds the boot loader where a debugger can look; clearing the flag from the debugger lets
// it go on.
void RzdEnterEndlessLoop()
{
    volatile bool bContinue = true;
    volatile uint32_t dwCount = 0;
    while (bContinue)
        dwCount = dwCount + 1;
}

// The prompt "quit or continue? (q/c) : " would go to the OS print service, which outputs
// nothing in the boot loader; only the answer matters.
void RzdEnterDebugBreak()
{
    if (OamGetChar() == 'q')
        RzdEnterEndlessLoop();
}

uint32_t RzdGetTimeSec() { return 0; }
uint32_t RzdGetLastError() { return 0; }
