#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"

namespace {
wchar16 g_pwsReservedNames[RESERVED_NAME_COUNT][RESERVED_NAME_LENGTH + 1];
}

void UtiReservedName(const wchar16 (*pSet)[RESERVED_NAME_LENGTH]) {
    if (pSet == nullptr) return;
    for (uint32_t i = 0; i < RESERVED_NAME_COUNT; ++i) {
        for (uint32_t c = 0; c < RESERVED_NAME_LENGTH; ++c) g_pwsReservedNames[i][c] = pSet[i][c];
        g_pwsReservedNames[i][RESERVED_NAME_LENGTH] = 0;
    }
}

// The comparison runs to the end of the path, so only a last component that ends the
// path exactly can match.
uint32_t UtlIsReservedName(const wchar16* pwsName, uint32_t cchName) {
    if (cchName > RESERVED_NAME_LENGTH) return 0;
    for (const auto& reserved : g_pwsReservedNames)
        if (reserved[0] != 0 && RtlWcsCmp(pwsName, reserved) == 0) return 1;
    return 0;
}
