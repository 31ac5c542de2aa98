// The log's records as bytes: headers, sub-logs, tails, lazy batches, the open-unlink
// slots and the log-creation record, each field read and written on its own. Every reader
// checks what it reads against the record's used size: a log is outside input after a cut.
#include <cstring>

#include "qfat_addon_log.h"
#include "qfat_addon_xattr.h"

namespace {

constexpr uint32_t kOffVer = LogHeader::udwLogVer, kOffType = LogHeader::udwLogType, kOffSeq = LogHeader::udwSeqNum,
                   kOffFlag = LogHeader::uwFlag, kOffUsed = LogHeader::wUsedSize;
constexpr uint32_t kMaxNameLen = 255;

uint32_t SubLogBodySize(uint16_t uwType)
{
    switch (uwType) {
        case LM_SUBLOG_NONE: return SUBLOG_NONE_SIZE;
        case LM_SUBLOG_ALLOC_FAT:
        case LM_SUBLOG_DEALLOC_FAT: return SUBLOG_FAT_SIZE;
        case LM_SUBLOG_UPDATE_DE: return SUBLOG_UPDATE_DE_SIZE;
        case LM_SUBLOG_CREATE_DE: return SUBLOG_CREATE_DE_SIZE;
        case LM_SUBLOG_DELETE_DE: return SUBLOG_DELETE_DE_SIZE;
        case LM_SUBLOG_SET_EA:
        case LM_SUBLOG_DELETE_EA: return SUBLOG_EA_SIZE;
        case LM_SUBLOG_UPDATE_ROOT_EA: return SUBLOG_UPDATE_ROOT_EA_SIZE;
        default: return 0;
    }
}

// Bytes of a sub-log's variable part, or -1 when its counts are out of range.
int64_t SubLogTail(uint16_t uwType, const uint8_t* p)
{
    if (uwType == LM_SUBLOG_ALLOC_FAT || uwType == LM_SUBLOG_DEALLOC_FAT) {
        auto n = static_cast<int32_t>(le32_get(p + SubLogFat::dwValidEntryCount));
        return n < 0 ? -1 : int64_t{8} * n;
    }
    if (uwType == LM_SUBLOG_CREATE_DE) {
        auto wNameLen = static_cast<int16_t>(le16_get(p + SubLogCreateDe::wNameLen));
        auto wInExtra = static_cast<int16_t>(le16_get(p + SubLogCreateDe::wNameInExtra));
        auto dwDeCount = static_cast<int32_t>(le32_get(p + SubLogCreateDe::dwDeCount));
        if (wNameLen < 0 || static_cast<uint32_t>(wNameLen) > kMaxNameLen || wInExtra < 0 || wInExtra > 1 ||
            dwDeCount < 0 || dwDeCount > FAT_DE_COUNT_MAX + 1)
            return -1;
        return wInExtra == 0 ? int64_t{2} * ((wNameLen + 1) & ~1) : 0;
    }
    if (uwType == LM_SUBLOG_DELETE_DE) {
        auto dwDeCount = static_cast<int32_t>(le32_get(p + SubLogDeleteDe::dwDeCount));
        return dwDeCount < 0 || dwDeCount > FAT_DE_COUNT_MAX + 1 ? -1 : 0;
    }
    return 0;
}

bool HasBatchRecordsOnly(const uint8_t* p, uint32_t dwSize, uint32_t* pdwLogSize)
{
    uint32_t off = 0, dwSum = 0;
    uint32_t udwPrevSeq = 0;
    for (bool bFirst = true;; bFirst = false) {
        if (off + LOG_CONFIRM_SIZE > dwSize)
            return false;
        if (!bFirst && le32_get(p + off) == _LLW_CONFIRM) {
            *pdwLogSize = le32_get(p + off + LogConfirm::dwLogSize);
            return *pdwLogSize == dwSum + LOG_CONFIRM_SIZE;
        }
        if (off + LOG_HEADER_SIZE > dwSize || qfat_log_checkHeader(p + off) != QFAT_OK)
            return false;
        LogType t = le32_get(p + off + kOffType);
        uint32_t f = le32_get(p + off + kOffFlag);
        uint32_t seq = le32_get(p + off + kOffSeq);
        if (!(t & LM_LOG_FLAG_LLW) || ((f & LM_FLAG_LLW_BEGIN) != 0) != bFirst)
            return false;
        if (!bFirst && !qfat_log_isSuccessor(udwPrevSeq, seq))
            return false;
        auto used = static_cast<int16_t>(le16_get(p + off + kOffUsed));
        if (used < static_cast<int16_t>(LOG_HEADER_SIZE + SUBLOG_NONE_SIZE) ||
            off + static_cast<uint32_t>(used) + LOG_CONFIRM_SIZE > dwSize)
            return false;
        uint32_t sub = LOG_HEADER_SIZE;
        SubLogView v{};
        bool bLast = false;
        while (!bLast) {
            if (qfat_log_nextSubLog(p + off, static_cast<uint32_t>(used), &sub, &v) != QFAT_OK)
                return false;
            bLast = v.uwNextSLFlag == LM_SUBLOG_FLAG_LAST;
        }
        if (sub != static_cast<uint32_t>(used))
            return false;
        udwPrevSeq = seq;
        dwSum += static_cast<uint32_t>(used);
        off += static_cast<uint32_t>(used);
    }
}

}  // namespace

