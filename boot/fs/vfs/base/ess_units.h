// Reading and writing UTF-16 code units at any address, and the comparison walk that the
// code-page library and the runtime's strings share. A string at an odd address is read byte
// by byte, never by an unaligned 16-bit access.
#pragma once

#include <cstdint>

#include "fs/ess_unicode.h"

namespace ess_units {

inline bool IsOdd(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 1) != 0; }

inline const uint8_t* BytesOf(const wchar16* p) { return reinterpret_cast<const uint8_t*>(p); }
inline uint8_t* BytesOf(wchar16* p) { return reinterpret_cast<uint8_t*>(p); }

// How the units of one or two strings are read: natively when every string is aligned,
// else from their bytes, the first byte high when bSwap is set.
struct UnitReader {
    bool bBytes;
    bool bSwap;

    wchar16 operator()(const wchar16* p, uint32_t i) const
    {
        if (!bBytes)
            return p[i];
        const uint8_t* b = BytesOf(p) + 2 * static_cast<uintptr_t>(i);
        return ESS_UNICODE_MAKEWORD(b[0], b[1], bSwap);
    }
};

// Units in the machine's byte order (the phone and this host are little-endian).
inline UnitReader MachineOrder(const void* a, const void* b = nullptr) { return {IsOdd(a) || IsOdd(b), false}; }

inline void StoreUnit(wchar16* p, uint32_t i, wchar16 u, const UnitReader& how)
{
    if (!how.bBytes) {
        p[i] = u;
        return;
    }
    uint8_t* b = BytesOf(p) + 2 * static_cast<uintptr_t>(i);
    b[0] = static_cast<uint8_t>(how.bSwap ? u >> 8 : u);
    b[1] = static_cast<uint8_t>(how.bSwap ? u : u >> 8);
}

// Compares at most cch units. Where two units differ, fold (when given) maps both and the
// walk goes on when the folded units agree. The result is the difference of the last pair
// compared, as unsigned 16-bit values.
template <typename Fold>
int32_t CompareUnits(const wchar16* a, const wchar16* b, uint32_t cch, const UnitReader& read, Fold fold)
{
    for (uint32_t i = 0; i < cch; ++i) {
        wchar16 ua = read(a, i), ub = read(b, i);
        if (ua != ub) {
            ua = fold(ua);
            ub = fold(ub);
            if (ua != ub)
                return static_cast<int32_t>(ua) - static_cast<int32_t>(ub);
        }
        if (ua == 0)
            return 0;
    }
    return 0;
}

inline wchar16 NoFold(wchar16 u) { return u; }

}  // namespace ess_units
