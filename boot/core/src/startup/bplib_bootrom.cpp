#include "core/bplib_bootrom.h"

#include "core/BootMgrLoader.h"
#include "base/boot_mode.h"
#include "drivers/boot_screens.h"
#include "base/boot_shared.h"
#include "core/NandFlashVLX.h"
#include "core/SysSecureBoot.h"
#include "base/debug.h"
#include "core/dloadloader.h"
#include "base/le_bytes.h"
#include "core/mmu_region_map.h"
#include "base/spin.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

constexpr const char* kBlankLine = "                              ";
constexpr const char* kBangLine = " !!!!!!!!!!!!!!!!!!!!!!!!!!!! ";
constexpr uint32_t kDimLevel = 8;

void blank_lines(uint32_t n)
{
    while (n--)
        disp_FOTA_Printf("%s", kBlankLine);
}

// The engine is missing or of another version: say which and what is needed, then stop.
[[noreturn]] void show_wrong_engine(const uint8_t* version)
{
    (void)MemMMUCacheEnable(gMMUL1PageTable, MMU_MODE_OS);
    disp_FOTA_Init();
    blank_lines(7);
    disp_FOTA_Printf("%s", kBangLine);
    blank_lines(1);
    if (FotaMemcmp(version, FOTA_ENGINE_VERSION, FOTA_ENGINE_VERSION_PREFIX_SIZE) != 0) {
        disp_FOTA_Printf(" FOTA Engine is not installed ");
        blank_lines(2);
    } else {
        char text[FOTA_ENGINE_VERSION_SIZE + 1] = {};
        std::memcpy(text, version, FOTA_ENGINE_VERSION_SIZE);
        disp_FOTA_Printf(" FOTA Engine version mismatch ");
        disp_FOTA_Printf(" (%s)  ", text);
        blank_lines(1);
    }
    disp_FOTA_Printf(" Plz install below FOTA Eng.  ");
    disp_FOTA_Printf(" (%s)  ", FOTA_ENGINE_VERSION);
    blank_lines(1);
    disp_FOTA_Printf("%s", kBangLine);
    blank_lines(10);
    disp_dimming_backlight(kDimLevel);
    SpinForever();
}

bool read_word(uint32_t flash_address, uint32_t* value)
{
    uint8_t bytes[4];
    if (Flash_Read_Data(bytes, flash_address, sizeof bytes) != 0)
        return false;
    *value = le32_get(bytes);
    return true;
}

bool copy_engine(uint32_t load)
{
    uint8_t* dst = phys_ptr<uint8_t>(load);
    for (uint32_t done = 0; done < FOTA_ENGINE_SIZE; done += FOTA_COPY_CHUNK)
        if (Flash_Read_Data(dst + done, FOTA_ENGINE_ADDR + done, FOTA_COPY_CHUNK) != 0)
            return false;
    return true;
}

// The engine as copied to `load` is the one a product key signed: its certificate record
// carries the signed digest and the range it covers, checked as the code image's is, on a
// fused and an open phone alike. "" when it is, else why not.
const char* engine_refusal(uint32_t load)
{
    uint8_t cert[SECBOOT_CERT_SIZE];
    if (Flash_Read_Data(cert, FOTA_ENGINE_CERT_ADDR, sizeof cert) != 0)
        return "its certificate record cannot be read";
    if (le32_get(cert + CERT_BINARY_MAGIC) != SECBOOT_BINARY_MAGIC)
        return "it has no certificate record";
    const uint32_t range = le32_get(cert + CERT_HASH_AREA_LEN);
    if (range > FOTA_ENGINE_MAX_SIGNED)
        return "its certificate covers more than the engine";
    if (SysSecBootInit() != SysSecBootResultSuccess)
        return "secure boot did not start";
    if (SysSecBootCompareHashAt(load, cert + CERT_HASH, range) != SysSecBootResultSuccess)
        return "its digest does not match a signed one";
    return "";
}

}  // namespace

int FotaMemcmp(const void* pMem1, const void* pMem2, uint32_t length)
{
    const auto* a = static_cast<const int8_t*>(pMem1);
    const auto* b = static_cast<const int8_t*>(pMem2);
    for (uint32_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return a[i] - b[i];
    return 0;
}

uint32_t GetBuildInfoRegionOffset()
{
    BmSetReadFunctionForLoader(Flash_Read_Data);
    BmSegmentInfo infos[BM_MAX_SEGMENTS];
    const uint32_t count = BmGetSegmentInfos(OS_IMAGE_FLASH_ADDR, infos);
    const BmSegmentInfo* buildInfo = BmGetSegmentInfoByVAddr(infos, count, FOTA_BUILD_INFO_VADDR);
    return buildInfo ? buildInfo->offset : 0;
}

uint32_t Fota_get_version(uint8_t* fotaver_ptr)
{
    return Flash_Read_Data(fotaver_ptr, FOTA_ENGINE_VERSION_ADDR, FOTA_ENGINE_VERSION_SIZE);
}

void fota_via_r0(uint32_t entry, uint32_t arg) { cpu_branch_to(entry, entry, arg); }

uint32_t Fota_check()
{
    if (Flash_Init(0) != 0)
        return 0;
    uint32_t request = 0;
    if (!read_word(OS_IMAGE_FLASH_ADDR + GetBuildInfoRegionOffset() + FOTA_REQUEST_MARKER_OFFSET, &request) ||
        request != FOTA_REQUEST_MAGIC)
        return 0;
    uint8_t version[FOTA_ENGINE_VERSION_SIZE];
    if (Fota_get_version(version) != 0)
        std::memset(version, 0xFF, sizeof version);  // unreadable reads as not installed
    if (FotaMemcmp(version, FOTA_ENGINE_VERSION, FOTA_ENGINE_VERSION_SIZE) != 0)
        show_wrong_engine(version);
    uint32_t load = 0;
    if (!read_word(FOTA_ENGINE_LOAD_ADDR_ADDR, &load))
        return 0;
    uint8_t package[4];
    if (Flash_Read_Data(package, FOTA_DELTA_PACKAGE_ADDR, sizeof package) != 0 ||
        std::memcmp(package, BPLIB_DELTA_PACKAGE_MAGIC, sizeof package) != 0)
        return 0;
    if (!BmIsLoadableRange(load, FOTA_ENGINE_SIZE)) {
        EdbgOutputDebugString("Fota_check: engine load address 0x%x would overwrite the boot loader\r\n", load);
        return 0;
    }
    if (!copy_engine(load))
        return 0;
    if (const char* why = engine_refusal(load); *why) {
        EdbgOutputDebugString("Fota_check: update engine refused: %s\r\n", why);
        return 0;
    }
    boot_mode = BOOT_MODE_NORMAL;
    BootShared_GetPowerOnAddr()->wRsetCheck = RESET_MAGIC_CODE;
    fota_via_r0(load, BOOT_SHARED_POWER_ON_ADDR);
    return 0;
}
