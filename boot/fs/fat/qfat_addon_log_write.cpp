// Writing the log ahead of the metadata: the ring of 64 slots with its sequence numbers,
// resets and checkpoints, and the lazy writer that gathers small records of one volume in
// one 4096-byte batch, written before any sector that depends on it.
#include <cstring>

#include "qfat_addon_fcc.h"
#include "qfat_addon_log.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t kVolLogInfoCount = 8;
constexpr QFatCacheFlag kLogIO = QFAT_CACHE_DATA_LOG | QFAT_CACHE_DIRECT_IO;

struct VolLogInfo {
    bool bInUse;
    LogInfo stLogInfo;
};

struct LogMain {
    VolLogInfo stVolLogInfo[kVolLogInfoCount];
    LogLazyWriter stLLW;
    uint32_t dwValidityFlag;
};
// One per engine, in static storage: the boot loader's pool never takes memory back, and
// the engine starts and stops many times in one boot.
LogMain gstLogMain;
LogMain* gpLogMain = nullptr;

void EmptyWriter(LogLazyWriter* pLLW)
{
    pLLW->pVol = nullptr;
    pLLW->wLogSlot = _LLW_SLOT_NOT_ASSIGNED;
    pLLW->wRecentLLSize = 0;
    pLLW->pCurPtr = pLLW->pBuff;
}

uint32_t SectorSize(const QFatVol* pVol) { return static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize); }
uint32_t BatchSlots(const QFatVol* pVol) { return LOG_LLW_CACHE_SIZE >> pVol->stVolInfo.wSectorSizeBits; }

uint32_t NextSeq(LogInfo* pLI) { return ++pLI->udwSeqNum; }

// The new short entry a lazy record describes and the cluster list of its ALLOC_FAT.
struct LazyView {
    uint8_t* pNewDE;
    uint8_t* pFat;
};
bool ViewLazy(uint8_t* pRec, LazyView* pView)
{
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pRec + 16)));
    *pView = LazyView{};
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView v{};
    do {
        if (qfat_log_nextSubLog(pRec, used, &off, &v) != QFAT_OK)
            return false;
        uint8_t* p = pRec + (v.p - pRec);
        if (v.uwSublogType == LM_SUBLOG_UPDATE_DE && pView->pNewDE == nullptr)
            pView->pNewDE = p + SubLogUpdateDe::stNewDE;
        else if (v.uwSublogType == LM_SUBLOG_CREATE_DE && pView->pNewDE == nullptr)
            pView->pNewDE = p + SubLogCreateDe::stDE;
        else if (v.uwSublogType == LM_SUBLOG_ALLOC_FAT && pView->pFat == nullptr)
            pView->pFat = p;
    } while (v.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    return pView->pNewDE != nullptr && pView->pFat != nullptr;
}

uint32_t DeFirstCluster(const QFatVol* pVol, const uint8_t* pDE)
{
    return DeGetCluster(reinterpret_cast<const FatDeSFN*>(pDE), VolIsFat32(pVol));
}