uint32_t qfat_log_logId(LogType dwType)
{
    uint32_t v = dwType & ~LM_LOG_FLAG_MASK & LM_LOG_MASK;
    if (v == 0)
        return _MAX_LOG_TYPE;
    if ((v & (v - 1)) != 0)
        return _MAX_LOG_TYPE + 1;
    uint32_t id = 1;
    while (v >>= 1)
        ++id;
    return id;
}

QFatErr qfat_log_checkHeader(const uint8_t* pRecord)
{
    uint32_t udwVer = le32_get(pRecord + kOffVer);
    LogType t = le32_get(pRecord + kOffType);
    if (udwVer == 0 || t == 0 || (t & LM_LOG_FLAG_BACKUP))
        return _ENO_VALID_LOG;
    if (udwVer != _LOG_VERSION)
        return _EINVALID_LOG_VER;
    return qfat_log_logId(t) >= _MAX_LOG_TYPE ? QFAT_EINVALID : QFAT_OK;
}

bool qfat_log_isSuccessor(uint32_t udwPrev, uint32_t udwNext)
{
    return udwNext == udwPrev + 1 || (udwPrev == _MAX_SEQNUM && udwNext == 0);
}

QFatErr qfat_log_nextSubLog(const uint8_t* pRecord, uint32_t dwUsedSize, uint32_t* pdwOffset, SubLogView* pView)
{
    uint32_t off = *pdwOffset;
    if (off + SUBLOG_NONE_SIZE > dwUsedSize)
        return QFAT_EINVALID;
    const uint8_t* p = pRecord + off;
    pView->uwNextSLFlag = le16_get(p + SubLogHeader::uwNextSLFlag);
    pView->uwSublogType = le16_get(p + SubLogHeader::uwSublogType);
    if (pView->uwNextSLFlag != LM_SUBLOG_FLAG_CONTINUE && pView->uwNextSLFlag != LM_SUBLOG_FLAG_LAST)
        return QFAT_EINVALID;
    uint32_t dwBase = SubLogBodySize(pView->uwSublogType);
    if (dwBase == 0 || off + dwBase > dwUsedSize)
        return QFAT_EINVALID;
    int64_t tail = SubLogTail(pView->uwSublogType, p);
    if (tail < 0 || off + dwBase + static_cast<uint64_t>(tail) > dwUsedSize)
        return QFAT_EINVALID;
    pView->p = p;
    pView->dwSize = dwBase + static_cast<uint32_t>(tail);
    *pdwOffset = off + pView->dwSize;
    return QFAT_OK;
}

