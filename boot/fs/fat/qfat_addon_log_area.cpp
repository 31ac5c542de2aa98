#include <cstring>

#include "qfat_addon_log.h"
#include "qfat_al.h"

QFatErr qfat_log_initLogArea(QFatVol* pVol, LOGICAL_DISK* pDevice, uint32_t dwStartSector, uint32_t dwEndSector,
                             ComCxt* pCxt)
{
    const uint32_t size = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    LocalBuffer sector(size, pCxt);
    if (!sector.Ok())
        return QFAT_ENOMEM;
    uint8_t* p = sector.As<uint8_t>();
    std::memset(p, 0, size);
    le32_put(p, _LOG_VERSION);
    for (uint32_t s = dwStartSector; s <= dwEndSector; ++s)
        if (qfat_ldev_writeSector(pDevice, s, p, 1) != 1)
            return QFAT_EIO;
    return QFAT_OK;
}
