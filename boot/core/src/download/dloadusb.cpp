// Download mode's loop and command dispatcher.
#include "core/dloadusb.h"

#include "base/cortex_cp15.h"
#include "base/debug.h"
#include "core/dload.h"
#include "core/mmu_region_map.h"
#include "core/usbs.h"
#include "hw/arm_cpu.h"

SysSecBootHostInfo gHostInfo;
uint8_t* Bbuff;
uint32_t CurBinaryLen = 0xFFFFFFFFu;
uint32_t FirstWriteCheck;
uint8_t gpCertInfo[DLOAD_CERT_INFO_SIZE];

namespace {

constexpr uint32_t kDloadMmuMode = 0;  // the download mode's region map

struct Command {
    DLOAD_CMD_TYPE cmd;
    const char* name;
    uint32_t level;
    void (*handler)();
};

constexpr Command kCommands[] = {
    {CMD_USB_DUMP, "CMD_USB_DUMP \n", 1, DloadCmdUSBDump},
    {CMD_USB_VERIFY, "CMD_USB_VERIFY \n", 1, DloadCmdUSBDefault},
    {CMD_USB_DEBUG, "CMD_USB_DEBUG \n", 1, DloadCmdUSBDebug},
    {CMD_USB_FULLDOWNLOAD, "CMD_USB_FULLDOWNLOAD \n", 1, DloadCmdUSBFulldownload},
    {CMD_USB_INFO, "CMD_USB_INFO \n", 1, DloadCmdUSBInfo},
    {CMD_USB_SET_DBG_LVL, "CMD_USB_SET_DBG_LVL \n", 1, DloadCmdUSBSetDbgLvl},
    {CMD_USB_SECURITY, "CMD_USB_SECURITY \n", 1, DloadCmdUSBSecurity},
    {CMD_USB_RESET, "CMD_USB_RESET \n", 1, DloadCmdUSBReset},
    {CMD_USB_COPY, "CMD_USB_COPY \n", 1, DloadCmdUSBDefault},
    {CMD_USB_LOCK, "CMD_USB_LOCK \n", 1, DloadCmdUSBLock},
    {CMD_USB_VER_CHECK, "CMD_USB_VER_CHECK \n", 1, DloadCmdUSBDefault},
    {CMD_USB_READ, "CMD_USB_READ \n", 1, DloadCmdUSBDefault},
    {CMD_USB_ERASE, "CMD_USB_ERASE \n", 1, DloadCmdUSBErase},
    {CMD_USB_ERASE_MC, "CMD_USB_ERASE_MC \n", 1, DloadCmdUSBDefault},
    {CMD_USB_FORMAT, "CMD_USB_FORMAT \n", 1, DloadCmdUSBFormat},
    {CMD_USB_WRITE, "CMD_USB_WRITE \n", 2, DloadCmdUSBWrite},
    {CMD_USB_WRITE_CSC, "CMD_USB_CSC_WRITE \n", 2, DloadCmdUSBWriteCSC},
    {CMD_USB_WRITE_QXVAPP, "CMD_USB_QXVAPP_WRITE \n", 2, DloadCmdUSBWriteQXVAPP},
    {CMD_USB_WRITE_PFS, "CMD_USB_PFS_WRITE \n", 2, DloadCmdUSBWritePFS},
};

void print_banner()
{
    static const char kDashes[] = "-----------------------------------------------------\n";
    DBGDLOAD(0, "\n\n");
    DBGDLOAD(0, "AST_DOWNLOAD\n");
    DBGDLOAD(0, "\n\n\n");
    DBGDLOAD(0, "%s", kDashes);
    DBGDLOAD(0, "       USB BOOT Downloader for rk9x20         \n");
    DBGDLOAD(0, "               \t    V%s (%s, %s) \n", "1.0", __DATE__, __TIME__);
    DBGDLOAD(0, "%s", kDashes);
    DBGDLOAD(0, "\n\n\n");
}

}  // namespace

void DloadMain()
{
    DloadInit();
    (void)MemMMUCacheEnable(gMMUL1PageTable, kDloadMmuMode);
    Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
    if (!InitializeUSB(TARVINE_USB)) {
        DBGDLOAD(0, "OEMPlatformInit: Failed to initialize USB.\r\n");
        return;
    }
    print_banner();
    for (;;)
        if (!DloadServiceRing())
            cpu_wait_for_interrupt();  // nothing to do until the next USB packet
}

bool DloadServiceRing()
{
    const uint16_t out = g_Dload.wOutBuffCnt;
    if (g_Dload.wInBuffCnt == out)
        return false;
    DBGDLOAD(5, "Packet Received %d %d %d\n", int(g_Dload.wInBuffCnt), int(out), int(g_Dload.wRxByte[out]));
    DloadReceive(DloadRingSlot(out), g_Dload.wRxByte[out]);
    if (g_Dload.bPacketRcvd == 1) {
        g_Dload.bPacketRcvd = 0;
        DloadProcessPacket();
    }
    g_Dload.wOutBuffCnt = uint16_t((out + 1) % DLOAD_PACKET_BUFF_MAX);
    USBOTG_ResumeReceive();
    return true;
}

void DloadProcessPacket()
{
    const uint8_t cmd = g_Hdlc.RxBuff[0];
    for (const Command& c : kCommands) {
        if (c.cmd == cmd) {
            DBGDLOAD(c.level, "%s", c.name);
            c.handler();
            return;
        }
    }
    // Unknown command bytes get no answer: the host's time-out is its only sign.
}

void System_CleanAndInvalidateL1DCache()
{
    for (uint32_t way = 0; way < 4; ++way)
        for (uint32_t set = 0; set < 128; ++set)
            CoCleanAndInvalidateDCacheIndex(way << 30 | set << 6);
}

void System_CleanAndInvalidateL2DCache()
{
    for (uint32_t way = 0; way < 8; ++way)
        for (uint32_t set = 0; set < 1024; ++set)
            CoCleanAndInvalidateDCacheIndex(way << 29 | set << 6 | 2);
}
