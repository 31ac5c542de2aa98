// The download frame link: receiver, frame builder, ACK, NAK and the debug dump frame.
#include "core/dload.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/dloadusb.h"
#include "core/usbs.h"
#include "hw/arm_cpu.h"

#include <array>

HDLC g_Hdlc;
DLOAD g_Dload;

namespace {

// The FCS-16 table of RFC 1662: the reflected polynomial 0x8408, one entry per byte value.
constexpr std::array<uint16_t, 256> make_crc_table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint16_t v = uint16_t(b);
        for (int i = 0; i < 8; ++i)
            v = (v & 1) ? uint16_t((v >> 1) ^ 0x8408) : uint16_t(v >> 1);
        table[b] = v;
    }
    return table;
}
static_assert(make_crc_table()[1] == 0x1189);

void append_stuffed(uint8_t byte)
{
    if (byte == HDLC_FRAME_ASYNC || byte == HDLC_ESCAPE) {
        g_Hdlc.TxBuff[g_Hdlc.TxBuffIndex++] = HDLC_ESCAPE;
        byte ^= HDLC_MASK;
    }
    g_Hdlc.TxBuff[g_Hdlc.TxBuffIndex++] = byte;
}

// A stuffed byte takes two places; the FCS and the closing flag need five more.
constexpr uint32_t kTxRoomForPayload = (MAX_PACKET_LEN - 2 - 5) / 2;

// The link is dead after a broken frame: the phone answers nothing more until reset.
[[noreturn]] void refuse_and_halt(DLOAD_RESPONSE_TYPE response)
{
    DloadResponse(response, 0);
    cpu_halt();
}

void end_of_frame()
{
    if (g_Hdlc.RxBuffIndex < MIN_PACKET_LEN) {
        EdbgOutputDebugString("NAK_EARLY_END len=%d\n", int(g_Hdlc.RxBuffIndex));
        refuse_and_halt(NAK_EARLY_END);
    }
    if (g_Hdlc.crc != CRC_16_L_OK_NEG) {
        EdbgOutputDebugString("NAK_INVALID_FCS crc=%d\n", int(g_Hdlc.crc));
        refuse_and_halt(NAK_INVALID_FCS);
    }
    // The payload length travels with the payload: a command is checked against what
    // arrived, not against what its own length fields claim.
    g_Hdlc.PacketLen = g_Hdlc.RxBuffIndex - 2;
    g_Dload.bPacketRcvd = 1;
    g_Hdlc.RxBuffIndex = 0;
    g_Hdlc.State = HDLC_STATE_IDLE;
}

void store_byte(uint8_t byte)
{
    g_Hdlc.RxBuff[g_Hdlc.RxBuffIndex++] = byte;
    g_Hdlc.crc = CRC_16_L_STEP(g_Hdlc.crc, byte);
}

}  // namespace

const std::array<uint16_t, 256> CRC_Table = make_crc_table();

uint8_t rsp_ack[6] = {HDLC_FRAME_ASYNC, 0x00, CMD_ACK, 0x6A, 0xD3, HDLC_FRAME_ASYNC};

const char dload_response_type_str[DLOAD_RESPONSE_COUNT][32] = {
    "ACK",
    "NAK_INVALID_FCS",
    "NAK_INVALID_DEST",
    "NAK_INVALID_LEN",
    "NAK_EARLY_END",
    "NAK_TOO_LARGE",
    "NAK_INVALID_CMD",
    "NAK_FAILED",
    "NAK_WRONG_IID",
    "NAK_BAD_VPP",
    "NAK_OP_NOT_PERMITTED",
    "NAK_INVALID_ADDR",
    "NAK_VERIFY_FAILED",
    "NAK_NO_SEC_CODE",
    "NAK_BAD_SEC_CODE",
    "NAK_FLASH_ERROR",
    "NAK_INVALID_CONTENT",
};

void DloadInit()
{
    g_Dload.wInBuffCnt = 0;
    g_Dload.wOutBuffCnt = 0;
    for (uint16_t& count : g_Dload.wRxByte)
        count = 0;
    g_Hdlc.State = HDLC_STATE_IDLE;
}

