#include "ftl/VLX_LLD_4K_Plexnand.h"

#include "base/le_bytes.h"
#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

constexpr uint32_t kSectorSize = VLX_SECTOR_SIZE, kSectorsPerPage = 8, kPageSize = kSectorSize * kSectorsPerPage,
                   kSpareSize = VLX_SPARE_SIZE * kSectorsPerPage, kUserSparePerSct = 6, kPagesPerBlk = 64;
constexpr uint16_t INT_MASTER_READY = 0x8000, INT_READ_READY = 0x0080, INT_WRITE_READY = 0x0040,
                   INT_ERASE_READY = 0x0020, INT_RESET_READY = 0x0010;
constexpr uint16_t STATUS_ERROR = 0x0400, STATUS_OTP_LOCKED = 0x0040, STATUS_1ST_OTP_LOCKED = 0x0020,
                   STATUS_CACHE_PREV_ERROR = 0x0004, STATUS_CACHE_CURR_ERROR = 0x0002;
constexpr uint16_t SYSCONF_ECC_OFF = 0x0100, SYSCONF_SYNC_READ = 0x8000;
constexpr uint32_t kOpLogEntries = 32;

struct Plexnand4kSpec {
    uint16_t nMID, nDID, nNumOfBlks, nNumOfDies, nNumOfPlanes, nSctsPerPg, nSparePerSct, nPgsPerBlk;
    uint32_t b1stBlkOTP;
    uint16_t nUserOTPScts, nRsvBlksInDev;
    uint32_t nLoadTime, nProgTime, nEraseTime, nPECycle;
    uint8_t nGEN;
};

constexpr Plexnand4kSpec kSupportedParts[] = {
    {0xEC, 0x50, 2048, 1, 1, 8, 16, 64, 1, 50, 40, 45, 240, 500, 50000, 0},
    {0xEC, 0x68, 4096, 2, 1, 8, 16, 64, 1, 50, 80, 45, 240, 500, 50000, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Command tables by the command index of the flag word.
uint16_t g_aLoadCmd[6] = {VLX_ZPN_4K_CMD_NONE, VLX_ZPN_4K_CMD_LOAD, VLX_ZPN_4K_CMD_SUPERLOAD,
                          VLX_ZPN_4K_CMD_NONE, VLX_ZPN_4K_CMD_NONE, VLX_ZPN_4K_CMD_LOAD};
uint16_t g_aPgmCmd[5] = {VLX_ZPN_4K_CMD_PROGRAM, VLX_ZPN_4K_CMD_CACHE_PGM, VLX_ZPN_4K_CMD_NONE, VLX_ZPN_4K_CMD_NONE,
                         VLX_ZPN_4K_CMD_PROGRAM};
constexpr uint16_t kCpBkCmd[3] = {VLX_ZPN_4K_CMD_NONE, VLX_ZPN_4K_CMD_LOAD, VLX_ZPN_4K_CMD_PROGRAM};

struct Plexnand4kCxt {
    uint32_t nBaseAddr;
    uint32_t bOpen;
    const Plexnand4kSpec* pstDevSpec;
    uint16_t nFBAMask;
    uint8_t nFPASelSft;
    uint8_t nDDPSelSft;
    uint16_t nSysConf1;
    uint16_t nFlushOpCaller;
    uint32_t bCachePgm;
    uint32_t bIsPreCmdCache[VLX_MAX_DIES];
    uint16_t nBlksForSLCArea[VLX_MAX_DIES];
    uint8_t* pSpareBuffer;
    uint8_t* pTempBuffer;
    uint32_t nWrTranferTime;
    uint32_t nRdTranferTime;
    uint32_t nIntID;
    uint8_t nUID[VLX_UID_SIZE];
    bool bSuperLoadRoutine;
};

struct PreOp {
    uint16_t nPreOp;
    uint16_t nPreOpPbn;
    uint16_t nPreOpPgOffset;
    uint32_t nPreOpFlag;
};

struct Plexnand4kShMem {
    uint32_t nShMemUseCnt;
    PreOp stDie[VLX_MAX_DIES];
};

struct Plexnand4kOpLogEntry {
    uint16_t nLogOp;
    uint16_t nLogPbn;
    uint16_t nLogPgOffset;
    uint32_t nLogFlag;
};

struct Plexnand4kOpLog {
    uint32_t nLogHead;
    Plexnand4kOpLogEntry stEntry[kOpLogEntries];
};

bool g_bInit = false;
Plexnand4kCxt* g_pstCxt[VLX_MAX_DEVS];
Plexnand4kShMem* g_pstShMem[VLX_MAX_DEVS];
Plexnand4kOpLog g_stOpLog[VLX_MAX_DEVS];

// Records holding host pointers are moved up to their alignment inside the pool's block.
template <typename T>
T* AllocExt(uint32_t nDev)
{
    return VLX_OAM_AlignFor<T>(VLX_OAM_MallocExt(nDev, sizeof(T) + VLX_OAM_AlignSlack<T>(), 0));
}

uint32_t Reg(const Plexnand4kCxt* c, uint32_t off) { return c->nBaseAddr + off; }
uint16_t Rd(const Plexnand4kCxt* c, uint32_t off) { return reg_read16(Reg(c, off)); }
void Wr(const Plexnand4kCxt* c, uint32_t off, uint16_t v) { reg_write16(Reg(c, off), v); }

uint32_t CmdIdx(uint32_t nFlag) { return nFlag & VLX_LLD_FLAG_CMDIDX_MASK; }
uint32_t DieOf(const Plexnand4kCxt* c, uint32_t nPbn) { return nPbn >> (15 - c->nDDPSelSft); }

void LogOp(uint32_t nDev, const PreOp& op)
{
    Plexnand4kOpLog& log = g_stOpLog[nDev];
    log.stEntry[log.nLogHead] = Plexnand4kOpLogEntry{op.nPreOp, op.nPreOpPbn, op.nPreOpPgOffset, op.nPreOpFlag};
    log.nLogHead = (log.nLogHead + 1) % kOpLogEntries;
}

void SetPreOp(uint32_t nDev, uint32_t nDie, uint16_t nOp, uint32_t nPbn, uint32_t nPg, uint32_t nFlag)
{
    PreOp& op = g_pstShMem[nDev]->stDie[nDie];
    op = PreOp{nOp, uint16_t(nPbn), uint16_t(nPg), nFlag};
    LogOp(nDev, op);
}

// A command the chip refused is kept as the pending record of the die that refused it,
// so that another die's deferred error is not overwritten.
void RecordFailure(uint32_t nDev, const Plexnand4kCxt* c)
{
    const uint16_t nAddr1 = Rd(c, VLX_ZPN_4K_START_ADDR1);
    const uint32_t nDie = (nAddr1 >> 15) & 1u;
    PreOp& op = g_pstShMem[nDev]->stDie[nDie];
    op = PreOp{Rd(c, VLX_ZPN_4K_CMD), nAddr1, uint16_t(Rd(c, VLX_ZPN_4K_START_ADDR8) >> 2), VLX_ZPN_4K_PREOP_ERROR};
    LogOp(nDev, op);
}

bool PollInt(const Plexnand4kCxt* c, uint16_t nBits)
{
    for (uint32_t i = 0; i < VLX_ZPN_4K_BUSYWAIT_TIME_LIMIT; ++i)
        if ((Rd(c, VLX_ZPN_4K_INT) & nBits) == nBits)
            return true;
    return false;
}

void AddressBlock(const Plexnand4kCxt* c, uint32_t nPbn)
{
    const uint32_t nDie = DieOf(c, nPbn);
    Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
    Wr(c, VLX_ZPN_4K_START_ADDR1, uint16_t((nPbn & c->nFBAMask) | nDie << 15));
}

void AddressPage(const Plexnand4kCxt* c, uint32_t nPbn, uint32_t nPg)
{
    AddressBlock(c, nPbn);
    Wr(c, VLX_ZPN_4K_START_ADDR8, uint16_t(nPg << c->nFPASelSft));
    Wr(c, VLX_ZPN_4K_START_BUF, VLX_ZPN_4K_START_BUF_DEFAULT);
}

void SetEccAndInt(const Plexnand4kCxt* c, uint32_t nFlag)
{
    uint16_t conf = Rd(c, VLX_ZPN_4K_SYS_CONF1);
    if (nFlag & VLX_LLD_FLAG_ECC_OFF)
        conf |= SYSCONF_ECC_OFF;
    else
        conf &= uint16_t(~SYSCONF_ECC_OFF);
    Wr(c, VLX_ZPN_4K_SYS_CONF1, conf);
    if (nFlag & VLX_LLD_FLAG_ENABLE_INT)
        VLX_OAM_ClrNEnableInt(c->nIntID);
    else
        VLX_OAM_ClrNDisableInt(c->nIntID);
}

bool IsOpenDev(uint32_t nDev) { return nDev < VLX_MAX_DEVS && g_pstCxt[nDev] && g_pstCxt[nDev]->bOpen; }

// Block numbers of the lock controls: the chip keeps only the bits of a block within its
// die, so a block past the part would land on a real one (4096 on block 0 of die 0).
bool ValidBlocks(uint32_t nDev, uint32_t nPbn, uint32_t nBlks = 1)
{
    const uint32_t nNumOfBlks = g_pstCxt[nDev]->pstDevSpec->nNumOfBlks;
    return nPbn < nNumOfBlks && nBlks <= nNumOfBlks - nPbn;
}

bool ValidPage(uint32_t nDev, uint32_t nPbn, uint32_t nPg)
{
    return IsOpenDev(nDev) && ValidBlocks(nDev, nPbn) && nPg < kPagesPerBlk;
}

uint32_t NumOfDies(uint32_t nDev) { return g_pstCxt[nDev]->pstDevSpec->nNumOfDies; }

// Completes the other die's pending operation, keeping its record for its own caller.
void FlushOtherDie(uint32_t nDev, uint32_t nDie)
{
    if (NumOfDies(nDev) == 2)
        VLX_ZPN_4K_FlushOp(nDev, (nDie ^ 1u), VLX_LLD_FLAG_REMAIN_PREOP_STAT);
}

VLXResult FlushDie(uint32_t nDev, uint32_t nDie, uint32_t nCaller, uint32_t nFlag)
{
    return VLX_ZPN_4K_FlushOp(nDev, nCaller << 16 | nDie, nFlag);
}

// Main data between the die's buffer RAM and the caller, honouring sector offsets.
void CopyMainFromBuffer(const Plexnand4kCxt* c, uint8_t* pMBuf, uint32_t nFlag)
{
    const uint32_t first = (nFlag >> VLX_LLD_FLAG_1ST_SCT_OFFSET_SHIFT) & 0xFF;
    const uint32_t last = (nFlag >> VLX_LLD_FLAG_LAST_SCT_OFFSET_SHIFT) & 0xFF;
    if (first + last >= kSectorsPerPage)
        return;
    const uint32_t nLen = (kSectorsPerPage - first - last) * kSectorSize;
    uint8_t* pDst = pMBuf + first * kSectorSize;
    const uint32_t nSrc = Reg(c, VLX_ZPN_4K_DATA_MB00) + first * kSectorSize;
    if (VLX_OAM_IsAligned(pDst) && nLen >= 32) {
        VLX_PAM_TransFromNAND(pDst, nSrc, nLen);
    } else {
        VLX_PAM_TransFromNAND(c->pTempBuffer, nSrc, nLen);
        VLX_OAM_Memcpy(pDst, c->pTempBuffer, nLen);
    }
}

void GatherUserSpare(const Plexnand4kCxt* c, uint8_t* pUser48)
{
    VLX_PAM_TransFromNAND(c->pSpareBuffer, Reg(c, VLX_ZPN_4K_DATA_SB00), kSpareSize);
    for (uint32_t s = 0; s < kSectorsPerPage; ++s)
        std::memcpy(pUser48 + s * kUserSparePerSct, c->pSpareBuffer + s * VLX_SPARE_SIZE, kUserSparePerSct);
}

void ScatterUserSpare(const Plexnand4kCxt* c, const uint8_t* pUser48)
{
    std::memset(c->pSpareBuffer, 0xFF, kSpareSize);
    for (uint32_t s = 0; s < kSectorsPerPage; ++s)
        std::memcpy(c->pSpareBuffer + s * VLX_SPARE_SIZE, pUser48 + s * kUserSparePerSct, kUserSparePerSct);
    VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_SB00), c->pSpareBuffer, kSpareSize);
}

