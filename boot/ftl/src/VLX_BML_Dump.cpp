// The raw flash dump: a self-describing header, then every die's OTP block and data blocks,
// each page as its 4,096 main bytes followed by its 128 raw spare bytes.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "ftl/VLX_Version.h"

#include <cstring>

namespace {

constexpr char VLX_DUMP_HDR_SIG[8] = {'V', 'L', 'X', 'D', 'H', 'S', 'I', 'G'};
constexpr uint32_t kDieHdrAt = 84, kDevCxtSize = 24;
constexpr uint32_t kDumpLoadFlag = 0x449, kDumpTransferFlag = 0x4C8;
constexpr uint32_t STEP_OTP = 0, STEP_PI = 1, STEP_DATA = 2, STEP_NEXT_DIE = 4;
constexpr uint32_t DIE_OFFSET = 0, FLAG_CELL_OFFSET = 4, FLAG_CELL_SIZE = 8, OTP_OFFSET = 12, OTP_SIZE = 16,
                   PI_OFFSET = 20, PI_SIZE = 24, DATA_OFFSET = 28, DATA_SIZE = 32, NUM_PENTRY = 36, PENTRY = 40,
                   LSB_OFFSET = 8880, LSB_SIZE = 8884, LSB_PGS = 8888;

uint8_t g_aSizeHeader[VLX_DUMP_VOL_HDR_SIZE];

uint32_t PageDumpSize(const BmlVolCxt* v) { return v->nSizeOfPage + v->nSparePerSct * v->nSctsPerPg; }
uint32_t BlockDumpSize(const BmlVolCxt* v) { return v->nNumOfPgsInSLCBlk * PageDumpSize(v); }
uint8_t* DieHdr(uint8_t* pHdr, uint32_t nDevIdx, uint32_t nDie)
{
    return pHdr + kDieHdrAt + (nDevIdx * VLX_MAX_DIES + nDie) * VLX_DUMP_DIE_HDR_SIZE;
}

struct EntryWriter {
    uint8_t* pDie;
    uint32_t nCount = 0;
    uint32_t nBlkSize;
    void add(uint32_t n1st, uint32_t nBlks)
    {
        if (nCount >= VLX_DUMP_MAX_PENTRY || nBlks == 0)
            return;
        uint8_t* e = pDie + PENTRY + nCount * VLX_DUMP_PENTRY_SIZE;
        le32_put(e, n1st);
        le32_put(e + 4, nBlks);
        le32_put(e + 8, VLX_DUMP_SLC_BLOCK);
        le32_put(e + 16, nBlks * nBlkSize);
        ++nCount;
    }
};

uint32_t RsvFirstBlock(const BmlVolCxt* v, uint32_t nDie)
{
    return nDie * v->nNumOfBlksInDie + v->nNumOfBlksInDie - (v->nNumOfRsvrBlks >> v->nSftDDP) - BML_RSV_META_BLKS;
}

void AddEntries(const BmlVolCxt* v, uint32_t nDie, uint32_t nType, const VLXDumpPEList* pList, EntryWriter& w)
{
    const uint32_t nDieBase = nDie * v->nNumOfBlksInDie;
    const uint32_t nRsvBlks = (v->nNumOfRsvrBlks >> v->nSftDDP) + BML_RSV_META_BLKS;
    if (nType == VLX_DUMP_VOLUME) {
        w.add(nDieBase, v->nNumOfBlksInDie);
        return;
    }
    if (nType == VLX_DUMP_PARTITION)
        for (uint32_t i = 0; i < pList->nNumOfPEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
            const VLXPartEntry& e = pList->stPEntry[i];
            w.add(nDieBase + (uint32_t(e.n1stVun) << v->nSftNumOfPln), uint32_t(e.nNumOfUnits) << v->nSftNumOfPln);
        }
    w.add(RsvFirstBlock(v, nDie), nRsvBlks);
}

// Lays out the whole stream in the header and returns where it ends.
uint32_t BuildHeader(uint32_t nVol, uint32_t nType, const VLXDumpPEList* pList, uint8_t* pHdr)
{
    const BmlVolCxt* v = GetVolCxt(nVol);
    std::memset(pHdr, 0, VLX_DUMP_VOL_HDR_SIZE);
    std::memcpy(pHdr, VLX_DUMP_HDR_SIG, sizeof VLX_DUMP_HDR_SIG);
    const bool bOTP = v->nNANDType == VLX_LLD_FLEX_PLEXNAND || v->nNANDType == VLX_LLD_SLC_PLEXNAND;
    const bool bPI = v->nNANDType == VLX_LLD_FLEX_PLEXNAND;
    VlxVolParm parms[VLX_MAX_VOLS];
    VLX_PAM_GetPAParm(parms);
    VLXDevSpec spec{};
    for (uint32_t i = 0; i < v->nNumOfDev; ++i) {
        v->stLFT.LLD_GetDevSpec(nVol * VLX_DEVS_PER_VOL + i, &spec, 0);
        for (uint32_t d = 0; d < VLX_MAX_DIES; ++d)
            le16_put(pHdr + 8 + (i * VLX_MAX_DIES + d) * 2, spec.nBlksForSLCArea[d]);
    }
    le32_put(pHdr + 16, VLX_DUMP_HDR_VER);
    le32_put(pHdr + 20, VLX_VersionCode());
    le32_put(pHdr + 24, v->nNumOfDev);
    le32_put(pHdr + 28, v->nNumOfDieInDev);
    le32_put(pHdr + 32, parms[nVol].nBaseAddr[0]);
    le32_put(pHdr + 36, parms[nVol].nBaseAddr[1]);
    le32_put(pHdr + 44, parms[nVol].nDevsInVol);
    const uint16_t devcxt16[4] = {spec.nNumOfBlks, spec.nNumOfPlanes, spec.nSparePerSct, spec.nSctsPerPG};
    for (uint32_t i = 0; i < 4; ++i)
        le16_put(pHdr + 56 + 2 * i, devcxt16[i]);
    le32_put(pHdr + 64, spec.nPgsPerBlkForSLC);
    le32_put(pHdr + 68, spec.nPgsPerBlkForMLC);
    le16_put(pHdr + 72, spec.nNumOfDies);
    le16_put(pHdr + 74, spec.nNANDType);
    le16_put(pHdr + 76, spec.nDID);
    le32_put(pHdr + 80, kDevCxtSize);
    const uint32_t nBlk = BlockDumpSize(v);
    uint32_t nOffset = VLX_DUMP_VOL_HDR_SIZE;
    for (uint32_t i = 0; i < v->nNumOfDev; ++i)
        for (uint32_t d = 0; d < v->nNumOfDieInDev; ++d) {
            uint8_t* p = DieHdr(pHdr, i, d);
            le32_put(p + DIE_OFFSET, nOffset);
            le32_put(p + FLAG_CELL_OFFSET, nOffset);
            le32_put(p + FLAG_CELL_SIZE, 0);
            le32_put(p + OTP_OFFSET, nOffset);
            const uint32_t nOtp = bOTP ? nBlk : 0, nPi = bPI ? nBlk : 0;
            le32_put(p + OTP_SIZE, nOtp);
            le32_put(p + PI_OFFSET, nOffset + nOtp);
            le32_put(p + PI_SIZE, nPi);
            const uint32_t nData = nOffset + nOtp + nPi;
            le32_put(p + DATA_OFFSET, nData);
            EntryWriter w{p, 0, nBlk};
            AddEntries(v, d, nType, pList, w);
            uint32_t nSize = 0;
            for (uint32_t e = 0; e < w.nCount; ++e) {
                uint8_t* q = p + PENTRY + e * VLX_DUMP_PENTRY_SIZE;
                le32_put(q + 12, nData + nSize);
                nSize += le32_get(q + 16);
            }
            le32_put(p + DATA_SIZE, nSize);
            le32_put(p + NUM_PENTRY, w.nCount);
            nOffset = nData + nSize;
            le32_put(p + LSB_OFFSET, nOffset);
            le32_put(p + LSB_SIZE, 0);
            le32_put(p + LSB_PGS, 0);
        }
    return nOffset;
}

// One block, raw, appended to the piece.
VLXResult DumpBlock(BmlVolCxt* v, const BmlDumpLog& log, uint32_t nPbn, uint8_t* pBuf, uint32_t* pBytes)
{
    const uint32_t nDev = log.nPDev;
    for (uint32_t nPg = 0; nPg < v->nNumOfPgsInSLCBlk; ++nPg) {
        auto* pRaw = reinterpret_cast<VLXSpareBuf*>(log.pPageBuf + v->nSizeOfPage);
        VLXResult r = v->stLFT.LLD_ReadOptimal(nDev, nPbn, nPg, log.pPageBuf, pRaw, kDumpLoadFlag);
        if (r == VLX_LLD_INVALID_PARAM)
            return r;
        r = v->stLFT.LLD_ReadOptimal(nDev, nPbn, nPg, log.pPageBuf, pRaw, kDumpTransferFlag);
        if (r == VLX_LLD_INVALID_PARAM)
            return r;
        std::memcpy(pBuf + *pBytes, log.pPageBuf, PageDumpSize(v));
        *pBytes += PageDumpSize(v);
    }
    return VLX_BML_SUCCESS;
}

VLXResult DumpOtpBlock(BmlVolCxt* v, const BmlDumpLog& log, uint8_t* pBuf, uint32_t* pBytes)
{
    uint8_t in[4];
    le32_put(in, log.nDieIdx);
    uint32_t nRet = 0;
    VLXResult r = v->stLFT.LLD_IOCtl(log.nPDev, VLX_LLD_IOCTL_OTP_ACCESS, in, 4, nullptr, 0, &nRet);
    if (r != VLX_LLD_SUCCESS)
        return r;
    r = DumpBlock(v, log, log.nDieIdx * v->nNumOfBlksInDie, pBuf, pBytes);
    const VLXResult c = v->stLFT.LLD_IOCtl(log.nPDev, VLX_LLD_IOCTL_CORE_RESET, nullptr, 0, nullptr, 0, &nRet);
    return r != VLX_BML_SUCCESS ? r : c == VLX_LLD_SUCCESS ? VLX_BML_SUCCESS : c;
}

const uint8_t* Entry(const BmlDumpLog& log, uint32_t nIdx)
{
    return DieHdr(log.pHeader, log.nPDev % VLX_DEVS_PER_VOL, log.nDieIdx) + PENTRY + nIdx * VLX_DUMP_PENTRY_SIZE;
}

uint32_t EntryCount(const BmlDumpLog& log)
{
    return le32_get(DieHdr(log.pHeader, log.nPDev % VLX_DEVS_PER_VOL, log.nDieIdx) + NUM_PENTRY);
}

VLXResult FirstPiece(uint32_t nVol, uint32_t nType, const VLXDumpPEList* pList, uint8_t* pBuf, uint32_t* pBytes)
{
    BmlVolCxt* v = GetVolCxt(nVol);
    VLXResult r = VLX_BML_SUCCESS;
    const bool bOpen = v->bVolOpen;
    if (!bOpen && !IsOpenedDev(nVol * VLX_DEVS_PER_VOL)) {
        r = OpenDevices(nVol);
        if (r != VLX_BML_SUCCESS) {
            CloseDevices(nVol);
            return r;
        }
    }
    BmlDumpLog& log = *v->pstDumpLog;
    log = BmlDumpLog{};
    log.nPDev = uint16_t(nVol * VLX_DEVS_PER_VOL);
    log.bDataBlk = 1;
    log.bOTPBlk = v->nNANDType == VLX_LLD_FLEX_PLEXNAND || v->nNANDType == VLX_LLD_SLC_PLEXNAND;
    log.bPIBlk = v->nNANDType == VLX_LLD_FLEX_PLEXNAND;
    log.bOpenedDevices = !bOpen;
    log.nDumpType = nType;
    void* p = nullptr;
    if ((r = Alloc(PageDumpSize(v), &p)) != VLX_BML_SUCCESS)
        return r;
    log.pPageBuf = static_cast<uint8_t*>(p);
    if ((r = Alloc(VLX_DUMP_VOL_HDR_SIZE, &p)) != VLX_BML_SUCCESS)
        return r;
    log.pHeader = static_cast<uint8_t*>(p);
    BuildHeader(nVol, nType, pList, log.pHeader);
    std::memcpy(pBuf, log.pHeader, VLX_DUMP_VOL_HDR_SIZE);
    *pBytes = VLX_DUMP_VOL_HDR_SIZE;
    return VLX_BML_DUMP_INCOMPLETE;
}

VLXResult NextPiece(uint32_t nVol, uint8_t* pBuf, uint32_t* pBytes)
{
    BmlVolCxt* v = GetVolCxt(nVol);
    if (!v->pstDumpLog || !v->pstDumpLog->pHeader)
        return VLX_BML_CRITICAL_ERROR;
    BmlDumpLog& log = *v->pstDumpLog;
    switch (log.nSeqOrder) {
        case STEP_OTP:
            log.nSeqOrder = STEP_PI;
            if (log.bOTPBlk) {
                const VLXResult r = DumpOtpBlock(v, log, pBuf, pBytes);
                if (r != VLX_BML_SUCCESS) {
                    log.nSeqOrder = STEP_OTP;
                    return r;
                }
            }
            return VLX_BML_DUMP_INCOMPLETE;
        case STEP_PI:
            log.nSeqOrder = EntryCount(log) ? STEP_DATA : STEP_NEXT_DIE;
            log.nPEntryNum = 0;
            log.nPbn = le32_get(Entry(log, 0));
            return VLX_BML_DUMP_INCOMPLETE;
        case STEP_DATA: {
            const VLXResult r = DumpBlock(v, log, log.nPbn, pBuf, pBytes);
            if (r != VLX_BML_SUCCESS)
                return r;
            const uint8_t* e = Entry(log, log.nPEntryNum);
            if (++log.nPbn >= le32_get(e) + le32_get(e + 4)) {
                if (++log.nPEntryNum >= EntryCount(log))
                    log.nSeqOrder = STEP_NEXT_DIE;
                else
                    log.nPbn = le32_get(Entry(log, log.nPEntryNum));
            }
            return VLX_BML_DUMP_INCOMPLETE;
        }
        case STEP_NEXT_DIE:
            if (++log.nDieIdx >= v->nNumOfDieInDev) {
                log.nDieIdx = 0;
                ++log.nPDev;
            }
            if (log.nPDev < nVol * VLX_DEVS_PER_VOL + v->nNumOfDev) {
                log.nSeqOrder = STEP_OTP;
                return VLX_BML_DUMP_INCOMPLETE;
            }
            log.nPDev = uint16_t(nVol * VLX_DEVS_PER_VOL);
            log.pHeader = nullptr;
            if (log.bOpenedDevices)
                CloseDevices(nVol);
            return VLX_BML_DUMP_COMPLETE;
        default: return VLX_BML_CRITICAL_ERROR;
    }
}

}  // namespace

