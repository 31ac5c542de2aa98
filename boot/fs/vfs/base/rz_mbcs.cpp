#include "fs/ess_unicode.h"
#include "fs/rz_misc.h"

namespace {
int32_t PositiveOrFail(int32_t n) { return n > 0 ? n : -1; }
}  // namespace

int32_t RtlMbsToWcs(VOLUME_CONTROL_BLOCK*, const uint8_t* mbs, int32_t, wchar16* wcs, int32_t cchWideChar)
{
    return PositiveOrFail(uni_mbstowcs(wcs, mbs, cchWideChar));
}

int32_t RtlMbToWc(VOLUME_CONTROL_BLOCK*, const uint8_t* mb, int32_t cbMultiByte, wchar16* pwc)
{
    return PositiveOrFail(uni_mbtowc(pwc, mb, cbMultiByte));
}

int32_t RtlWcsToMbs(VOLUME_CONTROL_BLOCK*, const wchar16* wcs, int32_t, uint8_t* mbs, int32_t cbMultiByte)
{
    return PositiveOrFail(uni_wcstombs(mbs, wcs, cbMultiByte));
}

int32_t RtlWcToMb(VOLUME_CONTROL_BLOCK*, wchar16 wc, uint8_t* mb, int32_t)
{
    return PositiveOrFail(uni_wctomb(mb, wc));
}
bool RtlIsLeadByte(VOLUME_CONTROL_BLOCK*, uint32_t c) { return uni_isleadbyte(c, nullptr); }
int32_t RtlStrCch(const uint8_t* s) { return uni_mbscch(s); }
