// The host side of the modem's serial download: the boot loader asks, the modem answers,
// each packet in an HDLC frame with the PPP FCS.
#include "core/dloadarm.h"

#include "base/debug.h"
#include "core/drv_modem_booting.h"

namespace {

constexpr uint32_t kAcksBeforeParameters = 3;
constexpr uint32_t kRetriesBeforeFailure = 2;
// Room a packet keeps for its FCS (both bytes escaped) and the closing flag.
constexpr uint32_t kTrailerRoom = 5;
// The refusal code each response index carries (index 0 is the acknowledgement).
constexpr uint8_t kResponseCodes[RESPONSE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0E, 0x0A, 0x0B, 0x0C};

constexpr std::array<uint16_t, 256> make_fcs_table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
        table[i] = crc;
    }
    return table;
}

uint16_t fcs_step(uint16_t fcs, uint8_t byte) { return uint16_t((fcs >> 8) ^ crc_16_l_table[(fcs ^ byte) & 0xFF]); }

enum HdlcState : uint8_t { kWaitFlag, kAfterFlag, kInPacket };
HdlcState g_hdlc_state;
bool g_escape;
bool g_overflow;
uint32_t g_rx_position;
// Polls since the last request went out, whatever came meanwhile: a modem that sends
// only bad frames times out like a silent one.
uint32_t g_wait_polls;

const char* state_name(dload_state_type state)
{
    return state == DLOAD_ACK_STATE ? "DLOAD_ACK_STATE" : "DLOAD_PARA_STATE";
}

void send_current_write()
{
    const uint32_t chunk = tx_pkt.remaining < DLOAD_PACKET_SIZE ? tx_pkt.remaining : DLOAD_PACKET_SIZE;
    write_32bit_req(tx_pkt.addr, tx_pkt.data, chunk);
}

// The request of a handshake state, sent again.
void resend_handshake()
{
    if (g_dload_state == DLOAD_ACK_STATE)
        ack_req();
    else
        param_req();
}

// A handshake request refused or left unanswered is sent once more, then given up;
// true when given up.
bool retry_handshake(const char* tag)
{
    if (++g_retry_cnt < kRetriesBeforeFailure) {
        resend_handshake();
        return false;
    }
    EdbgOutputDebugString("\r\n[%s] %s: Retry(%d) failed\r\n", tag, state_name(g_dload_state), int(g_retry_cnt));
    return true;
}

// A write refused or left unanswered is sent again, up to a bound that fails the attempt.
void retry_write(const char* tag)
{
    EdbgOutputDebugString("\r\n[%s] DLOAD_WRITE_STATE: Retry(%d)\r\n", tag, int(++g_retry_cnt));
    if (g_retry_cnt > DLOAD_WRITE_RETRY_MAX)
        dbl_download_status = DBL_DOWNLOAD_FAILED;
    else
        send_current_write();
}

void add_be(pkt_buffer_type* pkt, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        add_byte_to_packet(pkt, uint8_t(value >> (8 * i)));
}

}  // namespace

extern const std::array<uint16_t, 256> crc_16_l_table = make_fcs_table();

pkt_buffer_type params_buf;
incoming_packet packet_data;
tx_pkt_type tx_pkt;
dload_state_type g_dload_state;
uint32_t g_ack_cnt;
uint32_t g_retry_cnt;
uint32_t g_timer_on;
uint8_t dbl_download_status;
uint32_t bNAKFALSE;
uint32_t nNAKFALSECnt;
uint8_t dbl_data[DBL_MAX_SIZE];
uint32_t dbl_length;

uint16_t dload_fcs(uint16_t fcs, const uint8_t* data, uint32_t len)
{
    for (uint32_t i = 0; i < len; ++i)
        fcs = fcs_step(fcs, data[i]);
    return fcs;
}