// Appends the new record's extents to the last record of the batch when both describe
// appends to one chain; true when merged.
bool MergeLazy(QFatVol* pVol, LogLazyWriter* pLLW, LogRecord* pRec)
{
    if (pLLW->wRecentLLSize == 0)
        return false;
    uint8_t* pLast = pLLW->pCurPtr - pLLW->wRecentLLSize;
    LogType tLast = le32_get(pLast + LogHeader::udwLogType), tNew = pRec->Type();
    if (!((tLast & ~LM_LOG_FLAG_MASK) & LM_LOG_LLW_FLAG_MASK) || tLast != tNew)
        return false;
    LazyView a{}, b{};
    if (!ViewLazy(pLast, &a) || !ViewLazy(pRec->p, &b))
        return false;
    if (DeFirstCluster(pVol, a.pNewDE) != DeFirstCluster(pVol, b.pNewDE))
        return false;
    uint32_t na = le32_get(a.pFat + SubLogFat::dwValidEntryCount), nb = le32_get(b.pFat + SubLogFat::dwValidEntryCount);
    uint32_t dwMax = (SectorSize(pVol) - 156) / 8;
    if (na + nb > dwMax)
        return false;
    // Extents are the last part of the record: the batch's end is the end of the list.
    if (a.pFat + SubLogFat::pVCE + 8 * na != pLLW->pCurPtr)
        return false;
    uint32_t udwPrevEOF = le32_get(b.pFat + SubLogFat::udwPrevEOF);
    if (na > 0 && udwPrevEOF != 0) {
        const uint8_t* e = a.pFat + SubLogFat::pVCE + 8 * (na - 1);
        if (udwPrevEOF != le32_get(e) + le32_get(e + 4) - 1)
            return false;
    }
    if (pLLW->pCurPtr + 8 * nb + LOG_CONFIRM_SIZE > pLLW->pBuff + LOG_LLW_CACHE_SIZE)
        return false;
    uint32_t dwAdded = 0;
    for (uint32_t i = 0; i < nb; ++i) {
        uint32_t c = le32_get(b.pFat + SubLogFat::pVCE + 8 * i), n = le32_get(b.pFat + SubLogFat::pVCE + 8 * i + 4);
        uint8_t* pTail = a.pFat + SubLogFat::pVCE + 8 * (na - 1);
        if (na > 0 && le32_get(pTail) + le32_get(pTail + 4) == c) {
            le32_put(pTail + 4, le32_get(pTail + 4) + n);
            continue;
        }
        le32_put(a.pFat + SubLogFat::pVCE + 8 * na, c);
        le32_put(a.pFat + SubLogFat::pVCE + 8 * na + 4, n);
        ++na;
        ++dwAdded;
    }
    std::memcpy(a.pNewDE, b.pNewDE, FAT_DE_SIZE);
    le32_put(a.pFat + SubLogFat::dwCount,
             le32_get(a.pFat + SubLogFat::dwCount) + le32_get(b.pFat + SubLogFat::dwCount));
    le32_put(a.pFat + SubLogFat::dwValidEntryCount, na);
    if (le32_get(a.pFat + SubLogFat::udwFirstCluster) == 0 && na > 0)
        le32_put(a.pFat + SubLogFat::udwFirstCluster, le32_get(a.pFat + SubLogFat::pVCE));
    le16_put(pLast + LogHeader::wUsedSize, static_cast<uint16_t>(le16_get(pLast + LogHeader::wUsedSize) + 8 * dwAdded));
    pLLW->pCurPtr += 8 * dwAdded;
    pLLW->wRecentLLSize = static_cast<int16_t>(pLLW->wRecentLLSize + 8 * dwAdded);
    le32_put(pLast + LogHeader::uwFlag, le32_get(pLast + LogHeader::uwFlag) | pRec->Flag());
    return true;
}

// Offers a record to the lazy writer: QFAT_DONE when taken, QFAT_OK when not.
QFatErr OfferLazy(QFatVol* pVol, LogRecord* pRec, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    LogLazyWriter* pLLW = pLI->pLLW;
    if (!(pVol->dwFlag & VOL_ADDON_LLW))
        return QFAT_OK;
    if (pVol->dwFlag & VOL_ADDON_FULL_LLW)
        pRec->SetType(pRec->Type() | LM_LOG_FLAG_LLW);
    if (!(pRec->Type() & LM_LOG_FLAG_LLW))
        return qfat_log_flushLLW(pVol, pCxt);
    QFatErr r = QFAT_OK;
    if (pLLW->pVol != nullptr && pLLW->pVol != pVol)
        r = qfat_log_flushLLW(pLLW->pVol, pCxt);
    auto dwSize = static_cast<uint32_t>(pRec->UsedSize());
    if (r >= 0 && pLLW->pCurPtr + dwSize + LOG_CONFIRM_SIZE > pLLW->pBuff + LOG_LLW_CACHE_SIZE)
        r = qfat_log_flushLLW(pVol, pCxt);
    if (r < 0)
        return r;
    if (pLLW->pCurPtr == pLLW->pBuff)
        pRec->AddFlag(LM_FLAG_LLW_BEGIN);
    else if (MergeLazy(pVol, pLLW, pRec))
        return QFAT_DONE;
    if (pLLW->wLogSlot == _LLW_SLOT_NOT_ASSIGNED) {
        if (static_cast<uint32_t>(pLI->wCurSlot) + BatchSlots(pVol) > LOG_MAX_SLOT || pLI->wCurSlot == 0) {
            r = qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
            if (r < 0)
                return r;
        }
        pLLW->pVol = pVol;
        pLLW->wLogSlot = pLI->wCurSlot;
        pLI->dwFlag &= ~LI_FLAG_NO_LOG;
    }
    le32_put(pRec->p + LogHeader::udwSeqNum, NextSeq(pLI));
    std::memcpy(pLLW->pCurPtr, pRec->p, dwSize);
    pLLW->pCurPtr += dwSize;
    pLLW->wRecentLLSize = static_cast<int16_t>(dwSize);
    return QFAT_DONE;
}

