#include "core/dloadloader.h"

#include "core/HalvoPakroB.h"
#include "core/OemSysSecureBoot.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "core/boot_mode_select.h"
#include "core/NandFlashVLX.h"
#include "base/debug.h"
#include "drivers/gpio_driver_eint.h"
#include "core/mmu_region_map.h"
#include "core/nv_record.h"
#include "base/spin.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <cstring>

uint32_t guCodeLoadComplete;
uint32_t guNonPagingRegionOffsetFromBin;
uint32_t guNonPagingRegionSize;
uint32_t guRWRamRegionSize;

[[noreturn]] void BmStopLoad(const char* message)
{
    EdbgOutputDebugString("%s", message);
    SpinForever();
}

namespace {

constexpr uint32_t kPowerOnSegmentPageMode = 3;  // only its low bit is kept: paged

// A failed code check starts nothing and says nothing: the phone does not tell a prober
// which of its checks an altered image failed.
[[noreturn]] void stop_silently() { cpu_halt(); }

void apply_nv_settings()
{
    UsbBoot_set_debug_level();
    USBSwitch(get_usb_sw_nv());
    UARTSwitch(get_uart_sw_nv());
    GPIO_Drv_UnsetExtInterrupt(EINT2_7);
}

void load_full_block(uint32_t index)
{
    if (BmLoadFullBlock(index) != 0)
        SpinForever();
}

HALVO_PAKRO_B_FBLK full_block(uint32_t index)
{
    return PakroBHeaderFullBlock(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), index);
}

// ELF32 (class 1), little-endian (data 1), current version, an ARM executable, with the
// header and program-header sizes the loader reads.
bool is_arm_executable(const BmELFHeader& h)
{
    constexpr uint16_t kExecutable = 2, kArm = 40;
    return h.ident[4] == 1 && h.ident[5] == 1 && h.ident[6] == 1 && h.type == kExecutable && h.machine == kArm &&
           h.version == 1 && h.ehsize == BM_ELF_HEADER_SIZE && h.phentsize == BM_SEGMENT_INFO_SIZE;
}

}  // namespace

int32_t BmLoadFullBlock(uint32_t index)
{
    const HALVO_PAKRO_B_FBLK block = full_block(index);
    if (!BmIsLoadableRange(block.dramAddr, block.orgSize)) {
        EdbgOutputDebugString("\r\nLaunchNucleus(): block %u at 0x%x (0x%x bytes) would overwrite the boot loader\r\n",
                              index, block.dramAddr, block.orgSize);
        return -1;
    }
    if (HalvoPakroBFlashReadData(phys_ptr<uint8_t>(block.dramAddr), block.orgAddr, block.orgSize, 0) != 0) {
        EdbgOutputDebugString("\r\nLaunchNucleus(): block %u not read (error %d)\r\n", index,
                              HalvoPakroBGetLastError());
        return -1;
    }
    return 0;
}

bool BmLaunchIsVerified(const OsImageLayout& image, uint32_t uVerifiedStart, uint32_t uVerifiedSize)
{
    const uint64_t verifiedEnd = uint64_t{uVerifiedStart} + uVerifiedSize;
    auto verified = [&](uint32_t start, uint32_t size) {
        return size == 0 || (start >= uVerifiedStart && start + uint64_t{size} <= verifiedEnd);
    };
    BmSegmentInfo infos[BM_MAX_SEGMENTS];
    std::memcpy(infos, image.infos, sizeof(infos));
    if (!is_arm_executable(image.header) || image.header.entry != uVerifiedStart || uVerifiedSize == 0 ||
        !BmGetSegmentInfoByVAddr(infos, image.count, OS_NON_PAGING_SEGMENT_VADDR) ||
        !BmGetSegmentInfoByVAddr(infos, image.count, OS_RW_RAM_SEGMENT_VADDR))
        return false;
    for (uint32_t i = 0; i < image.count; ++i)
        if (!verified(image.infos[i].physicalAddr, BmSegmentLoadedSize(&image.infos[i])))
            return false;
    for (uint32_t index : {OS_CODE_FULL_BLOCK, OS_RW_DATA_FULL_BLOCK})
        if (!verified(full_block(index).dramAddr, full_block(index).orgSize))
            return false;
    return true;
}

