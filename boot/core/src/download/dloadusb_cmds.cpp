// The download command handlers. Each reads its request from the link's receive buffer,
// checked against the length that actually arrived, and answers through the link.
#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/OemWpmDownload.h"
#include "core/Qtl4PfsHDL.h"
#include "core/OemNandInfo.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"
#include "core/mainboot.h"
#include "drivers/pwm_driver_delay.h"
#include "core/SysSecureBoot.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

constexpr uint32_t kEraseSettleUs = 100000;
constexpr uint32_t kHomeDownloadFlag = 0xFFFE;
constexpr uint32_t kBootLoaderPiece = 4096;

uint32_t g_BlGatheredCount;  // bytes of the boot-loader image gathered in Bbuff

const uint8_t* request() { return g_Hdlc.RxBuff; }
uint32_t request_length() { return g_Hdlc.PacketLen; }

// A request shorter than its layout is refused before any of it is read.
bool request_holds(uint32_t bytes)
{
    if (request_length() >= bytes)
        return true;
    DloadResponse(NAK_INVALID_LEN, 0);
    return false;
}

struct WriteRequest {
    uint32_t address;
    uint16_t length;
    uint8_t* data;
};

// Address, length and data of the write commands; the length field must tell the truth.
bool take_write_request(WriteRequest& req)
{
    if (request_length() < DLOAD_WRITE_HEADER_LEN ||
        le16_get(request() + 5) != request_length() - DLOAD_WRITE_HEADER_LEN) {
        DloadResponse(NAK_INVALID_LEN, 0);
        return false;
    }
    req = {le32_get(request() + 1), le16_get(request() + 5), g_Hdlc.RxBuff + DLOAD_WRITE_HEADER_LEN};
    return true;
}

// The boot-loader area: the whole image is gathered in RAM, then written from address 0
// in pieces of a page and finalised at once.
uint32_t gather_boot_loader(const WriteRequest& req)
{
    if (req.address == 0)
        g_BlGatheredCount = 0;
    const uint32_t limit = CurBinaryLen < BL_IMAGE_BUFF_SIZE ? CurBinaryLen : BL_IMAGE_BUFF_SIZE;
    if (req.address != g_BlGatheredCount)
        return NAK_INVALID_ADDR;
    if (req.length > limit - g_BlGatheredCount)
        return NAK_INVALID_LEN;
    std::memcpy(Bbuff + g_BlGatheredCount, req.data, req.length);
    g_BlGatheredCount += req.length;
    if (g_BlGatheredCount != CurBinaryLen)
        return ACK;

    uint32_t result = ACK;
    for (uint32_t addr = 0; addr < CurBinaryLen && result == ACK; addr += kBootLoaderPiece) {
        const uint32_t piece = CurBinaryLen - addr < kBootLoaderPiece ? CurBinaryLen - addr : kBootLoaderPiece;
        result = dload_nand_write(addr, Bbuff + addr, piece) & 0xFF;
    }
    g_BlGatheredCount = 0;
    const uint32_t locked = dload_nand_lock();
    return result != ACK ? result : locked;
}

uint32_t route_write(const WriteRequest& req)
{
    if (req.address & 1u)
        return uint32_t(WPMProcessBIN(req.data, req.address, req.length)) & 0xFF;
    if (req.address & PFS_TYPE_FFS_START_ADDRESS) {
        PfsSetFileInsertOnly();
        return PfsParser(req.data, req.length);
    }
    if (req.address >= FLASH_BOOTLOADER_AREA_END)
        return dload_nand_write(req.address, req.data, req.length) & 0xFF;
    return gather_boot_loader(req);
}

void leave_download_mode_request(uint8_t comeBack)
{
    BOOT_SHARED_POWER_ON* pPowerOn = BootShared_GetPowerOnAddr();
    if (comeBack) {
        const boot_mode_type mode = boot_mode_checker();
        const bool user = mode == BOOT_MODE_USER_DNLOAD || mode == BOOT_MODE_USER_DNLOAD_FAIL;
        pPowerOn->wDownloadMode = user ? USER_DOWNLOAD_MAGIC : DOWNLOAD_MAGIC;
    } else {
        pPowerOn->wDownloadMode = NO_DOWNLOAD_MAGIC;
        if (OemDisableHomeDLFlag(1) == 0)
            EdbgOutputDebugString("cannot found home dl flag\n");
    }
}

