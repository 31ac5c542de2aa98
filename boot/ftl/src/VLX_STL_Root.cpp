#include "VLX_STL_Internal.h"

#include "ftl/VLX_Version.h"

#include <cstring>

namespace {

constexpr char kSignature[8] = "VLX_STL";
constexpr uint32_t kRootSectors = 0xF;  // the first 2048 bytes of the page

const RBWDevInfo& Dev(const STLFlashIO* io) { return io->pstEnv->stDevInfo; }

uint32_t RootVpn(const STLFlashIO* io, const STLRootInfo& ri, uint32_t nBlk, uint32_t nPg)
{
    return ((ri.nRootStartVbn + nBlk) << Dev(io).nPagesPerSbShift) + nPg;
}

// What a root page read gives: a confirmed record, nothing usable, or a failure that ends
// the open.
enum class RootPage { Confirmed, Skip, Clean, Failed };

RootPage ReadRootPage(STLFlashIO* io, uint32_t nVpn, VLXResult* pr)
{
    VFLParam p{};
    p.pData = io->pTempPgBuf;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nBitmap = kRootSectors;
    p.nNumOfPgs = 1;
    const VLXResult r = VLX_STL_FlashRead(io, nVpn, &p, 1);
    if (r == VLX_STL_CLEAN_PAGE)
        return RootPage::Clean;
    // An uncorrectable page is no copy; the others are judged by their confirm words.
    if (r == VLX_BML_READ_ERROR)
        return RootPage::Skip;
    const uint32_t nZBC = VLX_STL_GetZBC(io->pTempPgBuf, STL_ROOT_INFO_SIZE);
    if (p.nSData1 != nZBC || p.nSData2 != ~nZBC)
        return RootPage::Skip;
    // A confirmed page that reads only disturbed is still the record.
    if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR) {
        *pr = r;
        return RootPage::Failed;
    }
    return RootPage::Confirmed;
}

bool HasSignature(const uint8_t* p) { return std::memcmp(p, kSignature, sizeof kSignature) == 0; }

// Page 0 of each root block: the block with the signature and the newest age.
VLXResult ChooseRootBlock(STLFlashIO* io, const STLRootInfo& ri, uint32_t* pnBlk)
{
    bool bChosen = false;
    STLAge stChosen{};
    for (uint32_t b = 0; b < STL_NUM_ROOT_BLKS; ++b) {
        VLXResult r = VLX_STL_SUCCESS;
        const RootPage k = ReadRootPage(io, RootVpn(io, ri, b, 0), &r);
        if (k == RootPage::Failed)
            return r;
        if (k != RootPage::Confirmed || !HasSignature(io->pTempPgBuf))
            continue;
        STLRootInfo cand{};
        VLX_STL_DecodeRootInfo(io->pTempPgBuf, &cand);
        if (!bChosen || VLX_STL_AgeNotOlder(cand.stAge, stChosen)) {
            bChosen = true;
            stChosen = cand.stAge;
            *pnBlk = b;
        }
    }
    return bChosen ? VLX_STL_SUCCESS : VLX_STL_UNFORMATTED;
}

// Within the chosen block, the last confirmed page below the first clean one.
VLXResult LastRootPage(STLFlashIO* io, const STLRootInfo& ri, uint32_t nBlk, STLRootInfo* pri)
{
    const uint32_t P = Dev(io).nPagesPerSBlk;
    uint32_t nStop = 0;
    for (; nStop < P; ++nStop) {
        VLXResult r = VLX_STL_SUCCESS;
        const RootPage k = ReadRootPage(io, RootVpn(io, ri, nBlk, nStop), &r);
        if (k == RootPage::Failed)
            return r;
        if (k == RootPage::Clean)
            break;
    }
    for (uint32_t nPg = nStop; nPg-- > 0;) {
        VLXResult r = VLX_STL_SUCCESS;
        const RootPage k = ReadRootPage(io, RootVpn(io, ri, nBlk, nPg), &r);
        if (k == RootPage::Failed)
            return r;
        if (k == RootPage::Confirmed) {
            VLX_STL_DecodeRootInfo(io->pTempPgBuf, pri);
            return VLX_STL_SUCCESS;
        }
    }
    return VLX_STL_UNFORMATTED;
}

}  // namespace

