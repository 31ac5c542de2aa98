// The log's replay held in memory: while a LogShadow is on, every sector the replay writes
// (or erases) on the volume's device is held, and the volume's reads see what is held. The
// volume the whole replay leaves is judged before the medium sees any of it; then the held
// sectors are written in the order the replay first wrote them, or all are dropped.
#pragma once

#include "qfat_al.h"
#include "qfat_core.h"

class LogShadow {
public:
    LogShadow(QFatVol* pVol, ComCxt* pCxt);
    ~LogShadow();
    LogShadow(const LogShadow&) = delete;
    LogShadow& operator=(const LogShadow&) = delete;

    // Takes its first engine block and starts holding: QFAT_ENOMEM without one, and Full.
    QFatErr Begin();
    // Check disk on the volume as the replay left it, when it changed anything (the log's
    // registry owning its chains): QFAT_OK, QFAT_ERECOVERYFAIL for a finding, QFAT_EACCESS
    // for a volume whose hidden area the mount did not open, or what stopped the check.
    QFatErr Judge();
    // Stops holding and writes what is held; a failed write leaves the log to replay again.
    QFatErr Commit();
    // Stops holding and forgets it all: the volume's cached sectors and free count are
    // those from before the replay.
    void Drop();
    // A write found no room: the replay was cut short for lack of memory.
    bool Full() const { return m_bFull; }

    // The overlay's three calls.
    void Patch(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount);
    QFatErr Hold(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount);
    QFatErr HoldErase(uint32_t dwSector, int32_t dwCount);

    struct Held;

private:
    QFatErr HoldOne(uint32_t dwSector, const uint8_t* pBuff);
    Held* Find(uint32_t dwSector) const;
    Held* Alloc(uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload);
    Held* Append(uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload);
    struct SpanPlace;
    SpanPlace PlaceOf(uint32_t dwSector);
    bool InSpan(uint32_t dwSector);
    QFatErr AddZero(uint32_t dwSector);
    Held* RemoveZero(uint32_t dwSector);
    Held* InsertAfter(Held* pAt, uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload);
    void Link(Held* pHeld);
    void Unlink(Held* pHeld);
    QFatErr Write(const Held* pHeld, uint8_t* pSector);
    void Stop();
    // Notes a lack of room and passes the answer on.
    QFatErr NoteFull(QFatErr r)
    {
        m_bFull = m_bFull || r == QFAT_ENOMEM;
        return r;
    }

    static constexpr uint32_t kMaxBlocks = 4, kBuckets = 2048;
    QFatVol* m_pVol;
    QFatSectorOverlay m_stOverlay{};
    ComCxt* m_pCxt;
    uint32_t m_dwSectorSize;
    FatVolInfoCache m_stCounts{};
    uint8_t* m_pBlocks[kMaxBlocks]{};
    uint32_t m_dwBlocks = 0, m_dwUsed = 0;
    Held** m_ppBuckets = nullptr;
    Held* m_pFirst = nullptr;
    Held* m_pLast = nullptr;
    // The runs of zero sectors, in sector order, none touching the next; the hint is one
    // of them, where the last search ended.
    Held* m_pSpans = nullptr;
    Held* m_pSpanHint = nullptr;
    bool m_bOn = false, m_bFull = false;
    uint8_t m_disk[FAT_SECTOR_MAX_SIZE]{};
};
