// The operating system's code image into RAM for secure boot's digest check: the same
// load as the launch, then full block 0 through the compressed image reader, with the
// progress bar kept off.
#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "hw/reg_access.h"

bool gbSecBootCodeLoaded;

namespace {

uint32_t load_code()
{
    BmELFHeader header;
    switch (BmLoadOsImage(&header)) {
        case OsImageLoad::Loaded: break;
        case OsImageLoad::TooManySegments: BmStopLoad(OS_TOO_MANY_SEGMENTS_MESSAGE);
        default: return 1;
    }
    if (HalvoPakroBFlashInit(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0) != 0)
        return 1;
    const HALVO_PAKRO_B_FBLK code =
        PakroBHeaderFullBlock(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), OS_CODE_FULL_BLOCK);
    if (!BmIsLoadableRange(code.dramAddr, code.orgSize))
        return 1;
    gbLoadCodeFromSecBoot = true;
    const int32_t read = HalvoPakroBFlashReadData(phys_ptr<uint8_t>(code.dramAddr), code.orgAddr, code.orgSize, 0);
    gbLoadCodeFromSecBoot = false;
    return read == 0 ? 0 : 1;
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