void CopySpareFromBuffer(const Plexnand4kCxt* c, VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    if (!pSBuf || !(nFlag & VLX_LLD_FLAG_USE_SPAREBUF))
        return;
    if (nFlag & VLX_LLD_FLAG_DUMP_ON) {
        VLX_PAM_TransFromNAND(reinterpret_cast<uint8_t*>(pSBuf), Reg(c, VLX_ZPN_4K_DATA_SB00), kSpareSize);
        return;
    }
    uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
    GatherUserSpare(c, user);
    VLX_ZPN_4K_UnpackSpare(user, pSBuf);
}

void Transfer(uint32_t nDev, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    if (pMBuf)
        CopyMainFromBuffer(c, pMBuf, nFlag);
    CopySpareFromBuffer(c, pSBuf, nFlag);
}

VLXResult IssueLoad(uint32_t nDev, uint32_t nPbn, uint32_t nPg, uint32_t nFlag)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    FlushOtherDie(nDev, nDie);
    const VLXResult r = FlushDie(nDev, nDie, VLX_ZPN_4K_CALLER_READ, 0);
    AddressPage(c, nPbn, nPg);
    SetEccAndInt(c, nFlag);
    Wr(c, VLX_ZPN_4K_CMD, g_aLoadCmd[CmdIdx(nFlag)]);
    SetPreOp(nDev, nDie, VLX_ZPN_4K_PREOP_READ, nPbn, nPg, nFlag);
    return r;
}

VLXResult ReadSuperLoad(uint32_t nDev, uint32_t nPbn, uint32_t nPg, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    const uint32_t nIdx = CmdIdx(nFlag);
    const bool bLoad = nIdx != 0;
    VLXResult r = VLX_LLD_SUCCESS;
    if (bLoad)
        r = IssueLoad(nDev, nPbn, nPg, nFlag);
    if (nFlag & VLX_LLD_FLAG_TRANSFER) {
        if (!bLoad) {
            FlushOtherDie(nDev, nDie);
            r = FlushDie(nDev, nDie, VLX_ZPN_4K_CALLER_READ, 0);
        }
        Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
        Transfer(nDev, pMBuf, pSBuf, nFlag);
        if (nIdx == VLX_LLD_FLAG_1X_PLOAD)
            VLX_PAM_TransFromNAND(c->pTempBuffer, Reg(c, 0x1009C), 4);
    }
    return r;
}