void process_packets()
{
    // Each attempt begins with a modem reset, so the handshake starts over; only the
    // fatal refusals are counted across attempts.
    bNAKFALSE = 0;
    dbl_download_status = DBL_DOWNLOAD_IN_PROGRESS;
    g_dload_state = DLOAD_ACK_STATE;
    g_ack_cnt = g_retry_cnt = 0;
    dload_hdlc_init();
    ack_req();
    while (dbl_download_status == DBL_DOWNLOAD_IN_PROGRESS) {
        const int byte = dload_get_data_from_device();
        if (byte >= 0 && dload_hdlc_handle_incoming_byte(uint8_t(byte)))
            dload_process_incoming_packets();
        if (bNAKFALSE) {
            dbl_download_status = DBL_DOWNLOAD_FAILED;
            ++nNAKFALSECnt;
        }
    }
}

void ack_req()
{
    start_building_packet(&params_buf);
    add_byte_to_packet(&params_buf, DLOAD_CMD_NOP);
    finish_building_packet(&params_buf);
    transmit_packet(&params_buf);
    dload_enable_transmission();
}

void param_req()
{
    start_building_packet(&params_buf);
    add_byte_to_packet(&params_buf, DLOAD_CMD_PREQ);
    finish_building_packet(&params_buf);
    transmit_packet(&params_buf);
    dload_enable_transmission();
}

void write_32bit_req(uint32_t addr, const uint8_t* buf, uint32_t len)
{
    start_building_packet(&params_buf);
    add_byte_to_packet(&params_buf, DLOAD_CMD_WRITE_32BIT);
    add_be(&params_buf, addr, 4);
    add_be(&params_buf, len, 2);
    for (uint32_t i = 0; i < len; ++i)
        add_byte_to_packet(&params_buf, buf[i]);
    finish_building_packet(&params_buf);
    transmit_packet(&params_buf);
    dload_enable_transmission();
}

// Go is answered like any request: a modem that stays silent after it fails the attempt
// instead of holding the boot.
void go_req()
{
    start_building_packet(&params_buf);
    add_byte_to_packet(&params_buf, DLOAD_CMD_GO);
    add_be(&params_buf, DBL_START_ADDR, 4);
    finish_building_packet(&params_buf);
    transmit_packet(&params_buf);
    dload_enable_transmission();
}

void ack_cmd()
{
    // The parameter request is answered by the parameters alone: an acknowledgement there
    // leaves the request awaited and its retries counted, so a modem that only ever
    // acknowledges it fails the attempt instead of being asked forever.
    if (g_dload_state == DLOAD_PARA_STATE)
        return;
    g_timer_on = 0;
    g_retry_cnt = 0;
    switch (g_dload_state) {
        case DLOAD_ACK_STATE:
            if (++g_ack_cnt >= kAcksBeforeParameters) {
                g_ack_cnt = 0;
                g_dload_state = DLOAD_PARA_STATE;
                param_req();
            } else {
                ack_req();
            }
            break;
        case DLOAD_WRITE_STATE: {
            const uint32_t sent = tx_pkt.remaining < DLOAD_PACKET_SIZE ? tx_pkt.remaining : DLOAD_PACKET_SIZE;
            tx_pkt.addr += sent;
            tx_pkt.data += sent;
            tx_pkt.remaining -= sent;
            if (tx_pkt.remaining) {
                send_current_write();
            } else {
                g_dload_state = DLOAD_GO_STATE;
                go_req();
            }
            break;
        }
        case DLOAD_GO_STATE:
            EdbgOutputDebugString("\r\n[DLOAD] Download Completed !!!\r\n");
            g_dload_state = DLOAD_ACK_STATE;
            dbl_download_status = DBL_DOWNLOAD_DONE;
            break;
        case DLOAD_PARA_STATE: break;  // taken above
    }
}

void pres_cmd(const uint8_t*, uint32_t cmd_len)
{
    // Parameters answer only the parameter request: taken in another state they would
    // restart the transfer, and a modem sending them for every write would be fed the
    // DBL's first write forever.
    if (g_dload_state != DLOAD_PARA_STATE)
        return;
    if (cmd_len < DLOAD_PARAMS_MIN_SIZE) {
        transmit_response(RESPONSE_EARLY_END);
        return;  // still awaiting usable parameters
    }
    g_timer_on = 0;
    g_dload_state = DLOAD_WRITE_STATE;
    tx_pkt = {DBL_START_ADDR, dbl_length, dbl_data};
    send_current_write();
}