VLXResult VLX_STL_InitRootInfo(uint32_t nBytesPerVPg, STLRootInfo* ri)
{
    std::memset(ri, 0, sizeof(*ri));
    uint32_t nK = 0;
    const VLXResult r = VLX_STL_MetaVersionOf(nBytesPerVPg, &ri->nMetaVersion, &nK);
    if (r != VLX_STL_SUCCESS)
        return r;
    std::memcpy(ri->aSignature, kSignature, sizeof kSignature);
    ri->nVersion = VLX_VersionCode();
    ri->stAge = STL_AGE_INIT;
    ri->nNumRootBlks = STL_NUM_ROOT_BLKS;
    ri->nN = 1;
    ri->nK = uint16_t(nK);
    ri->nKShift = uint16_t(VLX_STL_GetShiftBit(nK));
    for (STLZoneInfo& z : ri->aZone)
        VLX_STL_InitZoneInfo(&z);
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_StoreRootInfo(STLFlashIO* io, STLRootInfo* ri)
{
    const uint32_t P = Dev(io).nPagesPerSBlk, S = Dev(io).nPagesPerSbShift, W = Dev(io).nNumWays;
    VLX_STL_DecAge(&ri->stAge);
    // The last pages of root block 0 stay erased: partial programs copy from them.
    if (ri->nRootCPOffs >= P - W && ri->nRootCPOffs < P)
        ri->nRootCPOffs = uint16_t(P);
    if ((ri->nRootCPOffs & (P - 1)) == 0) {
        uint32_t b = ri->nRootCPOffs >> S;
        if (b == ri->nNumRootBlks) {
            ri->nRootCPOffs = 0;
            b = 0;
        }
        const VLXResult r = VLX_STL_FlashErase(io, ri->nRootStartVbn + b);
        if (r != VLX_BML_SUCCESS)
            return r;
        ++ri->aRootBlkEC[b];
    }
    const uint32_t nVpn = RootVpn(io, *ri, ri->nRootCPOffs >> S, ri->nRootCPOffs & (P - 1));
    ++ri->nRootCPOffs;  // a failed program still uses up the page
    std::memset(io->pTempPgBuf, 0xFF, STL_ROOT_INFO_BUF_SIZE);
    VLX_STL_EncodeRootInfo(*ri, io->pTempPgBuf);
    VFLParam p{};
    p.pData = io->pTempPgBuf;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nSData1 = VLX_STL_GetZBC(io->pTempPgBuf, STL_ROOT_INFO_SIZE);
    p.nSData2 = ~p.nSData1;
    p.nSData3 = VLX_STL_PairWord(VLX_STL_SetPTF(0, TF_META, MT_ROOT, 0, 0));
    p.nBitmap = kRootSectors;
    p.nNumOfPgs = 1;
    return VLX_STL_FlashProgram(io, nVpn, &p);
}

VLXResult VLX_STL_LoadRootInfo(STLFlashIO* io, STLRootInfo* ri)
{
    uint32_t nBlk = 0;
    VLXResult r = ChooseRootBlock(io, *ri, &nBlk);
    if (r == VLX_STL_SUCCESS)
        r = LastRootPage(io, *ri, nBlk, ri);
    if (r != VLX_STL_SUCCESS)
        return r;
    // The next store opens the following root block afresh.
    const uint32_t S = Dev(io).nPagesPerSbShift;
    ri->nRootCPOffs = uint16_t((((ri->nRootCPOffs >> S) + 1) % STL_NUM_ROOT_BLKS) << S);
    return VLX_STL_SUCCESS;
}
