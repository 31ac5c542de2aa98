#include "ess_units.h"

using ess_units::UnitReader;

namespace {
constexpr uint32_t kUnlimited = 0xFFFFFFFFu;

UnitReader ReaderFor(const void* a, const void* b, bool bByteSwap)
{
    bool bytes = ess_units::IsOdd(a) || ess_units::IsOdd(b);
    return {bytes, bytes && bByteSwap};
}

// Copies src with its terminator to dst + at; returns dst.
wchar16* CopyAt(wchar16* dst, uint32_t at, const wchar16* src)
{
    UnitReader how = ess_units::MachineOrder(dst, src);
    for (uint32_t i = 0;; ++i) {
        wchar16 u = how(src, i);
        ess_units::StoreUnit(dst, at + i, u, how);
        if (u == 0)
            return dst;
    }
}
}  // namespace

uint32_t uni_wcslen(const wchar16* wcs)
{
    UnitReader how = ess_units::MachineOrder(wcs);
    uint32_t n = 0;
    while (how(wcs, n) != 0)
        ++n;
    return n;
}

wchar16* uni_wcscpy(wchar16* dst, const wchar16* src) { return CopyAt(dst, 0, src); }
wchar16* uni_wcscat(wchar16* dst, const wchar16* src) { return CopyAt(dst, uni_wcslen(dst), src); }

wchar16* uni_wcsncpy(wchar16* dst, const wchar16* src, uint32_t cch)
{
    UnitReader how = ess_units::MachineOrder(dst, src);
    uint32_t i = 0;
    for (; i < cch; ++i) {
        wchar16 u = how(src, i);
        if (u == 0)
            break;
        ess_units::StoreUnit(dst, i, u, how);
    }
    for (; i < cch; ++i)
        ess_units::StoreUnit(dst, i, 0, how);
    return dst;
}

int32_t uni_wcsncmp(const wchar16* a, const wchar16* b, uint32_t cch, bool bByteSwap)
{
    return ess_units::CompareUnits(a, b, cch, ReaderFor(a, b, bByteSwap), ess_units::NoFold);
}

int32_t uni_wcscmp(const wchar16* a, const wchar16* b, bool bByteSwap)
{
    return uni_wcsncmp(a, b, kUnlimited, bByteSwap);
}

int32_t uni_wcsicmp(const wchar16* a, const wchar16* b, bool bByteSwap)
{
    return ess_units::CompareUnits(a, b, kUnlimited, ReaderFor(a, b, bByteSwap), uni_towlower);
}

const wchar16* uni_wcschr(const wchar16* wcs, wchar16 wc, bool bByteSwap)
{
    UnitReader how = ReaderFor(wcs, nullptr, bByteSwap);
    for (uint32_t i = 0;; ++i) {
        wchar16 u = how(wcs, i);
        if (u == wc)
            return wcs + i;
        if (u == 0)
            return nullptr;
    }
}
