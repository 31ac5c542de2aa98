// The host side of the modem's serial download protocol: HDLC-framed packets with a
// 16-bit FCS over the modem UART. The boot loader asks (no-operation handshake, the
// parameters, 32-bit writes of the DBL, go) and the modem answers.
#pragma once

#include <array>
#include <cstdint>

constexpr uint8_t HDLC_FRAME_ASYNC = 0x7E;
constexpr uint8_t HDLC_ESCAPE = 0x7D;
constexpr uint8_t HDLC_MASK = 0x20;
constexpr uint16_t HDLC_FCS_INIT = 0xFFFF;
constexpr uint16_t HDLC_FCS_GOOD = 0xF0B8;

constexpr uint32_t DLOAD_PACKET_SIZE = 512;
// A 32-bit write (command, address, length, data), every byte escaped, with its escaped
// FCS and the closing flag.
constexpr uint32_t DLOAD_WRITE_HEADER_SIZE = 7;
constexpr uint32_t DLOAD_PKT_BUF_SIZE = 2 * (DLOAD_WRITE_HEADER_SIZE + DLOAD_PACKET_SIZE) + 4 + 1;
constexpr uint32_t DLOAD_RX_BUF_SIZE = 2048;

// Commands the boot loader sends and the modem answers with.
constexpr uint8_t DLOAD_CMD_ACK = 0x02, DLOAD_CMD_NAK = 0x03, DLOAD_CMD_GO = 0x05, DLOAD_CMD_NOP = 0x06,
                  DLOAD_CMD_PREQ = 0x07, DLOAD_CMD_PARAMS = 0x08, DLOAD_CMD_WRITE_32BIT = 0x0F;
constexpr uint32_t DLOAD_PARAMS_MIN_SIZE = 8;

// Responses to a bad frame from the modem: acknowledge, then the refusal reasons.
enum dload_response_type : uint8_t {
    RESPONSE_ACK = 0,
    RESPONSE_INVALID_FCS = 1,
    RESPONSE_INVALID_DEST = 2,
    RESPONSE_INVALID_LEN = 3,
    RESPONSE_EARLY_END = 4,
    RESPONSE_TOO_LARGE = 5,
    RESPONSE_INVALID_CMD = 6,
    RESPONSE_FAILED = 7,
    RESPONSE_WRONG_IID = 8,
    RESPONSE_BAD_VPP = 9,
    RESPONSE_OP_NOT_PERMITTED = 10,
    RESPONSE_VERIFY_FAILED = 11,
    RESPONSE_NO_SEC_CODE = 12,
    RESPONSE_BAD_SEC_CODE = 13,
    RESPONSE_COUNT
};

enum dload_state_type : uint32_t {
    DLOAD_ACK_STATE = 0,
    DLOAD_PARA_STATE = 1,
    DLOAD_WRITE_STATE = 2,
    DLOAD_GO_STATE = 3
};

// dbl_download_status
constexpr uint8_t DBL_DOWNLOAD_IN_PROGRESS = 1, DBL_DOWNLOAD_DONE = 2, DBL_DOWNLOAD_FAILED = 3;

// Polls of an empty receiver before a response counts as missing.
constexpr uint32_t DLOAD_RX_TIMEOUT_POLLS = 0x50000;
// A write the modem refuses or leaves unanswered this many times fails the attempt.
constexpr uint32_t DLOAD_WRITE_RETRY_MAX = 10;

struct pkt_buffer_type {
    uint32_t length;
    uint32_t broken;
    uint8_t buf[DLOAD_PKT_BUF_SIZE];
};

struct incoming_packet {
    uint32_t length;
    uint32_t start_location;  // where the packet began in the byte stream
    uint32_t end_location;    // where its closing flag came
    uint32_t step_crc;        // the FCS over the bytes so far
    uint32_t packet_ready;
    uint8_t buffer[DLOAD_RX_BUF_SIZE];
};

// The DBL transfer: where the next write goes, what is left, and its bytes.
struct tx_pkt_type {
    uint32_t addr;
    uint32_t remaining;
    const uint8_t* data;
};

extern pkt_buffer_type params_buf;
extern incoming_packet packet_data;
extern tx_pkt_type tx_pkt;
extern dload_state_type g_dload_state;
extern uint32_t g_ack_cnt;
extern uint32_t g_retry_cnt;
extern uint32_t g_timer_on;
extern uint8_t dbl_download_status;
extern uint32_t bNAKFALSE;
extern uint32_t nNAKFALSECnt;
extern uint8_t dbl_data[];
extern uint32_t dbl_length;
extern const std::array<uint16_t, 256> crc_16_l_table;

// One transfer attempt of the DBL in dbl_data.
void process_packets();

// Requests.
void ack_req();
void param_req();
void write_32bit_req(uint32_t addr, const uint8_t* buf, uint32_t len);
void go_req();

// Answers from the modem, and a missing answer.
void ack_cmd();
void nak_cmd(const uint8_t* cmd_buf, uint32_t cmd_len);
void pres_cmd(const uint8_t* cmd_buf, uint32_t cmd_len);
void time_out();

// Building and sending frames.
void start_building_packet(pkt_buffer_type* pkt);
void add_byte_to_packet(pkt_buffer_type* pkt, uint8_t val);
void finish_building_packet(pkt_buffer_type* pkt);
void transmit_packet(const pkt_buffer_type* pkt);
void transmit_response(uint32_t index);

// Receiving frames.
void dload_hdlc_init();
bool dload_hdlc_handle_incoming_byte(uint8_t byte);
void dload_hdlc_handle_data(uint8_t byte);
void dload_packet_init();
void dload_packet_handle_incoming_data(uint8_t byte);
// A request has gone out: a response is awaited, and the wait for it starts.
void dload_enable_transmission();
int dload_get_data_from_device();
void dload_process_incoming_packets();

// Byte I/O.
void transmit_byte(uint8_t ch);
void dload_uart_transmit_byte(uint8_t ch);
int dload_uart_receive_byte();

// The FCS of `len` bytes folded into `fcs`.
uint16_t dload_fcs(uint16_t fcs, const uint8_t* data, uint32_t len);

// The modem UART: channel 3, 115,200 baud 8N1, no FIFO.
constexpr uint32_t MODEM_UART_BASE = 0xE2900C00u;
constexpr uint32_t UART_UERSTAT = 0x14;
constexpr int UART_RX_ERROR = -1, UART_RX_EMPTY = -2, UART_RX_STORED = -4;
constexpr uint32_t UART_RX_POLLS = 50000;
extern uint32_t g_pUARTReg;
void uart_init();
void uart_transmit_byte(uint8_t ch);
int uart_receive_byte();
int uart_receive_byte_fix(uint8_t* ch);
uint32_t uart_fifo_cnt_check();
