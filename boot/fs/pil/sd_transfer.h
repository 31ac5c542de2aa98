// What the two SD block devices share: the host transfer through a bounce buffer, with the
// data caches kept coherent around each host call and the run of consecutive host errors.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

struct SdCardLink {
    uint32_t dwChannel;
    uint8_t* pBounce;
    uint32_t dwBounceSize;
    bool bDirectWhenAligned;   // a word-aligned caller buffer goes straight to the host
    uint32_t dwErrorNum;       // consecutive host failures
    uint32_t dwLastErrorCode;  // last host result that failed
    uint32_t dwErrorNumWoReset;
    t_physical_device_info stInfo;
};

void SdRecordError(SdCardLink* pLink, uint32_t dwCode);
void SdResetErrors(SdCardLink* pLink);
bool SdIsDisabled(const SdCardLink* pLink);
// Opens the channel when it is closed and moves the blocks; false on any failure.
bool SdTransfer(SdCardLink* pLink, uint32_t dwStart, uint32_t dwCount, uint8_t* pBuf, bool bRead);
// Whether the request lies inside the card as its information describes it.
bool SdInsideCard(const SdCardLink* pLink, uint32_t dwStart, uint32_t dwCount);
void SdSetName(t_physical_device_info* pInfo, const char* pszName);
// A removable card of `dwCount` sectors of `dwSectorSize` bytes, initialised, moved one
// sector at a time at best.
void SdDescribeCard(t_physical_device_info* pInfo, uint32_t dwSectorSize, uint32_t dwCount);