VLXResult ReadPlain(uint32_t nDev, uint32_t nPbn, uint32_t nPg, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    VLXResult r = VLX_LLD_SUCCESS;
    if (nFlag & VLX_LLD_FLAG_TRANSFER) {
        FlushOtherDie(nDev, nDie);
        r = FlushDie(nDev, nDie, VLX_ZPN_4K_CALLER_READ, 0);
        Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
        Transfer(nDev, pMBuf, pSBuf, nFlag);
        g_pstShMem[nDev]->stDie[nDie].nPreOp = VLX_ZPN_4K_PREOP_NONE;
    }
    const uint32_t nIdx = CmdIdx(nFlag);
    if (nIdx == 1 || nIdx == 2)
        IssueLoad(nDev, nPbn, nPg, nFlag);
    return r;
}

bool CountsAsGood(uint16_t nMark)
{
    uint32_t ones = 0;
    for (uint16_t v = nMark; v; v &= uint16_t(v - 1))
        ++ones;
    return ones >= 8;
}

uint16_t LockCmdOf(uint32_t nCode)
{
    switch (nCode) {
        case VLX_LLD_IOCTL_LOCK_TIGHT: return VLX_ZPN_4K_CMD_LOCK_TIGHT;
        case VLX_LLD_IOCTL_LOCK_BLOCK: return VLX_ZPN_4K_CMD_LOCK_BLOCK;
        default: return VLX_ZPN_4K_CMD_UNLOCK_BLOCK;
    }
}

uint16_t WantedStateOf(uint16_t nCmd)
{
    switch (nCmd) {
        case VLX_ZPN_4K_CMD_LOCK_TIGHT: return VLX_LLD_BLK_STAT_LOCKED_TIGHT;
        case VLX_ZPN_4K_CMD_LOCK_BLOCK: return VLX_LLD_BLK_STAT_LOCKED;
        default: return VLX_LLD_BLK_STAT_UNLOCKED;
    }
}

VLXResult LockBlocks(uint32_t nDev, uint16_t nCmd, const LLDProtectionArg& arg, uint32_t* pnFailBlk)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    for (uint32_t nBlk = arg.nStartBlk; nBlk < arg.nStartBlk + arg.nBlks; ++nBlk) {
        *pnFailBlk = nBlk;
        AddressBlock(c, nBlk);
        const uint16_t nState = Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT) & VLX_LLD_BLK_STAT_MASK;
        const bool bTight = nState == VLX_LLD_BLK_STAT_LOCKED_TIGHT;
        if ((nCmd != VLX_ZPN_4K_CMD_LOCK_TIGHT && bTight) ||
            (nCmd == VLX_ZPN_4K_CMD_LOCK_TIGHT && nState == VLX_LLD_BLK_STAT_UNLOCKED)) {
            RecordFailure(nDev, c);
            return VLX_LLD_INVALID_BLOCK_STATE;
        }
        Wr(c, VLX_ZPN_4K_START_BLK_ADDR, uint16_t(nBlk & c->nFBAMask));
        Wr(c, VLX_ZPN_4K_CMD, nCmd);
        if (!PollInt(c, INT_MASTER_READY))
            return VLX_LLD_NO_RESPONSE;
        if (Rd(c, VLX_ZPN_4K_CTRL_STAT) & STATUS_ERROR) {
            RecordFailure(nDev, c);
            return VLX_LLD_INVALID_BLOCK_STATE;
        }
        AddressBlock(c, nBlk);
        const uint16_t nWanted = WantedStateOf(nCmd);
        bool bDone = false;
        for (uint32_t i = 0; i < VLX_ZPN_4K_WR_PROTECT_TIME_LIMIT && !bDone; ++i)
            bDone = (Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT) & nWanted) != 0;
        if (!bDone)
            return VLX_LLD_NO_RESPONSE;
    }
    return VLX_LLD_SUCCESS;
}

VLXResult SimpleCommand(const Plexnand4kCxt* c, uint16_t nCmd, uint16_t nReady)
{
    Wr(c, VLX_ZPN_4K_CMD, nCmd);
    return PollInt(c, nReady) ? VLX_LLD_SUCCESS : VLX_LLD_NO_RESPONSE;
}

VLXResult OtpAccess(uint32_t nDev, uint32_t nDie)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
    Wr(c, VLX_ZPN_4K_START_ADDR1, uint16_t(nDie << 15));
    return SimpleCommand(c, VLX_ZPN_4K_CMD_OTP_ACCESS, INT_MASTER_READY);
}

VLXResult CoreReset(uint32_t nDev) { return SimpleCommand(g_pstCxt[nDev], VLX_ZPN_4K_CMD_RST_NFCORE, INT_RESET_READY); }

uint32_t OtpState(uint32_t nDev)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    Wr(c, VLX_ZPN_4K_START_ADDR2, 0);
    const uint16_t nStat = Rd(c, VLX_ZPN_4K_CTRL_STAT);
    return ((nStat & STATUS_1ST_OTP_LOCKED) ? VLX_LLD_OTP_1ST_BLK_LOCKED : VLX_LLD_OTP_1ST_BLK_UNLKED) |
           ((nStat & STATUS_OTP_LOCKED) ? VLX_LLD_OTP_OTP_BLK_LOCKED : VLX_LLD_OTP_OTP_BLK_UNLKED);
}

VLXResult OtpLock(uint32_t nDev, uint32_t nRequest)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    uint16_t nLockValue;
    switch (nRequest) {
        case 1: nLockValue = 0xF3; break;
        case 2: nLockValue = 0xFC; break;
        case 3: nLockValue = 0xF0; break;
        default: return VLX_LLD_INVALID_PARAM;
    }
    const uint32_t nState = OtpState(nDev);
    if (nRequest & VLX_LLD_OTP_LOCK_1ST_BLK) {
        if (!c->pstDevSpec->b1stBlkOTP)
            return VLX_LLD_INVALID_PARAM;
        if (nState & VLX_LLD_OTP_OTP_BLK_LOCKED)
            return VLX_LLD_OTP_ALREADY_LOCKED;
    }
    VLXResult r = OtpAccess(nDev, 0);
    if (r == VLX_LLD_SUCCESS) {
        VLX_ZPN_4K_ReadOptimal(nDev, 0, VLX_ZPN_4K_OTP_PAGE_OFFSET, nullptr, nullptr, VLX_LLD_FLAG_1X_LOAD);
        VLX_ZPN_4K_ReadOptimal(nDev, 0, VLX_ZPN_4K_OTP_PAGE_OFFSET, nullptr, nullptr, VLX_LLD_FLAG_TRANSFER);
        const uint32_t nWord = Reg(c, VLX_ZPN_4K_DATA_MB00 + 0x800);
        reg_write16(nWord, uint16_t(reg_read16(nWord) & nLockValue));
        AddressPage(c, 0, VLX_ZPN_4K_OTP_PAGE_OFFSET);
        SetEccAndInt(c, 0);
        Wr(c, VLX_ZPN_4K_CMD, g_aPgmCmd[VLX_LLD_FLAG_OTP_PROGRAM]);
        SetPreOp(nDev, 0, VLX_ZPN_4K_PREOP_PROGRAM, 0, VLX_ZPN_4K_OTP_PAGE_OFFSET, VLX_LLD_FLAG_OTP_PROGRAM);
        r = FlushDie(nDev, 0, VLX_ZPN_4K_CALLER_OTP_LOCK, 0);
        if (r != VLX_LLD_SUCCESS)
            RecordFailure(nDev, c);
    }
    CoreReset(nDev);
    return r;
}