// The host's 16-byte texts need not be terminated: at most the field is printed.
void print_host_text(const char* format, const void* field)
{
    char text[17] = {};
    std::memcpy(text, field, 16);
    DBGDLOAD(4, format, text);
}

}  // namespace

void DloadCmdUSBWrite()
{
    WriteRequest req;
    if (!take_write_request(req))
        return;
    const uint32_t result = route_write(req);
    if (boot_mode_checker() == BOOT_MODE_USER_DNLOAD && !FirstWriteCheck) {
        (void)OemEnableHomeDLFlag(kHomeDownloadFlag);
        FirstWriteCheck = 1;
    }
    DloadResponse(uint8_t(result), 0);
}

void DloadCmdUSBWriteCSC()
{
    WriteRequest req;
    if (take_write_request(req))
        DloadResponse(uint8_t(WPMProcessBIN(req.data, req.address, req.length)), 0);
}

void DloadCmdUSBWritePFS()
{
    WriteRequest req;
    if (take_write_request(req))
        DloadResponse(uint8_t(PfsParser(req.data, req.length)), 0);
}

void DloadCmdUSBWriteQXVAPP()
{
    WriteRequest req;
    if (!take_write_request(req))
        return;
    PfsSetFileInsertOnly();
    DloadResponse(uint8_t(PfsParser(req.data, req.length)), 0);
}

void DloadCmdUSBErase()
{
    // A short announcement would leave the previous image's certificate record in place.
    if (!request_holds(DLOAD_ERASE_REQUEST_LEN))
        return;
    const uint32_t address = le32_get(request() + 1);
    const uint32_t length = le32_get(request() + 5);
    std::memcpy(gpCertInfo, request() + 9, DLOAD_CERT_INFO_SIZE);
    PWM_Drv_Delay(kEraseSettleUs);
    if (length == 0 || address == QXV_QXVAPP_BININFO_ADDR || address == QXV_PFS_BININFO_ADDR) {
        DloadResponse(ACK, 0);
        return;
    }
    DloadResponse(uint8_t(dload_nand_erase(address, length)), 0);
}

void DloadCmdUSBFormat() { DloadResponse(uint8_t(dload_nand_format()), 0); }

void DloadCmdUSBLock() { DloadResponse(uint8_t(dload_nand_lock()), 0); }

void DloadCmdUSBSecurity()
{
    if (!request_holds(1 + SECBOOT_HOST_INFO_SIZE))
        return;
    SysSecBootHostInfoLoad(request() + 1, &gHostInfo);
    (void)Flash_Init(0);
    if (SysSecBootInit() == SysSecBootResultFatalError)
        SysSecBootHaltOnFatalError();
    DBGDLOAD(4, "security_usb_cmd ()\n");
    print_host_text("gHostInfo.pComputerName = %s\n", gHostInfo.szComputerName);
    DBGDLOAD(4, "gHostInfo.pIP = %d %d %d %d\n", gHostInfo.pIP[0], gHostInfo.pIP[1], gHostInfo.pIP[2],
             gHostInfo.pIP[3]);
    print_host_text("gHostInfo.pLocation = %s\n", gHostInfo.pLocation);
    print_host_text("gHostInfo.pToolVer = %s\n", gHostInfo.pToolVer);
    DBGDLOAD(4, "gHostInfo.uDatePC = %d\n", int(gHostInfo.uDatePC));
    DloadResponse(ACK, 0);
}

void DloadCmdUSBSetDbgLvl()
{
    if (!request_holds(2))
        return;
    const uint8_t level = request()[1];
    DBGDLOAD(0, "DloadCmdUSBDebug (%d)\n", int(level));
    g_DloaDebug = level;
    BootShared_GetPowerOnAddr()->wBootDebugLevel = level;
    DloadResponse(ACK, 0);
}

void DloadCmdUSBReset()
{
    if (!request_holds(2))
        return;
    PfsShutDown();
    leave_download_mode_request(request()[1]);
    (void)Flash_Close();
    DloadResponse(ACK, 0);
    BootShared_GetPowerOnAddr()->wRsetCheck = RESET_MAGIC_CODE;
    reg_write32(WDT_CON_ADDR, WDT_RESET_VALUE);
}

void DloadCmdUSBInfo() { DloadTransmite(phone_info.data(), PHONE_INFO_SIZE, CMD_USB_INFO); }

void DloadCmdUSBDump() { DloadResponse(ACK, 0); }
void DloadCmdUSBFulldownload() { DloadResponse(ACK, 0); }
void DloadCmdUSBDefault() { DloadResponse(ACK, 0); }