void EmptyRecord(LogRecord* pRec, uint8_t* pBuff, int32_t dwSectorSize, LogType dwType, bool bSync)
{
    qfat_log_startRecord(pRec, pBuff, dwSectorSize, dwType, bSync);
    qfat_log_genNone(pRec, true);
}

}  // namespace

QFatErr qfat_log_init()
{
    if (gpLogMain != nullptr)
        return QFAT_OK;
    gpLogMain = &gstLogMain;
    std::memset(gpLogMain, 0, sizeof(LogMain));
    EmptyWriter(&gpLogMain->stLLW);
    return QFAT_OK;
}

QFatErr qfat_log_terminate()
{
    gpLogMain = nullptr;
    return QFAT_OK;
}

LogLazyWriter* qfat_log_lazyWriter() { return gpLogMain != nullptr ? &gpLogMain->stLLW : nullptr; }

QFatErr qfat_log_attachInfo(QFatVol* pVol)
{
    if (gpLogMain == nullptr)
        return QFAT_ENOMEM;
    for (VolLogInfo& v : gpLogMain->stVolLogInfo) {
        if (v.bInUse)
            continue;
        v.bInUse = true;
        std::memset(&v.stLogInfo, 0, sizeof(v.stLogInfo));
        v.stLogInfo.uwPrevDirtyFlag = LM_FLAG_SYNC;
        pVol->stAddon.pLI = &v.stLogInfo;
        return QFAT_OK;
    }
    return QFAT_ENOMEM;
}

void qfat_log_releaseInfo(QFatVol* pVol)
{
    LogInfo* pLI = LI(pVol);
    if (pLI == nullptr || gpLogMain == nullptr)
        return;
    if (gpLogMain->stLLW.pVol == pVol)
        EmptyWriter(&gpLogMain->stLLW);
    for (VolLogInfo& v : gpLogMain->stVolLogInfo)
        if (&v.stLogInfo == pLI)
            v.bInUse = false;
    pVol->stAddon.pLI = nullptr;
    pVol->dwFlag &= ~(VOL_ADDON_LOGGING | VOL_ADDON_LLW | VOL_ADDON_FULL_LLW);
}

QFatErr qfat_log_readWriteLogSectors(QFatVol* pVol, uint32_t dwIndex, uint32_t dwCount, uint8_t* pBuff, bool bRead,
                                     ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    uint32_t dwSize = SectorSize(pVol);
    for (uint32_t done = 0; done < dwCount;) {
        // One request per run of consecutive volume sectors.
        uint32_t n = 1;
        while (done + n < dwCount && pLI->pdwSectors[dwIndex + done + n] == pLI->pdwSectors[dwIndex + done] + n)
            ++n;
        int32_t w = qfat_readWriteSectors(pVol, nullptr, pLI->pdwSectors[dwIndex + done], n,
                                          pBuff + static_cast<size_t>(done) * dwSize, kLogIO, bRead, pCxt);
        if (w != static_cast<int32_t>(n))
            return w < 0 ? w : QFAT_EIO;
        done += n;
    }
    return QFAT_OK;
}