void ReadUID(uint32_t nDev)
{
    Plexnand4kCxt* c = g_pstCxt[nDev];
    for (uint32_t d = 0; d < NumOfDies(nDev); ++d)
        VLX_ZPN_4K_FlushOp(nDev, d, 0);
    std::memset(c->nUID, 0, sizeof c->nUID);
    if (OtpAccess(nDev, 0) != VLX_LLD_SUCCESS)
        return;
    uint8_t* pTemp = c->pTempBuffer;
    std::memset(pTemp, 0, kPageSize + kSpareSize);
    auto* pRawSpare = reinterpret_cast<VLXSpareBuf*>(pTemp + kPageSize);
    VLX_ZPN_4K_ReadOptimal(nDev, 0, VLX_ZPN_4K_UID_PAGE_OFFSET, pTemp, pRawSpare, 0x449);
    VLX_ZPN_4K_ReadOptimal(nDev, 0, VLX_ZPN_4K_UID_PAGE_OFFSET, pTemp, pRawSpare, 0x4C8);
    const uint8_t* pSpare = pTemp + kPageSize;
    bool bMarked = false;
    for (uint32_t i = 0; i + 2 < VLX_SPARE_SIZE && !bMarked; i += 4)
        bMarked = pSpare[i] == 0x55 && pSpare[i + 2] == 0xAA;
    for (uint32_t chunk = 0; bMarked && chunk < 8; ++chunk) {
        const uint8_t* p = pTemp + chunk * 64;
        bool bValid = true;
        for (uint32_t i = 0; i < 32 && bValid; ++i)
            bValid = p[32 + i] == uint8_t(~p[i]);
        if (!bValid)
            continue;
        for (uint32_t i = 0; i < VLX_UID_SIZE; ++i)
            c->nUID[i] = p[2 * i];
        break;
    }
    CoreReset(nDev);
}

void ApplyRandomIn(uint32_t nDev, const LLDCpBkArg* pArg)
{
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    bool bSpare = false;
    for (uint32_t i = 0; i < pArg->nRndInCnt; ++i)
        bSpare |= pArg->pstRndInArg[i].nOffset >= VLX_BML_CPBK_SPARE_START_OFFSET;
    uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
    if (bSpare)
        GatherUserSpare(c, user);
    for (uint32_t i = 0; i < pArg->nRndInCnt; ++i) {
        const LLDRndInArg& in = pArg->pstRndInArg[i];
        if (in.nOffset < VLX_BML_CPBK_SPARE_START_OFFSET) {
            VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_MB00) + in.nOffset, in.pBuf, in.nNumOfBytes);
            continue;
        }
        const uint32_t at = in.nOffset - VLX_BML_CPBK_SPARE_START_OFFSET;
        const uint32_t n =
            at < sizeof user ? (in.nNumOfBytes < sizeof user - at ? in.nNumOfBytes : sizeof user - at) : 0;
        std::memcpy(user + at, in.pBuf, n);
    }
    if (bSpare)
        ScatterUserSpare(c, user);
}

}  // namespace

void VLX_ZPN_4K_PackSpare(const VLXSpareBuf* pSBuf, uint8_t* pUser48)
{
    std::memset(pUser48, 0xFF, VLX_SPARE_BUF_SIZE_4KB_PAGE);
    if (const VLXSpareBufBase* b = pSBuf->pstSpareBufBase) {
        le16_put(pUser48, b->nBadMark);
        le16_put(pUser48 + 2, b->nBMLMetaBase0);
        le32_put(pUser48 + 4, b->nSTLMetaBase0);
        le32_put(pUser48 + 8, b->nSTLMetaBase1);
        le32_put(pUser48 + 12, b->nSTLMetaBase2);
    }
    for (uint32_t e = 0; e < pSBuf->nNumOfMetaExt && e < 2 && pSBuf->pstSTLMetaExt; ++e) {
        const VLXSpareBufExt& x = pSBuf->pstSTLMetaExt[e];
        uint8_t* const ext = pUser48 + 16 + 16 * e;
        le32_put(ext, x.nSTLMetaExt0);
        le32_put(ext + 4, x.nSTLMetaExt1);
        le32_put(ext + 8, x.nSTLMetaExt2);
        le32_put(ext + 12, x.nSTLMetaExt3);
    }
}

void VLX_ZPN_4K_UnpackSpare(const uint8_t* pUser48, VLXSpareBuf* pSBuf)
{
    if (VLXSpareBufBase* b = pSBuf->pstSpareBufBase) {
        b->nBadMark = le16_get(pUser48);
        b->nBMLMetaBase0 = le16_get(pUser48 + 2);
        b->nSTLMetaBase0 = le32_get(pUser48 + 4);
        b->nSTLMetaBase1 = le32_get(pUser48 + 8);
        b->nSTLMetaBase2 = le32_get(pUser48 + 12);
    }
    for (uint32_t e = 0; e < pSBuf->nNumOfMetaExt && e < 2 && pSBuf->pstSTLMetaExt; ++e) {
        VLXSpareBufExt& x = pSBuf->pstSTLMetaExt[e];
        const uint8_t* const ext = pUser48 + 16 + 16 * e;
        x.nSTLMetaExt0 = le32_get(ext);
        x.nSTLMetaExt1 = le32_get(ext + 4);
        x.nSTLMetaExt2 = le32_get(ext + 8);
        x.nSTLMetaExt3 = le32_get(ext + 12);
    }
}