void nak_cmd(const uint8_t* cmd_buf, uint32_t cmd_len)
{
    g_timer_on = 0;
    const uint32_t reason = cmd_len >= 3 ? uint32_t(cmd_buf[1]) << 8 | cmd_buf[2] : 0;
    EdbgOutputDebugString("\r\n[DLOAD] NAK_CMD: state %d\r\n", int(g_dload_state));
    EdbgOutputDebugString("\r\n[DLOAD] NAK_CMD: fail reason %x\r\n", reason);
    switch (g_dload_state) {
        case DLOAD_ACK_STATE:
        case DLOAD_PARA_STATE:
            if (retry_handshake("DLOAD")) {
                EdbgOutputDebugString("\r\n[DLOAD] SpinForever...\r\n");
                bNAKFALSE = 1;
            }
            break;
        case DLOAD_WRITE_STATE: retry_write("DLOAD"); break;
        case DLOAD_GO_STATE:
            EdbgOutputDebugString("\r\n[DLOAD] DLOAD_GO_STATE: SpinForever...\r\n");
            bNAKFALSE = 1;
            break;
    }
}

void time_out()
{
    g_timer_on = 0;
    switch (g_dload_state) {
        case DLOAD_ACK_STATE:
        case DLOAD_PARA_STATE:
            if (retry_handshake("DLOAD_T"))
                dbl_download_status = DBL_DOWNLOAD_FAILED;
            break;
        case DLOAD_WRITE_STATE: retry_write("DLOAD_T"); break;
        case DLOAD_GO_STATE: dbl_download_status = DBL_DOWNLOAD_FAILED; break;
    }
}

void start_building_packet(pkt_buffer_type* pkt)
{
    pkt->length = 0;
    pkt->broken = 0;
}

void add_byte_to_packet(pkt_buffer_type* pkt, uint8_t val)
{
    const bool escaped = val == HDLC_FRAME_ASYNC || val == HDLC_ESCAPE;
    if (pkt->broken || pkt->length + (escaped ? 2 : 1) > DLOAD_PKT_BUF_SIZE - kTrailerRoom) {
        pkt->broken = 1;
        return;
    }
    if (escaped) {
        pkt->buf[pkt->length++] = HDLC_ESCAPE;
        val ^= HDLC_MASK;
    }
    pkt->buf[pkt->length++] = val;
}

void finish_building_packet(pkt_buffer_type* pkt)
{
    if (pkt->broken) {
        start_building_packet(pkt);
        add_byte_to_packet(pkt, DLOAD_CMD_NAK);
        add_byte_to_packet(pkt, 0);
        add_byte_to_packet(pkt, kResponseCodes[RESPONSE_INVALID_LEN]);
    }
    uint16_t fcs = HDLC_FCS_INIT;
    for (uint32_t i = 0; i < pkt->length; ++i) {
        const uint8_t byte = pkt->buf[i] == HDLC_ESCAPE ? uint8_t(pkt->buf[++i] ^ HDLC_MASK) : pkt->buf[i];
        fcs = fcs_step(fcs, byte);
    }
    fcs = uint16_t(~fcs);
    add_byte_to_packet(pkt, uint8_t(fcs));
    add_byte_to_packet(pkt, uint8_t(fcs >> 8));
    pkt->buf[pkt->length++] = HDLC_FRAME_ASYNC;
}

void transmit_packet(const pkt_buffer_type* pkt)
{
    transmit_byte(HDLC_FRAME_ASYNC);
    for (uint32_t i = 0; i < pkt->length; ++i)
        transmit_byte(pkt->buf[i]);
}