QFatErr qfat_log_writeSlot(QFatVol* pVol, int32_t dwSlot, LogRecord* pRec, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    uint32_t seq = pLI->udwSeqNum + 1;
    le32_put(pRec->p + LogHeader::udwSeqNum, seq);
    int16_t used = pRec->UsedSize();
    le32_put(pRec->p + used, ~seq);
    pRec->SetUsedSize(used + LOG_TAIL_SIZE);
    std::memset(pRec->p + used + LOG_TAIL_SIZE, 0, static_cast<size_t>(pRec->dwSectorSize - used - LOG_TAIL_SIZE));
    QFatErr r = qfat_log_readWriteLogSectors(pVol, static_cast<uint32_t>(dwSlot), 1, pRec->p, false, pCxt);
    // The tail goes again so that the caller's record still reads as it built it.
    pRec->SetUsedSize(used);
    if (r < 0)
        return r;
    pLI->udwSeqNum = seq;
    pLI->uwPrevDirtyFlag = pRec->Flag();
    return QFAT_OK;
}

QFatErr qfat_log_flushLLW(QFatVol* pVol, ComCxt* pCxt)
{
    LogLazyWriter* pLLW = qfat_log_lazyWriter();
    if (pLLW == nullptr || pLLW->pVol != pVol || pLLW->pCurPtr == pLLW->pBuff)
        return QFAT_OK;
    LogInfo* pLI = LI(pVol);
    auto dwData = static_cast<uint32_t>(pLLW->pCurPtr - pLLW->pBuff);
    le32_put(pLLW->pCurPtr + LogConfirm::udwInvertedLogVer, _LLW_CONFIRM);
    le32_put(pLLW->pCurPtr + LogConfirm::dwLogSize, dwData + LOG_CONFIRM_SIZE);
    uint32_t dwSize = SectorSize(pVol);
    uint32_t dwTotal = dwData + LOG_CONFIRM_SIZE;
    uint32_t dwSectors = (dwTotal + dwSize - 1) / dwSize;
    std::memset(pLLW->pBuff + dwTotal, 0, dwSectors * dwSize - dwTotal);
    auto wSlot = static_cast<uint32_t>(pLLW->wLogSlot);
    QFatErr r = qfat_log_readWriteLogSectors(pVol, wSlot, dwSectors, pLLW->pBuff, false, pCxt);
    // A batch that did not reach the medium is dropped whole: the records it held are
    // not counted as written and the operations behind them are written through.
    EmptyWriter(pLLW);
    if (r < 0) {
        pLI->uwPrevDirtyFlag = LM_FLAG_SYNC;
        return r;
    }
    pLI->wCurSlot = static_cast<int16_t>((wSlot + dwSectors) % LOG_MAX_SLOT);
    pLI->uwPrevDirtyFlag = (pLI->uwPrevDirtyFlag & ~LM_FLAG_SYNC) | LM_FLAG_DE_DIRTY | LM_FLAG_FAT_DIRTY;
    return QFAT_OK;
}

// Once the metadata is complete on the medium, slot 0 gets the empty record at once:
// records left in the ring would otherwise be replayed over operations they describe as
// unfinished, should the power fail before the next record reaches slot 0.
QFatErr qfat_log_reset(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    if (pLI->dwFlag & LI_FLAG_NO_LOG)
        return QFAT_OK;
    QFatErr r = qfat_log_flushLLW(pVol, pCxt);
    if (r >= 0)
        r = qfat_fcc_syncVol(pVol, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0 && (dwFlag & QFAT_CACHE_SYNC))
        r = QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    LocalBuffer buf(SectorSize(pVol), pCxt);
    if (r >= 0 && !buf.Ok())
        r = QFAT_ENOMEM;
    if (r >= 0) {
        LogRecord rec{};
        EmptyRecord(&rec, buf.As<uint8_t>(), static_cast<int32_t>(SectorSize(pVol)), LM_LOG_NONE, false);
        r = qfat_log_writeSlot(pVol, 0, &rec, pCxt);
    }
    if (r < 0)
        return r;
    pLI->dwFlag |= LI_FLAG_NO_LOG;
    pLI->wCurSlot = 0;
    pLI->uwPrevDirtyFlag = 0;
    return QFAT_OK;
}