VLXResult VLX_ZPN_4K_Init(uint32_t)
{
    if (g_bInit)
        return VLX_LLD_ALREADY_INITIALIZED;
    for (auto& p : g_pstCxt)
        p = nullptr;
    VlxVolParm parms[VLX_MAX_VOLS];
    if (VLX_PAM_GetPAParm(parms) != VLX_PAM_SUCCESS)
        return VLX_LLD_PAM_ACCESS_ERROR;
    VLXLowFuncTbl tables[VLX_MAX_VOLS] = {};
    VLXLowFuncTbl* pTables[VLX_MAX_VOLS] = {&tables[0], &tables[1]};
    if (VLX_PAM_RegLFT(pTables) != VLX_PAM_SUCCESS)
        return VLX_LLD_PAM_ACCESS_ERROR;
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v) {
        if (tables[v].LLD_Init != VLX_ZPN_4K_Init)
            continue;
        for (uint32_t i = 0; i < parms[v].nDevsInVol; ++i) {
            const uint32_t nDev = v * VLX_DEVS_PER_VOL + i;
            auto* pShMem = AllocExt<Plexnand4kShMem>(nDev);
            if (!pShMem)
                return VLX_LLD_MALLOC_FAIL;
            if (!VLX_OAM_IsAligned(pShMem))
                return VLX_OAM_MISALIGNED_MEMORY;
            const bool bReset = !parms[v].bProcessorSynchronization || pShMem->nShMemUseCnt == 0 ||
                                pShMem->nShMemUseCnt == parms[v].nSharedMemoryInitCycle;
            if (parms[v].bProcessorSynchronization && bReset)
                pShMem->nShMemUseCnt = 0;
            if (bReset)
                for (PreOp& op : pShMem->stDie)
                    op = PreOp{VLX_ZPN_4K_PREOP_NONE, 0xFFFF, 0xFFFF, 0};
            ++pShMem->nShMemUseCnt;
            g_pstShMem[nDev] = pShMem;
        }
    }
    g_bInit = true;
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_Open(uint32_t nDev, const VlxVolParm* pParam, uint32_t)
{
    if (nDev >= VLX_MAX_DEVS || !pParam || !g_pstShMem[nDev])
        return VLX_LLD_INVALID_PARAM;
    Plexnand4kCxt*& c = g_pstCxt[nDev];
    if (!c) {
        c = AllocExt<Plexnand4kCxt>(nDev);
        if (!c)
            return VLX_LLD_MALLOC_FAIL;
        std::memset(c, 0, sizeof *c);
    }
    if (c->bOpen)
        return VLX_LLD_ALREADY_OPEN;
    c->nBaseAddr = pParam->nBaseAddr[nDev & 1u];
    if (c->nBaseAddr == VLX_PAM_NOT_MAPPED)
        return VLX_LLD_INVALID_PARAM;
    const uint16_t nMID = Rd(c, VLX_ZPN_4K_MID);
    const uint16_t nDID = Rd(c, VLX_ZPN_4K_DID);
    const Plexnand4kSpec* pSpec = nullptr;
    for (const Plexnand4kSpec* p = kSupportedParts; p->nMID != 0 && !pSpec; ++p)
        if (p->nMID == nMID && (p->nDID & ~7u) == (nDID & ~7u))
            pSpec = p;
    if (!pSpec)
        return VLX_LLD_OPEN_FAILURE;
    c->pstDevSpec = pSpec;
    const uint32_t nBlksPerDie = pSpec->nNumOfBlks / pSpec->nNumOfDies;
    c->nFBAMask = uint16_t(nBlksPerDie - 1);
    c->nFPASelSft = 2;
    c->nDDPSelSft = 0;
    while ((nBlksPerDie << c->nDDPSelSft) < 0x8000u)
        ++c->nDDPSelSft;
    c->nSysConf1 = Rd(c, VLX_ZPN_4K_SYS_CONF1);
    for (uint32_t d = 0; d < VLX_MAX_DIES; ++d)
        c->nBlksForSLCArea[d] = d < pSpec->nNumOfDies ? uint16_t(nBlksPerDie) : 0;
    c->pSpareBuffer = static_cast<uint8_t*>(VLX_OAM_MallocExt(nDev, kSpareSize, 0));
    c->pTempBuffer = static_cast<uint8_t*>(VLX_OAM_MallocExt(nDev, kPageSize + kSpareSize, 0));
    if (!c->pSpareBuffer || !c->pTempBuffer)
        return VLX_LLD_MALLOC_FAIL;
    std::memset(c->pSpareBuffer, 0xFF, kSpareSize);
    std::memset(c->pTempBuffer, 0, kPageSize + kSpareSize);
    std::memset(c->pTempBuffer, 0x55, kPageSize);
    VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_MB00), c->pTempBuffer, kPageSize);
    VLX_PAM_TransFromNAND(c->pTempBuffer, Reg(c, VLX_ZPN_4K_DATA_MB00), kPageSize);
    const bool bSync = (c->nSysConf1 & SYSCONF_SYNC_READ) != 0;
    c->nRdTranferTime = (kPageSize + 12) * (bSync ? 25u : 76u) / 1000;
    c->nWrTranferTime = (kPageSize + 12) * 70u / 1000;
    c->nIntID = pParam->nIntID[nDev & 1u];
    if (c->nIntID > 7 && c->nIntID != 0xFFFF)
        return VLX_LLD_INVALID_PARAM;
    c->bSuperLoadRoutine = bSync;
    if (!bSync)
        g_aLoadCmd[2] = VLX_ZPN_4K_CMD_LOAD;
    c->bCachePgm = (nDID & 3u) != 1;
    if (!c->bCachePgm)
        g_aPgmCmd[VLX_LLD_FLAG_1X_CACHEPGM] = VLX_ZPN_4K_CMD_PROGRAM;
    c->bOpen = 1;
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_Close(uint32_t nDev, uint32_t)
{
    if (nDev >= VLX_MAX_DEVS)
        return VLX_LLD_INVALID_PARAM;
    if (Plexnand4kCxt* c = g_pstCxt[nDev]) {
        c->bOpen = 0;
        c->pstDevSpec = nullptr;
    }
    g_pstCxt[nDev] = nullptr;
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_FlushOp(uint32_t nDev, uint32_t nDie, uint32_t nFlag)
{
    if (!IsOpenDev(nDev) || (nDie & 0xFFFFu) >= NumOfDies(nDev))
        return VLX_LLD_INVALID_PARAM;
    Plexnand4kCxt* c = g_pstCxt[nDev];
    c->nFlushOpCaller = uint16_t(nDie >> 16);
    nDie &= 0xFFFFu;
    Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
    PreOp& op = g_pstShMem[nDev]->stDie[nDie];
    VLXResult r = VLX_LLD_SUCCESS;
    uint16_t nWait = 0;
    // A record left by a refused command names that command, not an operation in flight.
    const uint16_t nPending = op.nPreOpFlag == VLX_ZPN_4K_PREOP_ERROR ? VLX_ZPN_4K_PREOP_NONE : op.nPreOp;
    switch (nPending) {
        case VLX_ZPN_4K_PREOP_READ:
        case VLX_ZPN_4K_PREOP_CPBK_LOAD: nWait = INT_READ_READY; break;
        case VLX_ZPN_4K_PREOP_CACHE_PGM: nWait = INT_WRITE_READY | INT_MASTER_READY; break;
        case VLX_ZPN_4K_PREOP_PROGRAM:
        case VLX_ZPN_4K_PREOP_CPBK_PGM: nWait = INT_WRITE_READY; break;
        case VLX_ZPN_4K_PREOP_ERASE: nWait = INT_ERASE_READY; break;
        case VLX_ZPN_4K_PREOP_IOCTL:
        case VLX_ZPN_4K_PREOP_HOTRESET: nWait = INT_MASTER_READY; break;
        default: break;
    }
    if (nWait && !PollInt(c, nWait)) {
        RecordFailure(nDev, c);
        return VLX_LLD_NO_RESPONSE;
    }
    const uint16_t nStat = nWait ? Rd(c, VLX_ZPN_4K_CTRL_STAT) : 0;
    switch (nPending) {
        case VLX_ZPN_4K_PREOP_READ:
        case VLX_ZPN_4K_PREOP_CPBK_LOAD:
            if (op.nPreOpFlag & VLX_LLD_FLAG_ECC_OFF)
                break;
            if (nStat & STATUS_ERROR) {
                r = VLX_LLD_PREV_READ_ERROR | VLX_LLD_1STPLN_CURR_ERROR;
                break;
            }
            for (int i = 3; i >= 0; --i)
                if (Rd(c, VLX_ZPN_4K_ECC_STAT + 2 * uint32_t(i)) & VLX_ZPN_4K_ECC_READ_DISTURBANCE) {
                    r = VLX_LLD_PREV_READ_DISTURBANCE | VLX_LLD_1STPLN_CURR_ERROR;
                    break;
                }
            break;
        case VLX_ZPN_4K_PREOP_CACHE_PGM:
        case VLX_ZPN_4K_PREOP_PROGRAM:
        case VLX_ZPN_4K_PREOP_CPBK_PGM:
            if (nStat & STATUS_ERROR) {
                uint32_t nMinor = 0;
                if (!(nStat & (STATUS_CACHE_CURR_ERROR | STATUS_CACHE_PREV_ERROR)))
                    nMinor = VLX_LLD_1STPLN_CURR_ERROR;
                if (nStat & STATUS_CACHE_CURR_ERROR)
                    nMinor |= VLX_LLD_1STPLN_CURR_ERROR;
                if (nStat & STATUS_CACHE_PREV_ERROR)
                    nMinor |= VLX_LLD_1STPLN_PREV_ERROR;
                r = VLX_LLD_PREV_WRITE_ERROR | VLXResult(nMinor);
            }
            break;
        case VLX_ZPN_4K_PREOP_ERASE:
            if (nStat & STATUS_ERROR)
                r = VLX_LLD_PREV_ERASE_ERROR | VLX_LLD_1STPLN_CURR_ERROR;
            break;
        default: break;
    }
    if (!(nFlag & VLX_LLD_FLAG_REMAIN_PREOP_STAT))
        op.nPreOp = VLX_ZPN_4K_PREOP_NONE;
    return r;
}

VLXResult VLX_ZPN_4K_ReadOptimal(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                                 uint32_t nFlag)
{
    if (!ValidPage(nDev, nPbn, nPgOffset) || CmdIdx(nFlag) > VLX_LLD_FLAG_LSB_RECOVERY_LOAD ||
        (CmdIdx(nFlag) != 0 && g_aLoadCmd[CmdIdx(nFlag)] == VLX_ZPN_4K_CMD_NONE))
        return VLX_LLD_INVALID_PARAM;
    if (g_pstCxt[nDev]->bSuperLoadRoutine)
        return ReadSuperLoad(nDev, nPbn, nPgOffset, pMBuf, pSBuf, nFlag);
    return ReadPlain(nDev, nPbn, nPgOffset, pMBuf, pSBuf, nFlag);
}

VLXResult VLX_ZPN_4K_Read(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                          uint32_t nFlag)
{
    const uint32_t nBase = nFlag & ~(VLX_LLD_FLAG_CMDIDX_MASK | VLX_LLD_FLAG_TRANSFER);
    const VLXResult r = VLX_ZPN_4K_ReadOptimal(nDev, nPbn, nPgOffset, pMBuf, pSBuf, nBase | VLX_LLD_FLAG_1X_LOAD);
    if (VLX_RETURN_MAJOR(r) >> 16 != 0x2000)
        return r;
    return VLX_ZPN_4K_ReadOptimal(nDev, nPbn, nPgOffset, pMBuf, pSBuf, nBase | VLX_LLD_FLAG_TRANSFER);
}

VLXResult VLX_ZPN_4K_Write(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                           uint32_t nFlag)
{
    const uint32_t nIdx = CmdIdx(nFlag);
    const bool bOtp = nIdx == VLX_LLD_FLAG_OTP_PROGRAM;
    if (bOtp)
        nPbn = 0;
    if (!ValidPage(nDev, nPbn, nPgOffset) || nIdx > VLX_LLD_FLAG_OTP_PROGRAM || g_aPgmCmd[nIdx] == VLX_ZPN_4K_CMD_NONE)
        return VLX_LLD_INVALID_PARAM;
    Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    const VLXResult r = FlushDie(nDev, nDie, VLX_ZPN_4K_CALLER_WRITE, 0);
    if (r != VLX_LLD_SUCCESS)
        return r;
    Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
    const bool bBackup = (nFlag & VLX_LLD_FLAG_BACKUP_DATA) != 0;
    const bool bDump = (nFlag & VLX_LLD_FLAG_DUMP_ON) != 0;
    if (pMBuf) {
        VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_MB00), pMBuf, kPageSize);
    } else if (pSBuf && !bBackup) {
        std::memset(c->pTempBuffer, 0xFF, kPageSize);
        VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_MB00), c->pTempBuffer, kPageSize);
    }
    if (pSBuf && !bDump) {
        if (pSBuf->pstSpareBufBase)
            pSBuf->pstSpareBufBase->nBMLMetaBase0 =
                (nFlag & VLX_LLD_FLAG_BBM_META_BLOCK) ? VLX_LLD_BBM_META_MARK : uint16_t(0xFFFF);
        uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
        std::memset(user, 0xFF, sizeof user);
        if (nFlag & VLX_LLD_FLAG_USE_SPAREBUF)
            VLX_ZPN_4K_PackSpare(pSBuf, user);
        ScatterUserSpare(c, user);
    } else if (pSBuf) {
        VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_SB00), reinterpret_cast<uint8_t*>(pSBuf), kSpareSize);
    } else if (pMBuf && !bBackup) {
        std::memset(c->pSpareBuffer, 0xFF, kSpareSize);
        VLX_PAM_TransToNAND(Reg(c, VLX_ZPN_4K_DATA_SB00), c->pSpareBuffer, kSpareSize);
    }
    if (!bDump) {
        static constexpr uint16_t kMarks[4] = {VLX_ZPN_4K_VALID_BLK_MARK, 0x2222, 0x4444, 0x8888};
        Wr(c, VLX_ZPN_4K_DATA_SB00, kMarks[(nFlag & VLX_LLD_FLAG_BADMARK_MASK) >> 8]);
    }
    AddressBlock(c, nPbn);
    if (!bOtp && (Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT) & VLX_LLD_BLK_STAT_MASK) != VLX_LLD_BLK_STAT_UNLOCKED) {
        RecordFailure(nDev, c);
        return VLX_LLD_WR_PROTECT_ERROR | VLX_LLD_1STPLN_CURR_ERROR;
    }
    Wr(c, VLX_ZPN_4K_START_ADDR8, uint16_t(nPgOffset << c->nFPASelSft));
    Wr(c, VLX_ZPN_4K_START_BUF, VLX_ZPN_4K_START_BUF_DEFAULT);
    SetEccAndInt(c, nFlag);
    const uint16_t nCmd = g_aPgmCmd[nIdx];
    Wr(c, VLX_ZPN_4K_CMD, nCmd);
    uint16_t nPreOp = VLX_ZPN_4K_PREOP_PROGRAM;
    if (nCmd == VLX_ZPN_4K_CMD_CACHE_PGM) {
        nPreOp = VLX_ZPN_4K_PREOP_CACHE_PGM;
        c->bIsPreCmdCache[nDie] = 1;
    } else if (c->bIsPreCmdCache[nDie]) {
        // The last page of a cache program: its completion also waits for the chip's master.
        nPreOp = VLX_ZPN_4K_PREOP_CACHE_PGM;
        c->bIsPreCmdCache[nDie] = 0;
    }
    SetPreOp(nDev, nDie, nPreOp, nPbn, nPgOffset, nFlag);
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_Erase(uint32_t nDev, uint32_t* pnPbn, uint32_t, uint32_t nFlag)
{
    if (!pnPbn || !ValidPage(nDev, *pnPbn, 0))
        return VLX_LLD_INVALID_PARAM;
    const uint32_t nPbn = *pnPbn;
    Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    const VLXResult r = FlushDie(nDev, nDie, VLX_ZPN_4K_CALLER_ERASE, nFlag & VLX_LLD_FLAG_REMAIN_PREOP_STAT);
    if (r != VLX_LLD_SUCCESS)
        return r;
    AddressBlock(c, nPbn);
    if ((Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT) & VLX_LLD_BLK_STAT_MASK) != VLX_LLD_BLK_STAT_UNLOCKED) {
        RecordFailure(nDev, c);
        return VLX_LLD_WR_PROTECT_ERROR | VLX_LLD_1STPLN_CURR_ERROR;
    }
    SetEccAndInt(c, nFlag & VLX_LLD_FLAG_ENABLE_INT);
    Wr(c, VLX_ZPN_4K_CMD, VLX_ZPN_4K_CMD_ERASE);
    SetPreOp(nDev, nDie, VLX_ZPN_4K_PREOP_ERASE, nPbn, 0xFFFF, nFlag);
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_CopyBack(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag)
{
    const uint32_t nIdx = CmdIdx(nFlag);
    if (!pstCpArg || (nIdx != VLX_LLD_FLAG_1X_CPBK_LOAD && nIdx != VLX_LLD_FLAG_1X_CPBK_PROGRAM))
        return VLX_LLD_INVALID_PARAM;
    const bool bLoad = nIdx == VLX_LLD_FLAG_1X_CPBK_LOAD;
    const uint32_t nPbn = bLoad ? pstCpArg->nSrcPbn : pstCpArg->nDstPbn;
    const uint32_t nPg = bLoad ? pstCpArg->nSrcPgOffset : pstCpArg->nDstPgOffset;
    if (!ValidPage(nDev, nPbn, nPg))
        return VLX_LLD_INVALID_PARAM;
    Plexnand4kCxt* c = g_pstCxt[nDev];
    const uint32_t nDie = DieOf(c, nPbn);
    if (bLoad)
        FlushOtherDie(nDev, nDie);
    const VLXResult r = FlushDie(nDev, nDie, bLoad ? VLX_ZPN_4K_CALLER_CPBK_LOAD : VLX_ZPN_4K_CALLER_CPBK_PGM, 0);
    if (r != VLX_LLD_SUCCESS && VLX_RETURN_MAJOR(r) != uint32_t(VLX_LLD_PREV_READ_DISTURBANCE))
        return r;
    if (!bLoad) {
        Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
        ApplyRandomIn(nDev, pstCpArg);
    }
    AddressPage(c, nPbn, nPg);
    if (!bLoad && (Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT) & VLX_LLD_BLK_STAT_MASK) != VLX_LLD_BLK_STAT_UNLOCKED) {
        RecordFailure(nDev, c);
        return VLX_LLD_WR_PROTECT_ERROR | VLX_LLD_1STPLN_CURR_ERROR;
    }
    SetEccAndInt(c, nFlag);
    Wr(c, VLX_ZPN_4K_CMD, kCpBkCmd[nIdx]);
    SetPreOp(nDev, nDie, bLoad ? VLX_ZPN_4K_PREOP_CPBK_LOAD : VLX_ZPN_4K_PREOP_CPBK_PGM, nPbn, nPg, nFlag);
    return r;
}

