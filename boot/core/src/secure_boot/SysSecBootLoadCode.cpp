// The operating system's code image into RAM for secure boot's digest check: the same
// load as the launch, then both full blocks through the compressed image reader, with the
// progress bar kept off. The launch starts only an image whose digest covers the data
// region too, so a check made before any launch (in download mode) needs it in RAM.
#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "hw/reg_access.h"

bool gbSecBootCodeLoaded;

namespace {

uint32_t load_code()
{
    static OsImageLayout image;
    switch (BmLoadOsImage(&image)) {
        case OsImageLoad::Loaded: break;
        case OsImageLoad::TooManySegments: BmStopLoad(OS_TOO_MANY_SEGMENTS_MESSAGE);
        default: return 1;
    }
    if (HalvoPakroBFlashInit(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0) != 0)
        return 1;
    gbLoadCodeFromSecBoot = true;
    const bool loaded = BmLoadFullBlock(OS_CODE_FULL_BLOCK) == 0 && BmLoadFullBlock(OS_RW_DATA_FULL_BLOCK) == 0;
    gbLoadCodeFromSecBoot = false;
    return loaded ? 0 : 1;
}

}  // namespace

uint32_t BmLoadCodeForCheck()
{
    if (gbSecBootCodeLoaded)
        return 0;
    const uint32_t result = load_code();
    gbSecBootCodeLoaded = result == 0;
    return result;
}
