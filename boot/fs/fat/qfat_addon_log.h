// The transaction log's place on the medium, as far as format prepares it: 258 sectors
// in the reserved region, each carrying the empty record header.
#pragma once

#include "qfat_core.h"

struct LOGICAL_DISK;

constexpr uint32_t LOG_MAX_SLOT = 64, LOG_EXT_SLOT = 1, LOG_OPEN_UNLINK_SLOT = 64;
constexpr uint32_t LOG_SLOT_COUNT = LOG_MAX_SLOT + LOG_EXT_SLOT + LOG_OPEN_UNLINK_SLOT;
constexpr uint32_t LOG_SECTOR_COUNT = LOG_SLOT_COUNT << 1;
constexpr uint32_t _LOG_VERSION = 0x3C5A0301;
// The record header: version, type, sequence number, flags, used size and padding.
constexpr uint32_t LOG_HEADER_SIZE = 20;

// Writes the empty header (the rest of the sector zero) into every sector from the first
// to the last, inclusive, straight to the logical disk past every cache.
QFatErr qfat_log_initLogArea(QFatVol* pVol, LOGICAL_DISK* pDevice, uint32_t dwStartSector, uint32_t dwEndSector,
                             ComCxt* pCxt);
