// The byte-level link of the download protocol: the receiver that turns the bytes of the
// USB receive ring into one checked command payload, the frame builder that sends
// answers, the ACK and NAK frames and the debug dump frame that follows every NAK.
//
// Frames are HDLC-like: flag 0x7E, a frame-number byte (never stuffed, not covered by
// the FCS), the payload and its FCS-16 (RFC 1662) with 0x7E and 0x7D stuffed as 0x7D and
// the byte XOR 0x20, and a closing flag.
#pragma once

#include "hw/reg_access.h"

#include <array>
#include <cstdint>

constexpr uint8_t HDLC_FRAME_ASYNC = 0x7E;
constexpr uint8_t HDLC_ESCAPE = 0x7D;
constexpr uint8_t HDLC_MASK = 0x20;
constexpr uint32_t MAX_PACKET_LEN = 0x4100 * 2;  // 33,280
constexpr uint32_t MIN_PACKET_LEN = 3;           // one payload byte and the FCS
constexpr uint16_t CRC_16_L_SEED = 0xFFFF;
constexpr uint16_t CRC_16_L_OK_NEG = 0xF0B8;

enum HDLC_STATE : uint8_t {
    HDLC_STATE_IDLE = 0,
    HDLC_STATE_AWAKE = 1,
    HDLC_STATE_READY = 2,
    HDLC_STATE_ESCAPE = 3,
};

enum DLOAD_RESPONSE_TYPE : uint8_t {
    ACK = 0,
    NAK_INVALID_FCS = 1,
    NAK_INVALID_DEST = 2,
    NAK_INVALID_LEN = 3,
    NAK_EARLY_END = 4,
    NAK_TOO_LARGE = 5,
    NAK_INVALID_CMD = 6,
    NAK_FAILED = 7,
    NAK_WRONG_IID = 8,
    NAK_BAD_VPP = 9,
    NAK_OP_NOT_PERMITTED = 10,
    NAK_INVALID_ADDR = 11,
    NAK_VERIFY_FAILED = 12,
    NAK_NO_SEC_CODE = 13,
    NAK_BAD_SEC_CODE = 14,
    NAK_FLASH_ERROR = 15,
    NAK_INVALID_CONTENT = 16,
};
constexpr uint32_t DLOAD_RESPONSE_COUNT = 17;
extern const char dload_response_type_str[DLOAD_RESPONSE_COUNT][32];

struct HDLC {
    HDLC_STATE State;
    uint32_t RxBuffIndex;
    uint32_t TxBuffIndex;
    uint8_t RxBuff[MAX_PACKET_LEN];
    uint8_t TxBuff[MAX_PACKET_LEN];
    uint16_t crc;
    uint32_t PacketLen;  // de-stuffed length of the last checked frame, FCS excluded
    uint16_t FrameNum;
};

// The receive ring: the USB interrupt fills slots, the download loop drains them.
constexpr uint32_t DLOAD_PACKET_BUFF_MAX = 0x1000;
constexpr uint32_t DLOAD_PACKET_SIZE = 512;
constexpr uint32_t DLOAD_RING_ADDR = 0x4F600000u;

struct DLOAD {
    uint16_t wRxByte[DLOAD_PACKET_BUFF_MAX];
    volatile uint16_t wInBuffCnt;
    volatile uint16_t wOutBuffCnt;
    uint32_t bPacketRcvd;
};

extern HDLC g_Hdlc;
extern DLOAD g_Dload;
extern const std::array<uint16_t, 256> CRC_Table;
extern uint8_t rsp_ack[6];

inline uint16_t CRC_16_L_STEP(uint16_t crc, uint8_t byte)
{
    return uint16_t((crc >> 8) ^ CRC_Table[(crc ^ byte) & 0xFF]);
}
inline uint8_t* DloadRingSlot(uint32_t slot) { return phys_ptr<uint8_t>(DLOAD_RING_ADDR + slot * DLOAD_PACKET_SIZE); }

void DloadInit();
void DloadReceive(const uint8_t* rx, uint32_t size);
uint32_t DloadTransmite(const uint8_t* data, uint32_t size, uint8_t cmd);
void DloadResponse(uint8_t response, uint32_t wparam);
void DloadCmdUSBDebug();
void mem_dump(const uint8_t* src, uint32_t size);
