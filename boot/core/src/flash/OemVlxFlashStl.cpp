// The OEM services over the sector translation layer: partitions of volume 0 as arrays
// of 512-byte sectors, addressed here with byte counts.
#include "core/OemVlxFlash.h"

#include "base/le_bytes.h"
#include "ftl/VLX_BML.h"
#include "ftl/VLX_STL.h"

#include <cstring>

namespace {

constexpr uint32_t kVol = 0;

uint8_t aScratchSector[VLX_STL_SECTOR_SIZE];

int32_t stl_result(VLXResult r, VLXResult also_ok = VLX_STL_SUCCESS)
{
    if (r == VLX_STL_SUCCESS || r == also_ok)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return -1;
}

// Erases every unit of the partition so that the layer formats over clean blocks.
int32_t erase_partition_units(uint32_t nPartID)
{
    if (tarvine_bml_open() != 0)
        return -1;
    uint32_t n1stVpn = 0, nPgsPerUnit = 0;
    VLXPartEntry entry{};
    int32_t r = tarvine_bml_parti(nPartID, &n1stVpn, &nPgsPerUnit, &entry);
    if (r == 0)
        r = tarvine_bml_unlock_wholearea();
    if (r == 0)
        r = tarvine_bml_erase(entry.n1stVun, entry.nNumOfUnits);
    tarvine_bml_close();
    return r == 0 ? 0 : -1;
}

}  // namespace

int32_t tarvine_stl_init() { return stl_result(VLX_STL_Init(), VLX_STL_ALREADY_INITIALIZED); }

int32_t tarvine_stl_open(uint32_t nPartID)
{
    VLXStlInfo info{};
    const VLXResult r = VLX_STL_Open(kVol, nPartID, &info, 0);
    if (r == VLX_STL_SUCCESS || r == VLX_STL_PARTITION_ALREADY_OPENED)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return r;
}

int32_t tarvine_stl_close(uint32_t nPartID) { return stl_result(VLX_STL_Close(kVol, nPartID)); }

int32_t tarvine_stl_format(uint32_t nPartID)
{
    if (tarvine_stl_init() != 0)
        return -1;
    if (erase_partition_units(nPartID) != 0)
        return -1;
    VLXStlFmtInfo fmt{};
    fmt.nOpt = VLX_STL_FORMAT_NONE;
    return stl_result(VLX_STL_Format(kVol, nPartID, &fmt), VLX_STL_PROHIBIT_FORMAT_BY_GWL);
}

int32_t tarvine_stl_read(uint32_t nLsn, uint32_t nImgSize, uint8_t* pBuf, uint32_t nPartID)
{
    const uint32_t nWhole = nImgSize / VLX_STL_SECTOR_SIZE;
    const uint32_t nRest = nImgSize % VLX_STL_SECTOR_SIZE;
    if (nWhole > 0 && stl_result(VLX_STL_Read(kVol, nPartID, nLsn, nWhole, pBuf)) != 0)
        return -1;
    if (nRest == 0)
        return 0;
    if (stl_result(VLX_STL_Read(kVol, nPartID, nLsn + nWhole, 1, aScratchSector)) != 0)
        return -1;
    std::memcpy(pBuf + nWhole * VLX_STL_SECTOR_SIZE, aScratchSector, nRest);
    return 0;
}

int32_t tarvine_stl_write(uint32_t nLsn, uint32_t nImgSize, const uint8_t* pBuf, uint32_t nPartID)
{
    const uint32_t nWhole = nImgSize / VLX_STL_SECTOR_SIZE;
    const uint32_t nRest = nImgSize % VLX_STL_SECTOR_SIZE;
    if (nWhole > 0 && stl_result(VLX_STL_Write(kVol, nPartID, nLsn, nWhole, pBuf, 0)) != 0)
        return -1;
    if (nRest == 0)
        return 0;
    std::memset(aScratchSector, 0, sizeof aScratchSector);
    std::memcpy(aScratchSector, pBuf + nWhole * VLX_STL_SECTOR_SIZE, nRest);
    return stl_result(VLX_STL_Write(kVol, nPartID, nLsn + nWhole, 1, aScratchSector, 0));
}

int32_t tarvine_stl_delete(uint32_t nLsn, uint32_t nNumOfScts, uint32_t nPartID)
{
    return stl_result(VLX_STL_Delete(kVol, nPartID, nLsn, nNumOfScts));
}

int32_t tarvine_stl_defragment(uint32_t nVol, uint32_t nPartID)
{
    return stl_result(VLX_STL_Defragment_Safe(nVol, nPartID, 0));
}

int32_t tarvine_stl_get_logscts(uint32_t nPartID)
{
    uint8_t out[4] = {};
    uint32_t nReturned = 0;
    if (stl_result(VLX_STL_IOCtl(kVol, nPartID, VLX_STL_IOCTL_LOG_SECTS, nullptr, 0, out, sizeof out, &nReturned)) != 0)
        return -1;
    return int32_t(le32_get(out));
}
