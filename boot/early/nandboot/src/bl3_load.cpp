// The choice of the main boot loader's copy by the information blocks, and its read
// through the block management layer.
#include "nandboot/nandboot.h"

#include "ftl/VLX1PAM.h"
#include "ftl/VLX_BML.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <initializer_list>

namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kOpenReadWrite = 1;
// This stage never writes the flash: a page read with corrected bits is not queued for
// the erase refresh, whose list the layer would otherwise program into its reservoir.
constexpr uint32_t kReadOnly = VLX_BML_FLAG_IGNORE_READ_DISTURBANCE;

uint32_t other_copy(uint32_t firstPage) { return firstPage == BL3_COPY1_PAGE ? BL3_COPY2_PAGE : BL3_COPY1_PAGE; }

}  // namespace

uint32_t Plexnand_BL_CheckValidBL3(uint32_t address, BL3IB* block)
{
    uint8_t* page = phys_ptr<uint8_t>(BL3_PAGE_BUFFER_ADDR);
    if (VLX_BML_Read(NANDBOOT_VOLUME, address >> NANDBOOT_PAGE_SHIFT, 1, page, nullptr, kReadOnly) != VLX_BML_SUCCESS)
        return 0;
    return BL3IB_Parse(page, block) ? 1 : 0;
}

uint32_t Plexnand_BL_SelectBL3()
{
    BL3IB first{}, second{};
    if (Plexnand_BL_CheckValidBL3(BL3_INFO1_ADDR, &first)) {
        NandbootProgress("bl3_info_block 1 age = %d\n", int(first.nAge1));
        if (!Plexnand_BL_CheckValidBL3(BL3_INFO2_ADDR, &second)) {
            NandbootProgress("bl3_info_block 2 not found, BL3_1 Loading\n");
            return BL3_COPY1_PAGE;
        }
        NandbootProgress("bl3_info_block 2 age = %d\n", int(second.nAge1));
        if (first.nAge1 < second.nAge1) {
            NandbootProgress("BL3_2 Loading \n");
            return BL3_COPY2_PAGE;
        }
        NandbootProgress("BL3_1 Loading \n");
        return BL3_COPY1_PAGE;
    }
    if (Plexnand_BL_CheckValidBL3(BL3_INFO2_ADDR, &second)) {
        NandbootProgress("bl3_info_block 1 not found, bl3_info_block 2 age = %d\n", int(second.nAge1));
        NandbootProgress("BL3_2 Loading \n");
        return BL3_COPY2_PAGE;
    }
    NandbootProgress("bl3_info_block 1 and 2 not found, Load BL3\n");
    return BL3_COPY1_PAGE;
}

bool Plexnand_BL_OpenVolume()
{
    const VLXResult init = VLX_BML_Init(NANDBOOT_VOLUME);
    if (init != VLX_BML_SUCCESS && init != VLX_BML_ALREADY_INITIALIZED) {
        NandbootError("[BM :ERR]   VLX_BML_Init Error\r\n");
        return false;
    }
    VlxVolParm parms[VLX_MAX_VOLS];
    const VLXResult pam = VLX_PAM_GetPAParm(parms);
    if (pam != VLX_PAM_SUCCESS) {
        NandbootError("[BM :ERR]   VLX_PAM_GetPAParm() is failed! / nRet=0x%x / %s,line:%d\r\n", uint32_t(pam),
                      __FILE__, __LINE__);
        return false;
    }
    if (VLX_BML_Open(NANDBOOT_VOLUME, kOpenReadWrite) != VLX_BML_SUCCESS) {
        NandbootError("[BM :ERR]   VLX_BML_Open Error\r\n");
        return false;
    }
    return true;
}

uint32_t Plexnand_BL_ReadBL3(uint32_t firstPage)
{
    if (firstPage == 0) {
        NandbootError("[BM :ERR]   Plexnand_BL_SelectBL Error return Value : %d\r\n", int(firstPage));
        return 0;
    }
    VLXVolSpec spec{};
    const VLXResult r = VLX_BML_GetVolSpec(NANDBOOT_VOLUME, &spec, 0);
    if (r != VLX_BML_SUCCESS || spec.nSctsPerPg == 0) {
        NandbootError("[Plexnand_BL:ERR]\tVLX_BML_GetVolSpec() is failed! / nBMLRe=0x%x / %s,line:%d", uint32_t(r),
                      __FILE__, __LINE__);
        return 0;
    }
    const uint32_t pageBytes = spec.nSctsPerPg * kSectorBytes;
    const uint32_t pages = (BL3_READ_SIZE + pageBytes - 1) / pageBytes;
    if (VLX_BML_Read(NANDBOOT_VOLUME, firstPage, pages, phys_ptr<uint8_t>(BL3_CODE_START_ADDRESS), nullptr,
                     kReadOnly) != VLX_BML_SUCCESS) {
        NandbootError("[BM :ERR]   VLX_BML_Read Error\r\n");
        return 0;
    }
    NandbootProgress("+-------------------------------+\r\n");
    NandbootProgress("| Bootloader Shadowing FINISHED |\r\n");
    NandbootProgress("+-------------------------------+\r\n");
    NandbootProgress("Launch Image at 0x%x\r\n", BL3_CODE_START_ADDRESS);
    return BL3_CODE_START_ADDRESS;
}

uint32_t LoadBL3(uint32_t revision)
{
    if (Plexnand_BL_OpenVolume()) {
        const uint32_t chosen = Plexnand_BL_SelectBL3();
        // The other copy is the older one, but it may be good where the newer is not.
        for (uint32_t firstPage : {chosen, other_copy(chosen)}) {
            if (Plexnand_BL_ReadBL3(firstPage) != 0 && CheckBL3(revision) == 0)
                return BL3_CODE_START_ADDRESS;
            NandbootError("[BM :ERR]   BL3 at page %d cannot be started\r\n", int(firstPage));
        }
    }
    cpu_halt();
}