VLXResult VLX_BML_Dump(uint32_t nVol, uint32_t nDumpType, uint32_t nDumpOrder, VLXDumpPEList* pstPEList, uint8_t* pBuf,
                       uint32_t* pBytesReturned)
{
    if (nVol >= VLX_MAX_VOLS || nDumpType > VLX_DUMP_RESERVOIR_ONLY || nDumpOrder > VLX_BML_FLAG_DUMP_CONTINUE ||
        (nDumpType == VLX_DUMP_PARTITION && !pstPEList) || !pBuf || !pBytesReturned)
        return VLX_BML_INVALID_PARAM;
    if (nDumpOrder == VLX_BML_FLAG_DUMP_FIRST)
        return FirstPiece(nVol, nDumpType, pstPEList, pBuf, pBytesReturned);
    return NextPiece(nVol, pBuf, pBytesReturned);
}

VLXResult VLX_BML_GetDumpSize(uint32_t nVol, uint32_t* pnDumpSize)
{
    if (nVol >= VLX_MAX_VOLS || !pnDumpSize)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* v = GetVolCxt(nVol);
    const bool bOpen = v->bVolOpen;
    VLXResult r = bOpen ? VLX_BML_SUCCESS : OpenDevices(nVol);
    if (r == VLX_BML_SUCCESS)
        *pnDumpSize = BuildHeader(nVol, VLX_DUMP_VOLUME, nullptr, g_aSizeHeader);
    if (!bOpen) {
        const VLXResult c = CloseDevices(nVol);
        if (r == VLX_BML_SUCCESS && c != VLX_BML_SUCCESS)
            r = c;
    }
    return r;
}
