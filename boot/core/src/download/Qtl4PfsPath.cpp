// Package paths onto the volumes of the file system.
#include "core/Qtl4PfsHDL.h"

namespace {

struct PfsMountPathTable {
    const char16_t* wcsMountSource;
    const char16_t* wcsMountTarget;
};

// Searched in order: "/SystemFS/MediaSet" is reached only because "/SystemFS/Media" must be
// followed by a separator or the end to match.
const PfsMountPathTable gstMountPath[] = {
    {u"/Media", u"/g"},
    {u"/Kwd", u"/h/nuvra"},
    {u"/AppEx", u"/h/appex"},
    {u"/User/Mass", u"/f/Mass"},
    {u"/SystemFS/Media", u"/f/SystemFSMedia"},
    {u"/SystemFS/MediaSet", u"/f/SystemFSMediaSet"},
    {u"/SystemFS/ISO", u"/f/SystemFSISO"},
    {u"/SystemFS/PowerOnOff", u"/f/SystemFSPowerOnOff"},
    {u"/CSC", u"/f/CSC"},
};
constexpr char16_t kDefaultVolume[] = u"/a";
constexpr uint32_t kMaxPackagePathChars = 257;

uint32_t length16(const char16_t* s, uint32_t limit)
{
    uint32_t n = 0;
    while (n < limit && s[n] != 0)
        ++n;
    return n;
}

// "." and ".." would lead a package out of the volume its path names.
bool steps_outside(const char16_t* path)
{
    for (const char16_t* part = path; *part != 0;) {
        while (*part == u'/')
            ++part;
        uint32_t n = 0;
        while (part[n] != 0 && part[n] != u'/')
            ++n;
        if ((n == 1 && part[0] == u'.') || (n == 2 && part[0] == u'.' && part[1] == u'.'))
            return true;
        part += n;
    }
    return false;
}

// The target of the first source that is a whole-component prefix of `path`, and the rest.
const char16_t* mount_target(const char16_t* path, const char16_t** pRest)
{
    for (const PfsMountPathTable& entry : gstMountPath) {
        const uint32_t n = length16(entry.wcsMountSource, kMaxPackagePathChars);
        uint32_t i = 0;
        while (i < n && path[i] == entry.wcsMountSource[i])
            ++i;
        if (i == n && (path[n] == 0 || path[n] == u'/')) {
            *pRest = path + n;
            return entry.wcsMountTarget;
        }
    }
    *pRest = path;
    return kDefaultVolume;
}

}  // namespace

bool PfsGetVolumePath(const char16_t* pSrc, char16_t* pDst, uint32_t uDstChars)
{
    if (uDstChars == 0)
        return false;
    pDst[0] = 0;
    if (pSrc[0] != u'\\' && pSrc[0] != u'/')
        return false;
    const uint32_t len = length16(pSrc, kMaxPackagePathChars + 1);
    if (len > kMaxPackagePathChars)
        return false;
    char16_t path[kMaxPackagePathChars + 1];
    for (uint32_t i = 0; i <= len; ++i)
        path[i] = pSrc[i] == u'\\' ? u'/' : pSrc[i];
    if (steps_outside(path))
        return false;
    const char16_t* rest = nullptr;
    const char16_t* target = mount_target(path, &rest);
    const uint32_t targetLen = length16(target, kMaxPackagePathChars);
    const uint32_t restLen = length16(rest, kMaxPackagePathChars);
    if (targetLen + restLen + 1 > uDstChars)
        return false;
    for (uint32_t i = 0; i < targetLen; ++i)
        pDst[i] = target[i];
    for (uint32_t i = 0; i <= restLen; ++i)
        pDst[targetLen + i] = rest[i];
    return true;
}
