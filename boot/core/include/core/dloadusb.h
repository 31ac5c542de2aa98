// Download mode: the loop that feeds the receive ring to the frame link, the command
// dispatcher and one handler per command byte. Every handler answers through the link.
#pragma once

#include "core/SysSecureBoot.h"

#include <array>
#include <cstdint>

enum DLOAD_CMD_TYPE : uint8_t {
    CMD_ACK = 0x02,
    CMD_NAK = 0x03,
    CMD_USB_DUMP = 0x23,
    CMD_USB_VERIFY = 0x24,
    CMD_USB_DEBUG = 0x25,
    CMD_USB_FULLDOWNLOAD = 0x50,
    CMD_USB_INFO = 0x70,
    CMD_USB_SET_DBG_LVL = 0x71,
    CMD_USB_SECURITY = 0x80,
    CMD_USB_RESET = 0x90,
    CMD_USB_COPY = 0xB0,
    CMD_USB_WRITE_CSC = 0xB2,
    CMD_USB_WRITE_QXVAPP = 0xB3,
    CMD_USB_WRITE_PFS = 0xB4,
    CMD_USB_LOCK = 0xC0,
    CMD_USB_VER_CHECK = 0xD0,
    CMD_USB_READ = 0xDA,
    CMD_USB_WRITE = 0xDD,
    CMD_USB_ERASE = 0xEE,
    CMD_USB_ERASE_MC = 0xEF,
    CMD_USB_FORMAT = 0xF0,
};

// Request layouts, in payload bytes from the command byte.
constexpr uint32_t DLOAD_WRITE_HEADER_LEN = 7;     // command, address (4), length (2)
constexpr uint32_t DLOAD_ERASE_REQUEST_LEN = 521;  // command, address (4), length (4), certificate (512)
constexpr uint32_t DLOAD_CERT_INFO_SIZE = 512;

// Phone information record, sent by CMD_USB_INFO.
constexpr uint32_t PHONE_INFO_SIZE = 228;
constexpr uint32_t PHONE_INFO_MAGIC = 0x50484F4Eu;
constexpr uint32_t TOOL_INFO_MAGIC = 0x50484F4Fu;
constexpr uint32_t NAND_INFO_MAGIC = 0x50484F5Au;
// The lowest host tool version the phone accepts, the phone record's `tool` field.
struct DloadToolVersion {
    uint8_t major_version, minor_version, release_version, build_version;
};
constexpr DloadToolVersion DLOAD_TOOL_MIN_VERSION = {5, 6, 5, 0};
extern const std::array<uint8_t, PHONE_INFO_SIZE> phone_info;

// Host record of CMD_USB_SECURITY, kept for the version records: its tool version has a
// magic in byte 0 (0xFD, 0xFE or 0xF1) and major, minor and release in bytes 2 to 4.
extern SysSecBootHostInfo gHostInfo;

constexpr uint32_t BL_IMAGE_BUFF_ADDR = 0x43400000u;
constexpr uint32_t BL_IMAGE_BUFF_SIZE = 0x600000u;  // the largest boot-loader image gathered

extern uint8_t* Bbuff;
extern uint32_t CurBinaryLen;
extern uint32_t FirstWriteCheck;
extern uint8_t gpCertInfo[DLOAD_CERT_INFO_SIZE];

void DloadMain();
// One turn of the download loop: feeds the next ring slot, if any, and runs the command
// it completed; false when the ring was empty.
bool DloadServiceRing();
void DloadProcessPacket();

void DloadCmdUSBWrite();
void DloadCmdUSBWriteCSC();
void DloadCmdUSBWritePFS();
void DloadCmdUSBWriteQXVAPP();
void DloadCmdUSBErase();
void DloadCmdUSBFormat();
void DloadCmdUSBDump();
void DloadCmdUSBReset();
void DloadCmdUSBSecurity();
void DloadCmdUSBInfo();
void DloadCmdUSBSetDbgLvl();
void DloadCmdUSBFulldownload();
void DloadCmdUSBLock();
void DloadCmdUSBDefault();

void System_CleanAndInvalidateL1DCache();
void System_CleanAndInvalidateL2DCache();
