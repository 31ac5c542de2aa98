// Starting the modem processor: its reset, its first-stage boot loader (DBL) sent over
// the modem UART, its further stages and main image copied into the memory both
// processors share, and the mailbox words that hand that memory over.
#pragma once

#include <cstdint>

// The modem image containers in flash: a 512-byte header, then the images.
constexpr uint32_t BIN_IMAGE_MAGIC = 0x12345678u;
constexpr uint32_t BIN_IMAGE_HEADER_SIZE = 512;
constexpr uint32_t BIN_IMAGE_MAX_IMAGES = 15;
constexpr uint32_t BIN_CFG_NAME_SIZE = 24;
constexpr uint32_t MODEM_BOOT_CONTAINER_ADDR = 0x00400000u;  // DBL, FSBL, OSBL
constexpr uint32_t MODEM_MAIN_CONTAINER_ADDR = 0x00600000u;  // the modem's main image
constexpr uint32_t MODEM_IMAGE_DBL = 0, MODEM_IMAGE_FSBL = 1, MODEM_IMAGE_OSBL = 2, MODEM_IMAGE_MAIN = 0;

// One image of a container, as its header describes it (read field by field).
struct BIN_CFG {
    uint32_t dwStart;  // from the container's start
    uint32_t dwSize;
    char sName[BIN_CFG_NAME_SIZE];
};
constexpr uint32_t BIN_IMAGE_DUMMY_SIZE = 24;
struct BIN_IMAGE {
    uint32_t Magic;
    uint32_t count;
    uint8_t dummy[BIN_IMAGE_DUMMY_SIZE];  // not interpreted
    BIN_CFG bin[BIN_IMAGE_MAX_IMAGES];
};

// The memory shared with the modem (physical addresses).
constexpr uint32_t TWINARABASEADDRESS = 0x20000000u;
constexpr uint32_t TWINARASHAREDADDRESS = 0x25000000u;
constexpr uint32_t FSBL_SRC_ADDRESS = 0x25008000u;
constexpr uint32_t OSBL_SRC_ADDRESS = 0x25038000u;
constexpr uint32_t MODEMMAIN_SRC_ADDRESS = 0x25088000u;
// The main image ends where the upload window begins.
constexpr uint32_t MODEMMAIN_END_ADDRESS = 0x25600000u;
constexpr uint32_t TWINARASEMAPHOREADDR = 0x25FFF800u;
constexpr uint32_t AP_RX_MAILBOX_ADDRESS = 0x25FFF820u;
constexpr uint32_t AP_TX_MAILBOX_ADDRESS = 0x25FFF840u;
constexpr uint32_t MSM_INIT_COMPLETE = 0x12341234u;
constexpr uint32_t MSM_BOOTING_COMPLETE = 0xABCDABCDu;
constexpr uint32_t AP_CODE_COPY_COMPLETE = 0x45674567u;

// Where the DBL runs on the modem, and the most the transfer buffer holds.
constexpr uint32_t DBL_START_ADDR = 0x70800000u;
constexpr uint32_t DBL_MAX_SIZE = 32 * 1024;

// Attempts at the serial transfer before the boot goes on without the modem.
constexpr uint32_t MODEM_BOOT_ATTEMPTS = 10;
// Polls of the mailbox and the semaphore, and their periods in microseconds.
constexpr uint32_t CP_PSI_WAIT_COUNT = 50000;
constexpr uint32_t CP_SEMAPHORE_WAIT_US = 10000;
constexpr uint32_t CP_WAIT_POLLS = 40;
constexpr uint32_t MSM_BOOTING_POLL_US = 100000;
constexpr uint32_t MSM_BOOTING_POLLS = 100;

// The whole start; called in every boot mode that starts the operating system.
void DRV_Modem_BootingStart();

// The steps of the start, offered one by one.
void DRV_modem_reset();
// Runs one transfer of the DBL; resets the phone after more than 2 fatal refusals in
// all. True unless the transfer failed.
bool DRV_Send_ModemBootloader();
// Waits for the modem's "init complete" and the semaphore; resets the phone if either
// does not come.
void DRV_Wait_ModemInit();
// Copies FSBL, OSBL and the main image into the shared memory; false if any copy failed.
bool DRV_CopyModemBootBinary();
void DRV_Send_BinaryCopyComplete();
// Waits up to MSM_BOOTING_POLLS periods for "booting complete"; true if it came.
bool DRV_Wait_MSMBooting();

// Reads image `id` of the container at flash address `addr` into `buff`, which holds
// `capacity` bytes. Returns its size, or 0 when the header is not a container, the image
// is not in it, it does not fit or a read failed.
uint32_t DRV_Get_Boot_Bin(uint32_t id, uint8_t* buff, uint32_t addr, uint32_t capacity);
// Results of the last header and image reads (100 before any read).
extern uint32_t Flash_Read_Data_status1;
extern uint32_t Flash_Read_Data_status2;

// The DBL's size as last read.
uint32_t GetDBLBlkData();
