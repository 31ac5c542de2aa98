// Upload mode's loop and its keyword protocol.
#include "base/boot_shared.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "core/dload.h"
#include "core/mmu_region_map.h"
#include "core/upload.h"
#include "core/usbs.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <cstring>

uint32_t upstate;
uint32_t saddr;
uint32_t eaddr;
uint8_t* tbuff;

namespace {

constexpr uint32_t kUploadMmuMode = 0;  // the download mode's region map
constexpr uint32_t kUploadArmMhz = 400;
constexpr uint32_t kDramStart = 0x20000000u, kDramEnd = 0x50000000u;
constexpr char kPreamble[] = "PrEaMbLe";
constexpr char kDataTransfer[] = "DaTaXfEr";
constexpr char kAcknowledgement[] = "AcKnOwLeDgMeNt";
constexpr char kPostamble[] = "PoStAmBlE";
constexpr char kPowerDown[] = "PoWeRdOwN";

uint32_t g_dump_size;
bool g_dump_size_known;

// The packet as a text: up to its first NUL, never past the bytes received.
struct PacketText {
    const char* text;
    uint32_t length;
    bool is(const char* keyword) const
    {
        return length == std::strlen(keyword) && std::memcmp(text, keyword, length) == 0;
    }
};

void answer(const char* keyword)
{
    transmit_upload_data(reinterpret_cast<const uint8_t*>(keyword), uint32_t(std::strlen(keyword) + 1));
}

uint32_t parse_hex(const char* text)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < UPLOAD_ADDR_TEXT_LEN; ++i) {
        const char c = text[i];
        const uint32_t digit = c >= '0' && c <= '9'   ? uint32_t(c - '0')
                               : c >= 'a' && c <= 'z' ? uint32_t(c - 87)
                                                      : uint32_t(c - 55);
        value = value << 4 | (digit & 0xF);
    }
    return value;
}

// Whether the RAM regions of the download mode's region map cover every byte of the range.
// A read of an unmapped address would stop the phone with a data abort; the device
// regions are left out too: they hold holes that abort as well, and registers whose
// reads change the device, the USB controller that carries the upload among them.
bool range_mapped(uint32_t addr, uint32_t len)
{
    uint64_t at = addr;
    const uint64_t end = uint64_t(addr) + len;
    while (at < end) {
        bool covered = false;
        for (const ESAL_GE_MEM_REGION& r : ESAL_DP_MEM_Region_Data_Download)
            if (r.size && r.mem_type == ESAL_RAM && at >= r.physical_start_addr &&
                at < uint64_t(r.physical_start_addr) + r.size) {
                at = uint64_t(r.physical_start_addr) + r.size;
                covered = true;
                break;
            }
        if (!covered)
            return false;
    }
    return true;
}

// The phone's memory as the processor reads it: RAM directly, anything else word by word.
void copy_memory(uint8_t* dst, uint32_t addr, uint32_t len)
{
    if (addr >= kDramStart && uint64_t(addr) + len <= kDramEnd) {
        std::memcpy(dst, phys_ptr<const uint8_t>(addr), len);
        return;
    }
    for (uint32_t i = 0; i < len; ++i)
        dst[i] = reg_read8(addr + i);
}

uint32_t build_info_fatal_word()
{
    const uint32_t record = reg_read32(BUILD_INFO_ADDR);
    const uint32_t at = record + BUILD_INFO_FATAL_OFFSET;
    if (record == 0 || at < record || !range_mapped(at, 4))
        return 0;
    uint8_t word[4];
    copy_memory(word, at, 4);
    return le32_get(word);
}

uint32_t dump_size()
{
    if (!g_dump_size_known) {
        g_dump_size = 0;
        if (Flash_Init(0) != FLASH_SUCCESS || tarvine_get_dumpsize(&g_dump_size) != 0)
            EdbgOutputDebugString("upload: the flash dump's size is not known (0x%x)\n", gErrorOemVlxFlash);
        g_dump_size_known = true;
    }
    return g_dump_size;
}

bool is_modem_ram(uint32_t addr)
{
    return addr < UPLOAD_MODEM_RAM_END || (addr >= UPLOAD_MODEM_HIGH_START && addr < UPLOAD_MODEM_HIGH_END);
}

// Fills tbuff with up to `chunk` bytes from saddr by the range table; the length filled.
uint32_t fill_chunk(uint32_t chunk)
{
    if (saddr >= FLASH_UPLOAD_NAND_VIR_ADDR && saddr - FLASH_UPLOAD_NAND_VIR_ADDR < dump_size()) {
        read_vlx_dump(tbuff, saddr - FLASH_UPLOAD_NAND_VIR_ADDR, dump_size(), &chunk);
        return chunk;
    }
    if (saddr >= FLASH_UPLOAD_ZISWAP_VIR_ADDR && saddr < UPLOAD_ZISWAP_END) {
        uint32_t size = UPLOAD_SWAP_SIZE;
        if (saddr == FLASH_UPLOAD_ZISWAP_VIR_ADDR && !FlashInitStlDump(&size))
            return 0;
        read_swap_dump(tbuff, saddr, size, &chunk);
        return chunk;
    }
    if (is_modem_ram(saddr)) {
        // The window holds 64 KB: a larger chunk is cut to it.
        if (chunk > UPLOAD_MODEM_CHUNK_MAX)
            chunk = UPLOAD_MODEM_CHUNK_MAX;
        return Read_CPside_SDRAMdump(tbuff, saddr, chunk) ? chunk : 0;
    }
    if (!range_mapped(saddr, chunk)) {
        EdbgOutputDebugString("upload: 0x%x-0x%x is not mapped\n", saddr, saddr + chunk - 1);
        return 0;
    }
    copy_memory(tbuff, saddr, chunk);
    return chunk;
}

