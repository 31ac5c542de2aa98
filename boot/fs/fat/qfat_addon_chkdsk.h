// Check disk: a mounted volume's directory tree against its FAT, in windows of 65,536
// clusters, with repairs on request.
#pragma once

#include "qfat_core.h"

using QFatChkdskFlag = uint32_t;
constexpr QFatChkdskFlag QFAT_CHKDSK_REPAIR = 0x1, QFAT_CHKDSK_SHOW = 0x2, QFAT_CHKDSK_REPAIR_INTERACTIVE = 0x4,
                         QFAT_CHKDSK_CHECK_ONLY = 0x8, QFAT_CHKDSK_MASK = 0xF;

// QFAT_OK when the volume is consistent or everything found was repaired, QFAT_EFAT for a
// finding left as it was, or the error that stopped the run.
QFatErr qfat_addon_chkdsk(QFatVol* pVol, QFatChkdskFlag dwFlag, ComCxt* pCxt);