void transmit_response(uint32_t index)
{
    pkt_buffer_type response;
    start_building_packet(&response);
    if (index == RESPONSE_ACK) {
        add_byte_to_packet(&response, DLOAD_CMD_ACK);
    } else {
        add_byte_to_packet(&response, DLOAD_CMD_NAK);
        add_byte_to_packet(&response, 0);
        add_byte_to_packet(&response, kResponseCodes[index < RESPONSE_COUNT ? index : uint32_t(RESPONSE_FAILED)]);
    }
    finish_building_packet(&response);
    transmit_packet(&response);
}

void dload_hdlc_init()
{
    g_hdlc_state = kWaitFlag;
    g_escape = false;
    g_rx_position = 0;
    dload_packet_init();
}

bool dload_hdlc_handle_incoming_byte(uint8_t byte)
{
    const uint32_t position = g_rx_position++;
    switch (g_hdlc_state) {
        case kWaitFlag:
            if (byte == HDLC_FRAME_ASYNC)
                g_hdlc_state = kAfterFlag;
            return false;
        case kAfterFlag:
            if (byte == HDLC_FRAME_ASYNC)
                return false;
            g_hdlc_state = kInPacket;
            packet_data.start_location = position;
            dload_hdlc_handle_data(byte);
            return false;
        case kInPacket:
            if (byte != HDLC_FRAME_ASYNC) {
                dload_hdlc_handle_data(byte);
                return false;
            }
            // The closing flag may open the next frame.
            g_hdlc_state = kAfterFlag;
            g_escape = false;
            packet_data.end_location = position;
            packet_data.packet_ready = 1;
            return true;
    }
    return false;
}

void dload_hdlc_handle_data(uint8_t byte)
{
    if (!g_escape && byte == HDLC_ESCAPE) {
        g_escape = true;
        return;
    }
    if (g_escape) {
        byte ^= HDLC_MASK;
        g_escape = false;
    }
    dload_packet_handle_incoming_data(byte);
}

void dload_packet_init()
{
    packet_data.length = 0;
    packet_data.start_location = packet_data.end_location = 0;
    packet_data.step_crc = HDLC_FCS_INIT;
    packet_data.packet_ready = 0;
    g_overflow = false;
}

void dload_packet_handle_incoming_data(uint8_t byte)
{
    if (packet_data.length < DLOAD_RX_BUF_SIZE)
        packet_data.buffer[packet_data.length++] = byte;
    else
        g_overflow = true;
    packet_data.step_crc = fcs_step(uint16_t(packet_data.step_crc), byte);
}

void dload_enable_transmission()
{
    g_timer_on = 1;
    g_wait_polls = 0;
}

int dload_get_data_from_device()
{
    while (dbl_download_status != DBL_DOWNLOAD_FAILED) {
        const int byte = dload_uart_receive_byte();
        if (++g_wait_polls > DLOAD_RX_TIMEOUT_POLLS) {
            g_wait_polls = 0;
            time_out();
        }
        if (byte >= 0)
            return byte;
    }
    return -1;
}

void dload_process_incoming_packets()
{
    const uint8_t* packet = packet_data.buffer;
    const uint32_t length = packet_data.length;
    if (length < 3)
        transmit_response(RESPONSE_EARLY_END);
    else if (packet_data.step_crc != HDLC_FCS_GOOD)
        transmit_response(RESPONSE_INVALID_FCS);
    else if (g_overflow)
        transmit_response(RESPONSE_INVALID_LEN);  // cut to the buffer: not the packet sent
    else if (packet[0] == DLOAD_CMD_ACK)
        ack_cmd();
    else if (packet[0] == DLOAD_CMD_NAK)
        nak_cmd(packet, length - 2);
    else if (packet[0] == DLOAD_CMD_PARAMS)
        pres_cmd(packet, length - 2);
    else
        transmit_response(RESPONSE_INVALID_CMD);
    dload_packet_init();
}

void transmit_byte(uint8_t ch) { dload_uart_transmit_byte(ch); }

void dload_uart_transmit_byte(uint8_t ch) { uart_transmit_byte(ch); }

int dload_uart_receive_byte() { return uart_receive_byte(); }