void send_information()
{
    uint8_t info[12];
    le32_put(info, reg_read32(BUILD_INFO_ADDR));
    le32_put(info + 4, UPLOAD_INFO_MAGIC);
    le32_put(info + 8, FLASH_UPLOAD_NAND_VIR_ADDR);
    transmit_upload_data(info, sizeof info);
}

void send_next_chunk()
{
    if (saddr == UPLOAD_INFO_START && eaddr == UPLOAD_INFO_END)
        return send_information();
    if (saddr == UPLOAD_RESET_START && eaddr == UPLOAD_RESET_END)
        UploadReset();
    if (saddr == UPLOAD_DUMPSIZE_START && eaddr == UPLOAD_DUMPSIZE_END) {
        uint8_t size[4];
        le32_put(size, dump_size());
        return transmit_upload_data(size, sizeof size);
    }
    if (eaddr < saddr) {
        upstate = UPLOAD_IDLE;
        return answer(kPostamble);
    }
    const uint64_t left = uint64_t(eaddr) - saddr + 1;
    const uint32_t sent = fill_chunk(left < UPLOAD_XFER_CHUNK_MAX_SZ ? uint32_t(left) : UPLOAD_XFER_CHUNK_MAX_SZ);
    transmit_upload_data(tbuff, sent);
    // Past the top of the address space the range is over.
    saddr = uint64_t(saddr) + sent > 0xFFFFFFFFull ? 0 : saddr + sent;
    if (sent && saddr == 0)
        eaddr = 0, upstate = UPLOAD_IDLE;
}

void print_banner(bool fatal)
{
    static const char kDashes[] = "-----------------------------------------------------\n";
    DBGDLOAD(0, "\n\n");
    DBGDLOAD(0, fatal ? "AST_BLUESCREEN\n" : "AST_UPLOAD\n");
    DBGDLOAD(0, "\n\n\n");
    DBGDLOAD(0, "%s", kDashes);
    DBGDLOAD(0, "      Entering Upload Mode\t\t\t\t\n");
    DBGDLOAD(0, "       USB BOOT Uploader for rk9x20         \n");
    DBGDLOAD(0, "               \t    V%s (%s, %s) \n", "1.0", __DATE__, __TIME__);
    DBGDLOAD(0, "%s", kDashes);
    DBGDLOAD(0, "\n\n\n");
}

bool ring_empty() { return g_Dload.wInBuffCnt == g_Dload.wOutBuffCnt; }

}  // namespace

void transmit_upload_data(const uint8_t* txbuff, uint32_t nLen)
{
    for (uint32_t sent = 0; sent < nLen;) {
        const uint32_t n = nLen - sent < UPLOAD_XFER_CHUNK_MAX_SZ ? nLen - sent : UPLOAD_XFER_CHUNK_MAX_SZ;
        UbootWriteData(n, txbuff + sent);
        (void)UbootWaitWriteIdle();  // the buffer is filled again for the next request
        sent += n;
    }
}

void process_upload_data(const uint8_t* rxbuff, uint32_t uLen)
{
    const char* text = reinterpret_cast<const char*>(rxbuff);
    const PacketText packet{text, uint32_t(strnlen(text, uLen))};
    if (packet.is(kPowerDown)) {
        DBGDLOAD(1, "powerdown\n");
        cpu_halt();
    }
    if (packet.is(kPreamble)) {
        upstate = UPLOAD_PREAMBLE;
        return answer(kAcknowledgement);
    }
    if ((upstate == UPLOAD_PREAMBLE || upstate == UPLOAD_START_KNOWN) && packet.length == UPLOAD_ADDR_TEXT_LEN) {
        if (upstate == UPLOAD_PREAMBLE)
            saddr = parse_hex(text);
        else
            eaddr = parse_hex(text);
        ++upstate;
        return answer(kAcknowledgement);
    }
    if (upstate == UPLOAD_END_KNOWN && (packet.is(kDataTransfer) || packet.is(kAcknowledgement)))
        return send_next_chunk();
    upstate = UPLOAD_IDLE;
}

void UploadMain()
{
    DloadInit();
    const bool fatal = build_info_fatal_word() != 0;
    (void)MemMMUCacheEnable(gMMUL1PageTable, kUploadMmuMode);
    tbuff = phys_ptr<uint8_t>(UPLOAD_TBUFF_ADDR);
    if (!InitializeUSB(TARVINE_USB)) {
        DBGDLOAD(0, "OEMPlatformInit: Failed to initialize USB.\r\n");
        return;
    }
    print_banner(fatal);
    while (ring_empty())
        cpu_wait_for_interrupt();
    Sycon_ARMCLK_Change(kUploadArmMhz);
    for (;;) {
        if (ring_empty()) {
            cpu_wait_for_interrupt();
            continue;
        }
        const uint16_t out = g_Dload.wOutBuffCnt;
        DBGDLOAD(5, "Packet Received %d %d %d\n", int(g_Dload.wInBuffCnt), int(out), int(g_Dload.wRxByte[out]));
        process_upload_data(DloadRingSlot(out),
                            g_Dload.wRxByte[out] < DLOAD_PACKET_SIZE ? g_Dload.wRxByte[out] : DLOAD_PACKET_SIZE);
        g_Dload.wOutBuffCnt = uint16_t((out + 1) % DLOAD_PACKET_BUFF_MAX);
        USBOTG_ResumeReceive();
    }
}