void DloadReceive(const uint8_t* rx, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t byte = rx[i];
        switch (g_Hdlc.State) {
            case HDLC_STATE_IDLE:
                if (byte == HDLC_FRAME_ASYNC)
                    g_Hdlc.State = HDLC_STATE_AWAKE;
                break;
            case HDLC_STATE_AWAKE:
                if (byte == HDLC_FRAME_ASYNC) {
                    g_Hdlc.State = HDLC_STATE_IDLE;
                } else {
                    g_Hdlc.RxBuffIndex = 0;
                    g_Dload.bPacketRcvd = 0;
                    g_Hdlc.crc = CRC_16_L_SEED;
                    g_Hdlc.FrameNum = byte;
                    g_Hdlc.State = HDLC_STATE_READY;
                }
                break;
            case HDLC_STATE_READY:
                if (byte == HDLC_ESCAPE)
                    g_Hdlc.State = HDLC_STATE_ESCAPE;
                else if (byte == HDLC_FRAME_ASYNC)
                    end_of_frame();
                else
                    store_byte(byte);
                break;
            case HDLC_STATE_ESCAPE:
                g_Hdlc.State = HDLC_STATE_READY;
                store_byte(byte ^ HDLC_MASK);
                break;
        }
        if (g_Hdlc.RxBuffIndex >= MAX_PACKET_LEN) {
            EdbgOutputDebugString("NAK_TOO_LARGE len=%d %d\n", int(g_Hdlc.RxBuffIndex), int(i));
            refuse_and_halt(NAK_TOO_LARGE);
        }
    }
}

uint32_t DloadTransmite(const uint8_t* data, uint32_t size, uint8_t cmd)
{
    // The previous frame may still be on its way out of TxBuff.
    (void)UbootWaitWriteIdle();
    g_Hdlc.crc = CRC_16_L_SEED;
    g_Hdlc.TxBuffIndex = 0;
    if (size >= MAX_PACKET_LEN)
        EdbgOutputDebugString("NAK_TOO_LARGE len=%d\n", int(size));
    if (size + (cmd ? 1 : 0) > kTxRoomForPayload)
        return 0;

    g_Hdlc.TxBuff[g_Hdlc.TxBuffIndex++] = HDLC_FRAME_ASYNC;
    g_Hdlc.TxBuff[g_Hdlc.TxBuffIndex++] = uint8_t(g_Hdlc.FrameNum);
    if (cmd) {
        append_stuffed(cmd);
        g_Hdlc.crc = CRC_16_L_STEP(g_Hdlc.crc, cmd);
    }
    for (uint32_t i = 0; i < size; ++i) {
        append_stuffed(data[i]);
        g_Hdlc.crc = CRC_16_L_STEP(g_Hdlc.crc, data[i]);
    }
    uint8_t fcs[2];
    le16_put(fcs, uint16_t(~g_Hdlc.crc));
    append_stuffed(fcs[0]);
    append_stuffed(fcs[1]);
    g_Hdlc.TxBuff[g_Hdlc.TxBuffIndex++] = HDLC_FRAME_ASYNC;
    return UbootWriteData(g_Hdlc.TxBuffIndex, g_Hdlc.TxBuff);
}

void DloadResponse(uint8_t response, uint32_t wparam)
{
    if (response == ACK) {
        (void)UbootWaitWriteIdle();
        rsp_ack[1] = uint8_t(g_Hdlc.FrameNum);
        UbootWriteData(sizeof rsp_ack, rsp_ack);
        return;
    }
    const char* name = response < DLOAD_RESPONSE_COUNT ? dload_response_type_str[response] : "";
    EdbgOutputDebugString("DloadResponse : %s %d\n", name, int(response));
    uint8_t nak[5] = {response};
    le32_put(nak + 1, wparam);
    DloadTransmite(nak, sizeof nak, 0);
    DloadCmdUSBDebug();
}

void DloadCmdUSBDebug()
{
    // The log's header area carries the command byte and the frame number.
    g_BootDebugBuff[0] = CMD_USB_DEBUG;
    g_BootDebugBuff[1] = uint8_t(g_Hdlc.FrameNum);
    DloadTransmite(g_BootDebugBuff, BOOT_DEBUG_BUFF_SIZE, 0);
}

void mem_dump(const uint8_t* src, uint32_t size)
{
    EdbgOutputDebugString(" *--------------------------------------------------------\n");
    for (uint32_t i = 0; i < size; i += 8) {
        const uint8_t* p = src + i;
        const bool second = (i / 8) % 2 == 1;
        if (size - i < 8) {
            // A short tail: what is left, in the group's shape.
            for (uint32_t j = 0; j < size - i; ++j)
                EdbgOutputDebugString(" %x", unsigned(p[j]));
            EdbgOutputDebugString("\n");
            return;
        }
        EdbgOutputDebugString(second ? "| %x %x %x %x | %x %x %x %x |\n" : "| %x %x %x %x | %x %x %x %x |",
                              unsigned(p[0]), unsigned(p[1]), unsigned(p[2]), unsigned(p[3]), unsigned(p[4]),
                              unsigned(p[5]), unsigned(p[6]), unsigned(p[7]));
    }
}
