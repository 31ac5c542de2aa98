// Upload mode: a PC reads the phone's memory, the modem's RAM, the flash dump and the
// swap partition over the USB serial device. Plain-text keywords come in bulk-out
// packets; raw data goes out in bulk-in transfers, with no frame and no acknowledgement.
#pragma once

#include <cstdint>

// Protocol state: idle, preamble seen, start address known, end address known.
constexpr uint32_t UPLOAD_IDLE = 0, UPLOAD_PREAMBLE = 1, UPLOAD_START_KNOWN = 2, UPLOAD_END_KNOWN = 3;
extern uint32_t upstate;
extern uint32_t saddr;  // next address to send
extern uint32_t eaddr;  // last address of the range, inclusive
extern uint8_t* tbuff;

constexpr uint32_t UPLOAD_TBUFF_ADDR = 0x4FF10000u;
constexpr uint32_t UPLOAD_XFER_CHUNK_MAX_SZ = 0x40000;
constexpr uint32_t UPLOAD_ADDR_TEXT_LEN = 8;

// Pseudo-addresses.
constexpr uint32_t UPLOAD_INFO_START = 0x01FFFFFCu, UPLOAD_INFO_END = 0x01FFFFFFu;
constexpr uint32_t UPLOAD_RESET_START = 0x03FFFFFCu, UPLOAD_RESET_END = 0x03FFFFFFu;
constexpr uint32_t UPLOAD_DUMPSIZE_START = 0x01EEEFFCu, UPLOAD_DUMPSIZE_END = 0x01EEEFFFu;
constexpr uint32_t FLASH_UPLOAD_NAND_VIR_ADDR = 0xA0000000u;
constexpr uint32_t FLASH_UPLOAD_ZISWAP_VIR_ADDR = 0x50000000u;
constexpr uint32_t UPLOAD_ZISWAP_END = 0xA5500000u;
constexpr uint32_t UPLOAD_MODEM_RAM_END = 0x02000000u;
constexpr uint32_t UPLOAD_MODEM_HIGH_START = 0x91000000u, UPLOAD_MODEM_HIGH_END = 0x92000000u;
constexpr uint32_t UPLOAD_INFO_MAGIC = 0x12345678u;
// The build-information word that tells a fatal stop of the operating system.
constexpr uint32_t BUILD_INFO_FATAL_OFFSET = 1020;

// The swap partition: sector partition 21.
constexpr uint32_t UPLOAD_SWAP_PARTITION = 21;
constexpr uint32_t UPLOAD_SWAP_SIZE = 0x5500000u;
constexpr uint32_t UPLOAD_SECTOR_SIZE = 512;

// The window in the shared memory through which the modem hands out its RAM.
constexpr uint32_t UPLOAD_BLOCK_ADDR = 0x25600000u;
constexpr uint32_t UPLOAD_BLOCK_DATA_WORDS = 16384;
struct upload_block {
    uint32_t magic_code;
    uint32_t cp_copy_complete;
    uint32_t ap_read_complete;
    uint32_t start_addr;
    uint32_t end_addr;
    uint32_t data[UPLOAD_BLOCK_DATA_WORDS];
};
static_assert(sizeof(upload_block) == 65556);
constexpr uint32_t UPLOAD_MODEM_CHUNK_MAX = UPLOAD_BLOCK_DATA_WORDS * 4;
// Polls, 1 ms apart, of the semaphore while the modem copies.
constexpr uint32_t UPLOAD_MODEM_POLLS = 1000, UPLOAD_MODEM_POLL_US = 1000;

// Entry of upload mode; returns only when USB cannot be started.
void UploadMain();
// Handles one received packet of `uLen` bytes.
void process_upload_data(const uint8_t* rxbuff, uint32_t uLen);
// Sends `nLen` bytes in pieces of at most UPLOAD_XFER_CHUNK_MAX_SZ.
void transmit_upload_data(const uint8_t* txbuff, uint32_t nLen);

// Resets the phone through the watchdog, with no download requested; never returns.
[[noreturn]] void UploadReset();
// Resets the phone through the watchdog at once; never returns.
[[noreturn]] void WatchdogReset();

// Copies `len` bytes (at most UPLOAD_MODEM_CHUNK_MAX) of modem RAM from `addr`; false when
// the modem did not hand the window over in time.
bool Read_CPside_SDRAMdump(uint8_t* buff, uint32_t addr, uint32_t len);
// Brings up the sector layer once and stores the swap area's size; 1, or 0 if the flash
// layer cannot start.
uint32_t FlashInitStlDump(uint32_t* pStlTotalLogicalSectorNum);
// Fill `buff` with the next bytes of the swap partition or of the flash dump: `*len` holds
// the length asked for on entry and the length stored on return.
void read_swap_dump(uint8_t* buff, uint32_t addr, uint32_t uMaxSize, uint32_t* len);
void read_vlx_dump(uint8_t* buff, uint32_t uReadAddr, uint32_t uMaxSize, uint32_t* uReadLen);