QFatErr qfat_log_checkSlotRecord(const uint8_t* pRecord, uint32_t dwSectorSize)
{
    QFatErr r = qfat_log_checkHeader(pRecord);
    if (r != QFAT_OK)
        return r;
    auto used = static_cast<int16_t>(le16_get(pRecord + kOffUsed));
    constexpr int32_t kMin = LOG_HEADER_SIZE + SUBLOG_NONE_SIZE + LOG_TAIL_SIZE;
    if (used < kMin || static_cast<uint32_t>(used) > dwSectorSize)
        return QFAT_EINVALID;
    uint32_t dwBody = static_cast<uint32_t>(used) - LOG_TAIL_SIZE;
    if (le32_get(pRecord + dwBody + LogTail::udwInvertedSeqNum) != ~le32_get(pRecord + kOffSeq))
        return QFAT_EINVALID;
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView v{};
    do {
        if (qfat_log_nextSubLog(pRecord, dwBody, &off, &v) != QFAT_OK)
            return QFAT_EINVALID;
    } while (v.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    return off == dwBody ? QFAT_OK : QFAT_EINVALID;
}

QFatErr qfat_log_checkBatch(const uint8_t* pBatch, uint32_t dwSize, uint32_t* pdwLogSize)
{
    return HasBatchRecordsOnly(pBatch, dwSize, pdwLogSize) ? QFAT_OK : QFAT_ENOENT;
}

bool qfat_log_getCreateInfo(const uint8_t* p, LogCreatInfo* pInfo)
{
    if (std::memcmp(p, QFAT_LOG_CREATE_INFO_SIGNATURE, QFAT_LOG_CREATE_INFO_SIGNATURE_SIZE) != 0)
        return false;
    pInfo->dwDeStartCluster = le32_get(p + 12);
    pInfo->dwDeStartOffset = le32_get(p + 16);
    pInfo->dwDeCount = le32_get(p + 20);
    pInfo->dwStartCluster = le32_get(p + 24);
    return true;
}

void qfat_log_putCreateInfo(uint8_t* p, const LogCreatInfo* pInfo)
{
    std::memcpy(p, QFAT_LOG_CREATE_INFO_SIGNATURE, QFAT_LOG_CREATE_INFO_SIGNATURE_SIZE);
    le32_put(p + 12, pInfo->dwDeStartCluster);
    le32_put(p + 16, pInfo->dwDeStartOffset);
    le32_put(p + 20, pInfo->dwDeCount);
    le32_put(p + 24, pInfo->dwStartCluster);
}

void qfat_log_clearCreateInfo(uint8_t* p) { std::memset(p, 0, LOG_CREATE_INFO_SIZE); }

// ---- Building records ------------------------------------------------------------------------

int16_t LogRecord::UsedSize() const { return static_cast<int16_t>(le16_get(p + kOffUsed)); }
void LogRecord::SetUsedSize(int32_t n) { le16_put(p + kOffUsed, static_cast<uint16_t>(n)); }
LogType LogRecord::Type() const { return le32_get(p + kOffType); }
void LogRecord::SetType(LogType t) { le32_put(p + kOffType, t); }
uint32_t LogRecord::Flag() const { return le32_get(p + kOffFlag); }
void LogRecord::AddFlag(uint32_t f) { le32_put(p + kOffFlag, Flag() | f); }
void LogRecord::ClearFlag(uint32_t f) { le32_put(p + kOffFlag, Flag() & ~f); }

void qfat_log_startRecord(LogRecord* pRec, uint8_t* pBuff, int32_t dwSectorSize, LogType dwType, bool bSync)
{
    std::memset(pBuff, 0, static_cast<size_t>(dwSectorSize));
    pRec->p = pBuff;
    pRec->dwSectorSize = dwSectorSize;
    le32_put(pBuff + kOffVer, _LOG_VERSION);
    le32_put(pBuff + kOffType, dwType);
    le32_put(pBuff + kOffFlag, bSync ? LM_FLAG_SYNC : 0);
    pRec->SetUsedSize(LOG_HEADER_SIZE);
}

uint8_t* qfat_log_beginSubLog(LogRecord* pRec, uint16_t uwType, bool bLast)
{
    uint8_t* p = pRec->p + pRec->UsedSize();
    le16_put(p + SubLogHeader::uwNextSLFlag, bLast ? LM_SUBLOG_FLAG_LAST : LM_SUBLOG_FLAG_CONTINUE);
    le16_put(p + SubLogHeader::uwSublogType, uwType);
    return p;
}

void qfat_log_genNone(LogRecord* pRec, bool bLast)
{
    qfat_log_beginSubLog(pRec, LM_SUBLOG_NONE, bLast);
    pRec->SetUsedSize(pRec->UsedSize() + SUBLOG_NONE_SIZE);
}

void qfat_log_genFat(LogRecord* pRec, uint16_t uwType, const LogFatRun* pRun, int32_t dwReserve, bool bLast)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, uwType, bLast);
    le32_put(p + SubLogFat::udwCluster, pRun->udwCluster);
    le32_put(p + SubLogFat::udwPrevEOF, pRun->udwPrevEOF);
    le32_put(p + SubLogFat::dwCount, pRun->dwCount);
    le32_put(p + SubLogFat::udwFirstCluster, pRun->udwFirstCluster);
    le32_put(p + SubLogFat::udwHPAType, pRun->udwHPAType);
    int32_t n = pRun->pVC != nullptr ? pRun->pVC->dwValidEntryCount : 0;
    int32_t used = pRec->UsedSize() + SUBLOG_FAT_SIZE;
    if ((pRec->Flag() & LM_FLAG_SYNC) || used + 8 * n + dwReserve > pRec->dwSectorSize) {
        le32_put(p + SubLogFat::dwValidEntryCount, 0);
        pRec->AddFlag(LM_FLAG_SYNC);
    } else {
        le32_put(p + SubLogFat::dwValidEntryCount, static_cast<uint32_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            le32_put(p + SubLogFat::pVCE + 8 * i, pRun->pVC->pVCE[i].dwCluster);
            le32_put(p + SubLogFat::pVCE + 8 * i + 4, pRun->pVC->pVCE[i].dwCount);
        }
        used += 8 * n;
        if (n > 0)
            pRec->AddFlag(LM_FLAG_FAT_DIRTY);
    }
    pRec->SetUsedSize(used);
}