VLXResult VLX_ZPN_4K_ChkBadBlk(uint32_t nDev, uint32_t nPbn, uint32_t)
{
    if (!ValidPage(nDev, nPbn, 0))
        return VLX_LLD_INVALID_PARAM;
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    for (uint32_t nPg = 0; nPg < VLX_ZPN_4K_NUM_OF_BAD_MARK_PAGES; ++nPg) {
        VLX_ZPN_4K_ReadOptimal(nDev, nPbn, nPg, nullptr, nullptr, VLX_LLD_FLAG_1X_LOAD | VLX_LLD_FLAG_ECC_OFF);
        VLX_ZPN_4K_ReadOptimal(nDev, nPbn, nPg, nullptr, nullptr, VLX_LLD_FLAG_TRANSFER | VLX_LLD_FLAG_ECC_OFF);
        if (CountsAsGood(Rd(c, VLX_ZPN_4K_DATA_SB00)))
            return VLX_LLD_INIT_GOODBLOCK;
    }
    return VLX_LLD_INIT_BADBLOCK | VLX_LLD_BAD_BLK_1STPLN;
}

VLXResult VLX_ZPN_4K_GetDevSpec(uint32_t nDev, VLXDevSpec* pstDevSpec, uint32_t)
{
    if (!IsOpenDev(nDev) || !pstDevSpec)
        return VLX_LLD_INVALID_PARAM;
    Plexnand4kCxt* c = g_pstCxt[nDev];
    const Plexnand4kSpec* s = c->pstDevSpec;
    std::memset(pstDevSpec, 0xFF, sizeof *pstDevSpec);
    VLXDevSpec& d = *pstDevSpec;
    d.nNumOfBlks = s->nNumOfBlks;
    d.nNumOfPlanes = s->nNumOfPlanes;
    for (uint32_t i = 0; i < VLX_MAX_DIES; ++i)
        d.nBlksForSLCArea[i] = c->nBlksForSLCArea[i];
    d.nSparePerSct = s->nSparePerSct;
    d.nSctsPerPG = s->nSctsPerPg;
    d.nNumOfBlksIn1stDie = uint16_t(s->nNumOfBlks / s->nNumOfDies);
    d.nDID = Rd(c, VLX_ZPN_4K_DID);
    d.nPgsPerBlkForSLC = s->nPgsPerBlk;
    d.nPgsPerBlkForMLC = 0;
    d.nNumOfDies = s->nNumOfDies;
    d.nUserOTPScts = s->nUserOTPScts;
    d.b1stBlkOTP = s->b1stBlkOTP;
    d.nRsvBlksInDev = s->nRsvBlksInDev;
    d.pPairedPgMap = nullptr;
    d.nNANDType = VLX_LLD_SLC_PLEXNAND;
    d.nPgBufToDataRAMTime = 25;
    d.bCachePgm = c->bCachePgm;
    d.nSLCTLoadTime = s->nLoadTime;
    d.nMLCTLoadTime = 0;
    d.nSLCTProgTime = s->nProgTime;
    d.nMLCTProgTime[0] = d.nMLCTProgTime[1] = 0;
    d.nTEraseTime = s->nEraseTime;
    d.nWrTranferTime = c->nWrTranferTime;
    d.nRdTranferTime = c->nRdTranferTime;
    d.nSLCPECycle = s->nPECycle;
    d.nMLCPECycle = 0;
    ReadUID(nDev);
    std::memcpy(d.nUID, c->nUID, VLX_UID_SIZE);
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_GetPrevOpData(uint32_t nDev, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nDie, uint32_t)
{
    if (!IsOpenDev(nDev) || nDie > 1 || !pMBuf)
        return VLX_LLD_INVALID_PARAM;
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    Wr(c, VLX_ZPN_4K_START_ADDR2, uint16_t(nDie << 15));
    VLX_PAM_TransFromNAND(pMBuf, Reg(c, VLX_ZPN_4K_DATA_MB00), kPageSize);
    if (pSBuf) {
        uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
        GatherUserSpare(c, user);
        VLX_ZPN_4K_UnpackSpare(user, pSBuf);
    }
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_IOCtl(uint32_t nDev, uint32_t nCode, uint8_t* pBufI, uint32_t nLenI, uint8_t* pBufO,
                           uint32_t nLenO, uint32_t* pByteRet)
{
    if (!IsOpenDev(nDev))
        return VLX_LLD_INVALID_PARAM;
    const Plexnand4kCxt* c = g_pstCxt[nDev];
    auto set_ioctl_record = [&](uint32_t nDie) {
        g_pstShMem[nDev]->stDie[nDie] = PreOp{VLX_ZPN_4K_PREOP_IOCTL, 0xFFFF, 0xFFFF, 0};
    };
    if (pByteRet)
        *pByteRet = 0;
    VLXResult r;
    uint32_t nDie = 0;
    switch (nCode) {
        case VLX_LLD_IOCTL_OTP_LOCK:
            if (!pBufI || nLenI != 4)
                return VLX_LLD_INVALID_PARAM;
            r = OtpLock(nDev, le32_get(pBufI));
            if (r == VLX_LLD_INVALID_PARAM)
                return r;
            break;
        case VLX_LLD_IOCTL_OTP_GET_INFO:
            if (!pBufO || nLenO != 4)
                return VLX_LLD_INVALID_PARAM;
            le32_put(pBufO, OtpState(nDev));
            r = VLX_LLD_SUCCESS;
            break;
        case VLX_LLD_IOCTL_LOCK_TIGHT:
        case VLX_LLD_IOCTL_LOCK_BLOCK:
        case VLX_LLD_IOCTL_UNLOCK_BLOCK: {
            if (!pBufI || nLenI != 8 || !pBufO || nLenO != 4)
                return VLX_LLD_INVALID_PARAM;
            LLDProtectionArg arg{le32_get(pBufI), le32_get(pBufI + 4)};
            if (!ValidBlocks(nDev, arg.nStartBlk, arg.nBlks))
                return VLX_LLD_INVALID_PARAM;
            uint32_t nFail = arg.nStartBlk;
            r = LockBlocks(nDev, LockCmdOf(nCode), arg, &nFail);
            le32_put(pBufO, nFail);
            if (pByteRet)
                *pByteRet = 4;
            nDie = DieOf(c, nFail);
            break;
        }
        case VLX_LLD_IOCTL_GET_LOCK_STAT: {
            if (!pBufI || nLenI != 4 || !pBufO || nLenO != 4)
                return VLX_LLD_INVALID_PARAM;
            const uint32_t nBlk = le32_get(pBufI);
            if (!ValidBlocks(nDev, nBlk))
                return VLX_LLD_INVALID_PARAM;
            AddressBlock(c, nBlk);
            le32_put(pBufO, Rd(c, VLX_ZPN_4K_WR_PROTECT_STAT));
            if (pByteRet)
                *pByteRet = 4;
            nDie = DieOf(c, nBlk);
            r = VLX_LLD_SUCCESS;
            break;
        }
        case VLX_LLD_IOCTL_UNLOCK_ALLBLK: {
            if (!pBufI || nLenI != 4)
                return VLX_LLD_INVALID_PARAM;
            const uint32_t nBlk = le32_get(pBufI);
            if (!ValidBlocks(nDev, nBlk))
                return VLX_LLD_INVALID_PARAM;
            AddressBlock(c, nBlk);
            Wr(c, VLX_ZPN_4K_START_BLK_ADDR, uint16_t(nBlk & c->nFBAMask));
            r = SimpleCommand(c, VLX_ZPN_4K_CMD_UNLOCK_ALLBLOCK, INT_MASTER_READY);
            nDie = DieOf(c, nBlk);
            break;
        }
        case VLX_LLD_IOCTL_HOT_RESET:
        case VLX_LLD_IOCTL_CORE_RESET:
            if (nCode == VLX_LLD_IOCTL_HOT_RESET) {
                r = SimpleCommand(c, VLX_ZPN_4K_CMD_HOT_RESET, INT_RESET_READY);
                Wr(c, VLX_ZPN_4K_SYS_CONF1, c->nSysConf1);
            } else {
                r = CoreReset(nDev);
            }
            for (uint32_t d = 0; d < NumOfDies(nDev); ++d)
                set_ioctl_record(d);
            return r;
        case VLX_LLD_IOCTL_OTP_ACCESS:
            if (!pBufI || nLenI != 4)
                return VLX_LLD_INVALID_PARAM;
            nDie = le32_get(pBufI);
            if (nDie >= NumOfDies(nDev))
                return VLX_LLD_INVALID_PARAM;
            r = OtpAccess(nDev, nDie);
            break;
        default: return VLX_LLD_IOCTL_NOT_SUPPORT;
    }
    set_ioctl_record(nDie < NumOfDies(nDev) ? nDie : 0);
    return r;
}

VLXResult VLX_ZPN_4K_InitLLDStat() { return VLX_LLD_SUCCESS; }

VLXResult VLX_ZPN_4K_GetStat(VLXLLDStat* pstStat)
{
    if (pstStat)
        std::memset(pstStat, 0, sizeof *pstStat);
    return 0;
}

VLXResult VLX_ZPN_4K_GetBlockInfo(uint32_t nDev, uint32_t nPbn, uint32_t* pBlockType, uint32_t* pPgsPerBlk)
{
    if (!ValidPage(nDev, nPbn, 0) || !pBlockType || !pPgsPerBlk)
        return VLX_LLD_INVALID_PARAM;
    *pBlockType = 1;
    *pPgsPerBlk = kPagesPerBlk;
    return VLX_LLD_SUCCESS;
}

VLXResult VLX_ZPN_4K_GetPlatformInfo(uint32_t nDev, LLDPlatformInfo* pLLDPltInfo)
{
    if (nDev >= VLX_MAX_DEVS || !pLLDPltInfo)
        return VLX_LLD_INVALID_PARAM;
    if (!IsOpenDev(nDev))
        return VLX_LLD_OPEN_FAILURE;
    const uint32_t nBase = g_pstCxt[nDev]->nBaseAddr;
    *pLLDPltInfo = LLDPlatformInfo{0,
                                   nBase + VLX_ZPN_4K_CMD,
                                   nBase + VLX_ZPN_4K_START_ADDR1,
                                   nBase + VLX_ZPN_4K_MID,
                                   nBase + VLX_ZPN_4K_CTRL_STAT,
                                   0,
                                   0,
                                   0,
                                   0};
    return VLX_LLD_SUCCESS;
}

void VLX_ZPN_4K_LinkLFT(VLXLowFuncTbl& t)
{
    t.LLD_Init = VLX_ZPN_4K_Init;
    t.LLD_Open = VLX_ZPN_4K_Open;
    t.LLD_Close = VLX_ZPN_4K_Close;
    t.LLD_Erase = VLX_ZPN_4K_Erase;
    t.LLD_ChkBadBlk = VLX_ZPN_4K_ChkBadBlk;
    t.LLD_FlushOp = VLX_ZPN_4K_FlushOp;
    t.LLD_GetDevSpec = VLX_ZPN_4K_GetDevSpec;
    t.LLD_Read = VLX_ZPN_4K_Read;
    t.LLD_ReadOptimal = VLX_ZPN_4K_ReadOptimal;
    t.LLD_Write = VLX_ZPN_4K_Write;
    t.LLD_CopyBack = VLX_ZPN_4K_CopyBack;
    t.LLD_GetPrevOpData = VLX_ZPN_4K_GetPrevOpData;
    t.LLD_IOCtl = VLX_ZPN_4K_IOCtl;
    t.LLD_InitLLDStat = VLX_ZPN_4K_InitLLDStat;
    t.LLD_GetStat = VLX_ZPN_4K_GetStat;
    t.LLD_GetBlockInfo = VLX_ZPN_4K_GetBlockInfo;
    t.LLD_GetNANDCtrllerInfo = VLX_ZPN_4K_GetPlatformInfo;
}
