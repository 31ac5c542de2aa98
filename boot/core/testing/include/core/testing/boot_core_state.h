// The boot core's state as a fresh boot has it, for tests and fuzz harnesses that run many
// boots in one process: what the operating system's launch and the download mode keep
// in static data between one run and the next.
#pragma once

#include <cstring>

#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/mainboot.h"
#include "hw/reg_access.h"

inline void forget_launch_state()
{
    g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
    gOsLoadProgress = {};
    stRsrc2Header = {};
    gbLoadCodeFromSecBoot = false;
    gbSecBootCodeLoaded = false;
    guCodeLoadComplete = guNonPagingRegionOffsetFromBin = guNonPagingRegionSize = guRWRamRegionSize = 0;
    g_halvo_pakrob_error = 0;
}

// Download mode entered afresh: no certificate, binary or host seen yet.
inline void forget_download_state()
{
    dload_nand_reset_state();
    std::memset(gpCertInfo, 0, sizeof gpCertInfo);
    CurBinaryLen = 0xFFFFFFFFu;
    FirstWriteCheck = 0;
    gHostInfo = {};
    boot_mode = BOOT_MODE_DNLOAD;
    Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
    BootShared_BootInit();
}