namespace {
void PutOwner(uint8_t* p, const XDEInfo& o)
{
    le32_put(p, o.dwUID);
    le32_put(p + 4, o.dwGID);
    le32_put(p + 8, o.dwPerm);
}
}  // namespace

void qfat_log_genUpdateDe(LogRecord* pRec, uint32_t dwCluster, uint32_t dwOffset, const FatDeSFN* pOld,
                          const FatDeSFN* pNew, bool bLast, const XDEInfo* pOldOwner, const XDEInfo* pNewOwner)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, LM_SUBLOG_UPDATE_DE, bLast);
    le32_put(p + SubLogUpdateDe::dwClusterSFNE, dwCluster);
    le32_put(p + SubLogUpdateDe::dwOffsetSFNE, dwOffset);
    if (pOld != nullptr)
        std::memcpy(p + SubLogUpdateDe::stOldDE, pOld, FAT_DE_SIZE);
    std::memcpy(p + SubLogUpdateDe::stNewDE, pNew, FAT_DE_SIZE);
    bool bOwner = pOldOwner != nullptr && pNewOwner != nullptr;
    le32_put(p + SubLogUpdateDe::bUpdateXDE, bOwner ? 1 : 0);
    if (bOwner) {
        PutOwner(p + SubLogUpdateDe::stOldXDEInfo, *pOldOwner);
        PutOwner(p + SubLogUpdateDe::stNewXDEInfo, *pNewOwner);
    }
    pRec->SetUsedSize(pRec->UsedSize() + SUBLOG_UPDATE_DE_SIZE);
}

void qfat_log_genCreateDe(LogRecord* pRec, const LogDeSet* pSet, const wchar16* psName, int32_t dwNameLen,
                          int32_t dwReserve, bool bLast)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, LM_SUBLOG_CREATE_DE, bLast);
    le32_put(p + SubLogCreateDe::dwCluster, pSet->dwCluster);
    le32_put(p + SubLogCreateDe::dwDeStartCluster, pSet->dwDeStartCluster);
    le32_put(p + SubLogCreateDe::dwDeStartOffset, pSet->dwDeStartOffset);
    le32_put(p + SubLogCreateDe::dwDeCount, static_cast<uint32_t>(pSet->dwDeCount));
    le32_put(p + SubLogCreateDe::udwUid, pSet->udwUid);
    le32_put(p + SubLogCreateDe::udwGid, pSet->udwGid);
    le16_put(p + SubLogCreateDe::uwPerm, pSet->uwPerm);
    le16_put(p + SubLogCreateDe::wNameInExtra, 0);
    le16_put(p + SubLogCreateDe::wExtraNo, static_cast<uint16_t>(-1));
    std::memcpy(p + SubLogCreateDe::stDE, &pSet->stDE, FAT_DE_SIZE);
    int32_t used = pRec->UsedSize() + SUBLOG_CREATE_DE_SIZE;
    int32_t dwInline = 2 * ((dwNameLen + 1) & ~1);
    if (psName == nullptr || dwNameLen == 0) {
        le16_put(p + SubLogCreateDe::wNameLen, 0);
        pRec->AddFlag(LM_FLAG_DE_DIRTY);
    } else if ((pRec->Flag() & LM_FLAG_SYNC) || used + dwInline + dwReserve > pRec->dwSectorSize) {
        le16_put(p + SubLogCreateDe::wNameLen, 0);
        pRec->AddFlag(LM_FLAG_SYNC);
    } else {
        le16_put(p + SubLogCreateDe::wNameLen, static_cast<uint16_t>(dwNameLen));
        for (int32_t i = 0; i < dwNameLen; ++i)
            le16_put(p + SubLogCreateDe::psName + 2 * i, psName[i]);
        used += dwInline;
        pRec->AddFlag(LM_FLAG_DE_DIRTY);
    }
    pRec->SetUsedSize(used);
}