QFatErr qfat_log_cleanReset(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return qfat_log_reset(pVol, dwFlag, pCxt);
}

QFatErr qfat_log_writeRecord(QFatVol* pVol, LogRecord* pRec, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    QFatErr r = QFAT_OK;
    if (pRec->Flag() & LM_FLAG_SYNC) {
        // Metadata on the medium is complete before a record that cannot redo its own.
        r = qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
        pRec->ClearFlag(LM_FLAG_DE_DIRTY | LM_FLAG_FAT_DIRTY);
    } else {
        r = OfferLazy(pVol, pRec, pCxt);
        if (r == QFAT_DONE) {
            pLI->udwPrevLogType = pRec->Type();
            return QFAT_OK;
        }
        if (r >= 0 && pLI->wCurSlot == 0)
            r = qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
    }
    if (r < 0)
        return r;
    pRec->SetType(pRec->Type() & ~LM_LOG_FLAG_LLW);
    r = qfat_log_writeSlot(pVol, pLI->wCurSlot, pRec, pCxt);
    if (r < 0)
        return r;
    pLI->dwFlag &= ~LI_FLAG_NO_LOG;
    if (!(pRec->Flag() & LM_FLAG_SYNC))
        pLI->wCurSlot = static_cast<int16_t>((pLI->wCurSlot + 1) % static_cast<int32_t>(LOG_MAX_SLOT));
    pLI->udwPrevLogType = pRec->Type();
    return QFAT_OK;
}

QFatErr qfat_log_confirm(QFatNode* pNode, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    LogInfo* pLI = LI(pVol);
    if ((pLI->dwFlag & LI_FLAG_NO_LOG) || pLI->udwPrevLogType == 0 || pLI->udwPrevLogType == LM_LOG_CONFIRM)
        return QFAT_OK;
    LocalBuffer buf(SectorSize(pVol), pCxt);
    if (!buf.Ok())
        return QFAT_ENOMEM;
    LogRecord rec{};
    EmptyRecord(&rec, buf.As<uint8_t>(), static_cast<int32_t>(SectorSize(pVol)), LM_LOG_CONFIRM, true);
    return qfat_log_writeRecord(pVol, &rec, pCxt);
}

QFatErr qfat_log_operationFail(QFatVol* pVol, LogType dwType, QFatNode* pNode, ComCxt* pCxt)
{
    if (!LogIsOn(pVol))
        return QFAT_OK;
    QFatErr r1 = QFAT_OK;
    if ((dwType & (LM_LOG_UNLINK | LM_LOG_RENAME)) && pNode != nullptr)
        r1 = qfat_log_dropOU(pNode, pCxt);
    QFatErr r2 = qfat_log_cleanReset(pVol, QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, pCxt);
    return r1 | r2;
}

QFatErr qfat_log_syncVol(QFatVol* pVol, ComCxt* pCxt)
{
    return LogIsOn(pVol) ? qfat_log_flushLLW(pVol, pCxt) : QFAT_OK;
}

QFatErr qfat_log_afterSyncVol(QFatVol* pVol, QFatCacheFlag, ComCxt* pCxt)
{
    return LogIsOn(pVol) ? qfat_log_cleanReset(pVol, QFAT_CACHE_NONE, pCxt) : QFAT_OK;
}

QFatErr qfat_log_cacheCallBack(QFatVol* pVol, ComCxt* pCxt)
{
    return LogIsOn(pVol) ? qfat_log_flushLLW(pVol, pCxt) : QFAT_OK;
}
