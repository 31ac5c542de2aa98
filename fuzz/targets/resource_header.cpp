// The resource header from the input (its first 2,316 bytes; the rest is the resource
// area's pictures): the boot screens draw the pictures it places, and the operating
// system's loader draws its progress bar from it.
#include <vector>

#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "drivers/boot_screens.h"
#include "drivers/rsrc2_header.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kResourceHeaderMaxInput = 1u << 20;
constexpr uint32_t kBarSteps = 8;
}  // namespace

int FuzzResourceHeader(const uint8_t* data, size_t size)
{
    if (size > kResourceHeaderMaxInput)
        return 0;
    FreshBoard();
    std::vector<uint8_t> header = PutRecordAndRest(data, size, RSRC2_HEADER_ADDR, RSRC2_HEADER_SIZE, RSRC2_AREA_ADDR);
    Rsrc2_Parse(header.data());
    stRsrc2Header = {};
    gOsLoadProgress = {};
    gbLoadCodeFromSecBoot = false;
    guNonPagingRegionSize = guRWRamRegionSize = 0x100000;
    RunStep([] {
        disp_First_Image();
        disp_LPM_Init();
        disp_Dload_User_Init();
        DrawProgressBarBeforeNonPagingCodeCopy();
        for (uint32_t i = 0; i < kBarSteps; ++i)
            HalvoPakroBSleep(1);
    });
    return 0;
}
