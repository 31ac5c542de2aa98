// The resource header from the input (its first 2,316 bytes; the rest is the resource
// area's pictures): the boot screens draw the pictures it places, and the operating
// system's loader draws its progress bar from it.
#include <algorithm>
#include <vector>

#include "core/HalvoPakroB.h"
#include "core/dloadloader.h"
#include "core/testing/fake_flash.h"
#include "drivers/boot_screens.h"
#include "drivers/rsrc2_header.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kMaxInput = 1u << 20;
constexpr uint32_t kBarSteps = 8;
}  // namespace

int FuzzResourceHeader(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    std::vector<uint8_t> header(RSRC2_HEADER_SIZE, 0xFF);
    std::copy_n(data, std::min<size_t>(size, RSRC2_HEADER_SIZE), header.begin());
    Rsrc2_Parse(header.data());
    FreshBoard();
    FakeFlash& flash = FakeFlash::the();
    flash.put(RSRC2_HEADER_ADDR, header);
    if (size > RSRC2_HEADER_SIZE)
        flash.put(RSRC2_AREA_ADDR, std::vector<uint8_t>(data + RSRC2_HEADER_SIZE, data + size));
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
