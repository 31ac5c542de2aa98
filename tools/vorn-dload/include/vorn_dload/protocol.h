// The PC's side of the download protocol: frames (flag, frame number, stuffed payload and
// FCS-16, flag), the command requests the phone understands and the names of its answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::dload {

using Bytes = std::vector<uint8_t>;

// FCS-16 of RFC 1662, computed bit by bit: the running value before the complement.
uint16_t fcs16_update(uint16_t fcs, const uint8_t* data, size_t size);
// The two FCS bytes a frame carries for `payload`, low byte first.
uint16_t frame_fcs(const Bytes& payload);

Bytes encode_frame(uint8_t frame_number, const Bytes& payload);

struct Frame {
    uint8_t number = 0;
    Bytes payload;  // without the FCS
    bool fcs_ok = false;
};

// Cuts frames out of the byte stream from the phone, however it was split into reads.
class FrameDecoder {
public:
    std::vector<Frame> feed(const uint8_t* data, size_t size);

private:
    enum class State { Idle, Number, Body, Escape } state_ = State::Idle;
    Frame current_;
    Bytes body_;
};

// Answers.
constexpr uint8_t kCmdAck = 0x02;
constexpr uint8_t kCmdDebug = 0x25;
constexpr uint8_t kCmdInfo = 0x70;
const char* response_name(uint8_t code);
bool is_ack(const Frame& frame);
// The response code of a NAK frame (5-byte payload), if it is one.
std::optional<uint8_t> nak_code(const Frame& frame);

// Requests: the payload of each command frame.
constexpr uint32_t kMaxWriteChunk = 16 * 1024;
constexpr size_t kCertificateSize = 512;
constexpr size_t kHostRecordSize = 60;
constexpr size_t kPhoneInfoSize = 228;

Bytes cmd_info();
Bytes cmd_set_debug_level(uint8_t level);
Bytes cmd_security(const Bytes& host_record);
Bytes cmd_erase(uint32_t address, uint32_t length, const Bytes& certificate);
constexpr uint8_t kCmdWrite = 0xDD;
constexpr uint8_t kCmdWritePackage = 0xB4;  // a file package's next packet; the address is not used
Bytes cmd_write(uint32_t address, const uint8_t* data, uint16_t length, uint8_t command = kCmdWrite);
Bytes cmd_lock();
Bytes cmd_format();
Bytes cmd_reset(bool back_to_download);
Bytes cmd_debug();

// The host record: computer name, location, tool version (magic, major, minor, release),
// IPv4 address, date.
Bytes host_record(const std::string& computer, const std::string& location, uint8_t major, uint8_t minor,
                  uint8_t release, uint32_t date);

}  // namespace vorn::dload
