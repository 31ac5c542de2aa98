// The hidden area's bitmaps between the medium and memory: which sectors of the full-sector
// bitmap a change touches, and what the cluster map says about partial FAT sectors.
#include "qfat_addon_hpa.h"

QFatErr qfat_hpa_getFSMSpan(const FatVolInfo* pVI, uint32_t dwFatSector1, uint32_t dwFatSector2, HPAFSMSpan* pSpan)
{
    const uint32_t ffs = pVI->dwFirstFatSector;
    if (dwFatSector1 < ffs || dwFatSector1 > dwFatSector2 || dwFatSector2 > pVI->dwLVFSOFF)
        return QFAT_EINVALID;
    const uint32_t bits = static_cast<uint32_t>(pVI->wSectorSizeBits);
    const uint32_t lastByte = (dwFatSector2 - ffs) / 8;
    const uint32_t fsmLastSector = ((pVI->dwLVFSOFF - ffs) / 8) >> bits;
    pSpan->dwFirstSector = ((dwFatSector1 - ffs) / 8) >> bits;
    pSpan->dwLastSector = lastByte >> bits;
    // The byte that holds F2's bit is written too: stopping before it would lose that bit.
    pSpan->dwLastSectorBytes = pSpan->dwLastSector == fsmLastSector
                                   ? (lastByte & static_cast<uint32_t>(pVI->dwSectorSize - 1)) + 1
                                   : static_cast<uint32_t>(pVI->dwSectorSize);
    return QFAT_OK;
}

bool qfat_hpa_applyClusterMap(HPAInfo* pHPA, const FatVolInfo* pVI, uint32_t dwOffset, const uint8_t* pBytes,
                              uint32_t dwBytes)
{
    const uint32_t groupBytes = static_cast<uint32_t>(pVI->wClusterPerFatSector) / 8;
    const uint32_t lastIndex = pVI->dwLVFSOFF - pVI->dwFirstFatSector;
    bool clearedFull = false;
    for (uint32_t i = 0; i < dwBytes; ++i) {
        if (pBytes[i] == 0)
            continue;
        const uint32_t index = (dwOffset + i) / groupBytes;
        // Bits past the last cluster describe no FAT sector the bitmaps hold.
        if (index > lastIndex)
            break;
        HpaSetBit(pHPA->pBitmapPartialHPA, index);
        if (HpaBit(pHPA->pBitmapFullHPA, index)) {
            HpaClearBit(pHPA->pBitmapFullHPA, index);
            clearedFull = true;
        }
    }
    return clearedFull;
}