void qfat_log_genDeleteDe(LogRecord* pRec, const LogDeSet* pSet, bool bLast)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, LM_SUBLOG_DELETE_DE, bLast);
    le32_put(p + SubLogDeleteDe::udwCluster, pSet->dwCluster);
    le32_put(p + SubLogDeleteDe::dwDeStartCluster, pSet->dwDeStartCluster);
    le32_put(p + SubLogDeleteDe::dwDeStartOffset, pSet->dwDeStartOffset);
    le32_put(p + SubLogDeleteDe::dwDeCount, static_cast<uint32_t>(pSet->dwDeCount));
    std::memcpy(p + SubLogDeleteDe::stDE, &pSet->stDE, FAT_DE_SIZE);
    pRec->SetUsedSize(pRec->UsedSize() + SUBLOG_DELETE_DE_SIZE);
}

void qfat_log_genEA(LogRecord* pRec, uint16_t uwType, uint32_t udwFirstCluster, uint32_t udwDelOffset,
                    uint32_t udwInsOffset, const EAMain* pMain, const EAEntry* pEntry, bool bLast)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, uwType, bLast);
    le32_put(p + SubLogEA::udwFirstCluster, udwFirstCluster);
    le32_put(p + SubLogEA::udwDelOffset, udwDelOffset);
    le32_put(p + SubLogEA::udwInsOffset, udwInsOffset);
    qfat_ea_putMain(p + SubLogEA::stEAMain, *pMain);
    qfat_ea_putEntry(p + SubLogEA::stEAEntry, *pEntry);
    pRec->SetUsedSize(pRec->UsedSize() + SUBLOG_EA_SIZE);
}

void qfat_log_genUpdateRootEA(LogRecord* pRec, uint32_t udwOldFirstCluster, uint32_t udwNewFirstCluster, bool bLast)
{
    uint8_t* p = qfat_log_beginSubLog(pRec, LM_SUBLOG_UPDATE_ROOT_EA, bLast);
    le32_put(p + SubLogUpdateRootEA::udwOldFirstCluster, udwOldFirstCluster);
    le32_put(p + SubLogUpdateRootEA::udwNewFirstCluster, udwNewFirstCluster);
    pRec->SetUsedSize(pRec->UsedSize() + SUBLOG_UPDATE_ROOT_EA_SIZE);
}

// ---- Open-unlink slots ---------------------------------------------------------------------

bool qfat_log_decodeOUSlot(const uint8_t* pSector, OULogSlot* pSlot)
{
    *pSlot = OULogSlot{};
    uint32_t n = le32_get(pSector + OULogHeader::udwValidEntry);
    if (le32_get(pSector + OULogHeader::udwLogVer) != _LOG_VERSION ||
        le32_get(pSector + OULogHeader::udwLogType) != LM_LOG_OPEN_UNLINK || n > LOG_OPEN_UNLINK_ENTRY_SLOT)
        return false;
    std::memcpy(pSlot->pBitmap, pSector + OULogHeader::pBitmap, LOG_OPEN_UNLINK_BITMAP_BYTE);
    uint32_t dwBits = 0;
    for (uint8_t b : pSlot->pBitmap)
        dwBits += static_cast<uint32_t>(__builtin_popcount(b));
    // A count that disagrees with the bitmap is not a slot this engine wrote.
    if (dwBits != n) {
        *pSlot = OULogSlot{};
        return false;
    }
    pSlot->udwValidEntry = n;
    for (uint32_t i = 0; i < LOG_OPEN_UNLINK_ENTRY_SLOT; ++i)
        pSlot->pdwEntries[i] = le32_get(pSector + LOG_OPEN_UNLINK_HEADER_SIZE + 4 * i);
    return true;
}

void qfat_log_encodeOUSlot(const OULogSlot* pSlot, uint8_t* pSector, uint32_t dwSectorSize)
{
    std::memset(pSector, 0, dwSectorSize);
    le32_put(pSector + OULogHeader::udwLogVer, _LOG_VERSION);
    le32_put(pSector + OULogHeader::udwLogType, LM_LOG_OPEN_UNLINK);
    le32_put(pSector + OULogHeader::udwValidEntry, pSlot->udwValidEntry);
    std::memcpy(pSector + OULogHeader::pBitmap, pSlot->pBitmap, LOG_OPEN_UNLINK_BITMAP_BYTE);
    for (uint32_t i = 0; i < LOG_OPEN_UNLINK_ENTRY_SLOT; ++i)
        le32_put(pSector + LOG_OPEN_UNLINK_HEADER_SIZE + 4 * i, pSlot->pdwEntries[i]);
}
