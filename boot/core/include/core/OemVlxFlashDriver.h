// What the OEM flash services that reach physical blocks share: the low-level driver's
// function table, its device description, the block layer's block map, and the frame of
// each direct driver call.
#pragma once

#include "ftl/VLX_BML.h"
#include "ftl/VLX_Types.h"

#include <cstdint>

// The driver's function table for volume 0, linked on first use; null (status kept in
// gErrorOemVlxFlash) when it cannot be had.
VLXLowFuncTbl* oem_lld_table();
bool oem_dev_spec(uint32_t nDev, VLXDevSpec* spec);
// The block map of device nDev, in arrays from the flash layers' pool.
bool oem_block_map(uint32_t nDev, VLXBMInfo* info);

// Each direct call holds the block layer's semaphore and starts from an idle chip.
class OemDriverSession {
public:
    OemDriverSession()
    {
        VLX_BML_AcquireSM(0);
        VLX_BML_FlushOp(0, VLX_BML_FLAG_NO_SEMAPHORE);
    }
    ~OemDriverSession() { VLX_BML_ReleaseSM(0); }
    OemDriverSession(const OemDriverSession&) = delete;
    OemDriverSession& operator=(const OemDriverSession&) = delete;
};

// A page's user spare bytes as the block layer and the driver exchange them.
struct OemSpareRecord {
    VLXSpareBufBase base{};
    VLXSpareBufExt ext[2]{};
    VLXSpareBuf buf{&base, 2, ext};

    OemSpareRecord() = default;
    OemSpareRecord(const OemSpareRecord&) = delete;
    OemSpareRecord& operator=(const OemSpareRecord&) = delete;
};

// A program or an erase is only over when the die has reported how it ended.
VLXResult oem_lld_finished(VLXLowFuncTbl* t, const VLXDevSpec& spec, uint32_t nDev, uint32_t nPbn, VLXResult r);
// Keeps the driver's status and answers -1.
int32_t oem_lld_failed(VLXResult r);
