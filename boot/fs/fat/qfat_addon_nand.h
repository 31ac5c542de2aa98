// NAND clean: tells the device that the sectors of free clusters hold nothing, at mount
// when asked, on request for a range, and for every chain about to be freed, on volumes
// whose device erases sectors.
#pragma once

#include "qfat_core.h"

struct QFatCleanNand {
    uint32_t dwStartCluster, dwClusterCount;
};

QFatErr qfat_nand_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_nand_cleanVolume(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_nand_cleanNand(QFatVol* pVol, const QFatCleanNand* pCN, ComCxt* pCxt);
QFatErr qfat_nand_deleteClusterChain(QFatVol* pVol, const QFatVC* pVC, uint32_t dwFirst, uint32_t dwCount,
                                     ComCxt* pCxt);