uint32_t MmuGetNonPagingRegionOffset() { return guNonPagingRegionOffsetFromBin; }

void BmMarkOsSegments(BmSegmentInfo* infos, uint32_t count)
{
    if (BmSegmentInfo* paged = BmGetSegmentInfoByVAddr(infos, count, OS_PAGED_SEGMENT_VADDR))
        BmSetSegmentPageMode(paged, BM_PT_PAGED_SEGMENT);
    if (BmSegmentInfo* code = BmGetSegmentInfoByVAddr(infos, count, OS_NON_PAGING_SEGMENT_VADDR)) {
        BmSetSegmentCompType(code, BM_PT_COMP_SEGMENT);
        guNonPagingRegionOffsetFromBin = code->offset;
        guNonPagingRegionSize = code->size;
    }
    if (BmSegmentInfo* data = BmGetSegmentInfoByVAddr(infos, count, OS_RW_RAM_SEGMENT_VADDR)) {
        BmSetSegmentCompType(data, BM_PT_COMP_SEGMENT);
        guRWRamRegionSize = data->size;
    }
    if (BmSegmentInfo* powerOn = BmGetSegmentInfoByVAddr(infos, count, OS_POWER_ON_SEGMENT_VADDR))
        BmSetSegmentPageMode(powerOn, kPowerOnSegmentPageMode);
}

void LoadCompSegments()
{
    if (HalvoPakroBFlashInit(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0) != 0)
        BmStopLoad("\r\nLaunchNucleus(): Halvo_Flash_Init() Failed. \r\n");
    DrawProgressBarBeforeNonPagingCodeCopy();
    HalvoPakroBSleep(1);
    load_full_block(OS_CODE_FULL_BLOCK);
    load_full_block(OS_RW_DATA_FULL_BLOCK);
    guCodeLoadComplete = 1;
    if (SysSecBootInit() != SysSecBootResultSuccess)
        stop_silently();
    if (SysSecBootCheckHash(SysSecBootCode) != SysSecBootResultSuccess)
        stop_silently();
}

OsImageLoad BmLoadOsImage(OsImageLayout* image)
{
    BmSetReadFunctionForLoader(Flash_Read_Data);
    image->count = 0;
    if (!BmGetELFHeader(OS_IMAGE_FLASH_ADDR, &image->header))
        return OsImageLoad::NoHeader;
    if (image->header.phnum > BM_MAX_SEGMENTS)
        return OsImageLoad::TooManySegments;
    image->count = BmGetSegmentInfos(OS_IMAGE_FLASH_ADDR, image->infos);
    if (image->count != image->header.phnum)
        return OsImageLoad::Unreadable;
    BmMarkOsSegments(image->infos, image->count);
    return BmLoadSegmentsToMem(OS_IMAGE_FLASH_ADDR, image->infos, image->count) < 0 ? OsImageLoad::Refused
                                                                                    : OsImageLoad::Loaded;
}

void LaunchNucleus()
{
    const uint32_t control = MemMMUCacheEnable(gMMUL1PageTable, MMU_MODE_OS);
    static OsImageLayout image;
    switch (BmLoadOsImage(&image)) {
        case OsImageLoad::Loaded: break;
        case OsImageLoad::NoHeader: BmStopLoad("\r\nLaunchNucleus(): There is no ELF header\r\n");
        case OsImageLoad::TooManySegments: BmStopLoad(OS_TOO_MANY_SEGMENTS_MESSAGE);
        case OsImageLoad::Unreadable: BmStopLoad("\r\nLaunchNucleus(): segment infos could not be read\r\n");
        case OsImageLoad::Refused: SpinForever();  // the loader said why
    }
    apply_nv_settings();
    LoadCompSegments();
    // The digest vouches for the RAM it covers and nothing else: an entry or a loaded byte
    // outside it would run, or steer, code no one signed.
    if (!BmLaunchIsVerified(image, SECBOOT_CODE_IMAGE_ADDR, gstSecBootLastestVersionInfo.uCodeHashRange))
        stop_silently();
    cp15_write(Cp15Reg::SCTLR, control);
    cpu_branch_to(image.header.entry, 0, 0);
}
